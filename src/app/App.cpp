#include "app/App.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/AutoplayBot.h"
#include "app/InputScript.h"
#include "app/LevelChecker.h"
#include "app/StateDump.h"
#include "content/MainScene.h"
#include "content/TemplateNames.h"
#include "flow/AssetsConfiguration.h"
#include "flow/Configuration.h"
#include "flow/LevelsConfiguration.h"
#include "flow/PlayerProgressHelper.h"
#include "host/Runtime.h"
#include "host/platform/FontFile.h"
#include "host/platform/Log.h"
#include "host/platform/Preferences.h"
#include "host/platform/Random.h"
#include "host/platform/RegularFile.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/ResolutionScale.h"
#include "host/render/TextAtlas.h"

namespace breakbank {
namespace {

// Bad data (an asset, the preferences, an input script): its one line on standard error.
int DataError(const std::string& line) {
    std::cerr << line << std::endl;
    return kExitBadData;
}

// A run that could not do what it was asked (no window, no data folder, no picture written).
int RunFailed(const std::string& line) {
    std::cerr << line << std::endl;
    return kExitRunFailed;
}

// A command line that makes no sense: the reason and a pointer to --help on standard error.
int UsageError(const std::string& line) {
    std::cerr << line << "\nRun with --help for more information." << std::endl;
    return kExitUsage;
}

constexpr const char* kExitStatusHelp =
    "Exit status: 0 success; 1 the run failed (the bot gave up on a level, the last save or the\n"
    "screenshot or the state dump could not be written, no window, --check-levels found a fault);\n"
    "2 bad data (a data asset, an input script, the interface font: one line <file>: ... on\n"
    "standard error); 64 a usage error (a bad command line, on standard error).";

// A whole number from `least` up; "expected a whole number of <what>, <least> or more, not <value>".
CLI::Validator AtLeast(long least, const std::string& what, const std::string& name) {
    return CLI::Validator(
        [least, what](std::string& value) -> std::string {
            long number = 0;
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, number);
            if (value.empty() || ptr != end || ec != std::errc() || number < least)
                return "expected a whole number of " + what + ", " + std::to_string(least) +
                       " or more, not " + value;
            return {};
        },
        name);
}
const CLI::Validator kFrameCount = AtLeast(1, "frames", "FRAMES");
const CLI::Validator kLevelCount = AtLeast(1, "levels", "LEVELS");

// A screen side in pixels, from 64 to 8192; false for anything else (and for digits beyond a long).
bool ReadScreenSide(std::string_view text, int& side) {
    long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ptr != text.data() + text.size() || ec != std::errc() || value < 64 || value > 8192)
        return false;
    side = static_cast<int>(value);
    return true;
}

// A screen size "WIDTHxHEIGHT" in pixels, each side from 64 to 8192.
bool ReadScreenSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    return x != std::string_view::npos && ReadScreenSide(text.substr(0, x), width) &&
           ReadScreenSide(text.substr(x + 1), height);
}

const CLI::Validator kScreenSize(
    [](std::string& value) -> std::string {
        int width = 0, height = 0;
        if (!ReadScreenSize(value, width, height))
            return "expected WIDTHxHEIGHT in pixels, each from 64 to 8192, not " + value;
        return {};
    },
    "WxH");

// A file or folder name: an empty one would silently mean "none" (for --data-dir, the player's
// own folder).
const CLI::Validator kNotEmpty(
    [](std::string& value) -> std::string {
        return value.empty() ? "expected a value, not an empty one" : "";
    },
    "");

// The largest input script read (it is read whole before the game starts): over an hour of a
// pointer moving at every frame, and at most about 40 MiB of events.
constexpr std::size_t kMaxInputScriptBytes = 8u << 20;

// SIGINT, SIGTERM and SIGHUP quit the game the way the end of a run does (the quit hooks save the
// progress). The frame loop looks at the flag before and after every frame.
volatile std::sig_atomic_t g_quitSignal = 0;
void OnQuitSignal(int signal) {
    g_quitSignal = signal;
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Where no game runs, nothing needs saving: the signals get their default action back, and one
// that came already takes it now.
void StopCatchingQuitSignals() {
    for (int signal : kQuitSignals)
        std::signal(signal, SIG_DFL);
    if (g_quitSignal) std::raise(g_quitSignal);
}

struct Options {
    bool headless = false;
    long frames = -1;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    std::string inputFile;
    bool autoplay = false;
    int autoplayLevels = -1;
    std::string screenshot;
    bool checkLevels = false;
    std::string resources;
    std::string dumpState;
    std::string screen;
    bool noShadows = false;
    bool fullResolution = false;
};

// The --screen size, or `fallback` without one (the option's check has read it already).
host::Vector2 ScreenSize(const Options& options, host::Vector2 fallback) {
    int width = 0, height = 0;
    if (!ReadScreenSize(options.screen, width, height)) return fallback;
    return {width, height};
}

// One run of the game, frame by frame.
struct GameRun {
    GameRun(const Options& options, std::unique_ptr<host::Platform> platform, host::WindowPlatform* window)
        : options(options)
        , runtime(std::move(platform))
        , window(window) {}
    Options options;
    host::Runtime runtime;
    host::WindowPlatform* window;
    host::Ref<AutoplayBot> bot;
    long frame = 0;
};

// Runs one frame; false once the run is to end.
bool RunOneFrame(GameRun& run) {
    const Options& options = run.options;
    // The picture is the last frame of a --frames run.
    const bool screenshot = run.window && !options.screenshot.empty();
    if (screenshot && options.frames >= 0 && run.frame + 1 == options.frames) run.window->CaptureNextFrame();
    run.runtime.RunFrame();
    ++run.frame;
    if (g_quitSignal || (options.frames >= 0 && run.frame >= options.frames)) run.runtime.RequestQuit();
    return !run.runtime.quitRequested();
}

// "<what>: <the reason>", the reason being the latest log line of `source` (the store that failed
// logs why when it fails).
std::string SaveFailure(const std::string& source, const std::string& what) {
    const auto& lines = host::LogHistory();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->rfind(source, 0) == 0) return what + ": " + line->substr(source.size());
    return what;
}

// Writes what the run was asked to leave behind, then quits (which saves); the exit status.
int EndRun(GameRun& run) {
    const Options& options = run.options;
    host::Runtime& runtime = run.runtime;
    int status = kExitOk;
    if (run.window && !options.screenshot.empty()) {
        // A run that ended otherwise (a signal, the bot's level count) draws its final state once more.
        host::PixelImage image = run.window->lastCapture();
        if (image.empty()) image = run.window->DrawAndCapture(runtime);
        std::string error;
        if (host::WritePng(options.screenshot, image, error)) {
            host::Log("Screenshot written to " + options.screenshot);
        } else {
            status = RunFailed("Cannot write the screenshot: " + error);
        }
    }
    if (!options.dumpState.empty()) {
        std::string error;
        if (!WriteStateDump(runtime, options.dumpState, error)) {
            const int failed = RunFailed("Cannot write the state dump: " + error);
            if (status == kExitOk) status = failed;
        }
    }
    if (run.bot && run.bot->gaveUp() && status == kExitOk) status = kExitRunFailed;
    runtime.Quit();
    // The failure itself was logged when it happened (or, for a file that could not be read, once
    // at start-up); standard error gets it again as the run's reason. A setting whose save failed
    // is lost as well as progress.
    if (PlayerProgressHelper::LastSaveFailed()) {
        const int failed = RunFailed(SaveFailure("PlayerProgressHelper: ", "The progress was not saved"));
        if (status == kExitOk) status = failed;
    }
    if (host::Preferences::LastSaveFailed()) {
        const int failed = RunFailed(SaveFailure("Preferences: ", "The settings were not saved"));
        if (status == kExitOk) status = failed;
    }
    return status;
}

int RunGame(const Options& options, const host::WindowOpener& openWindow) {
    std::vector<host::ScriptedPointerEvent> script;
    if (!options.inputFile.empty()) {
        // A regular file only, never a link, a FIFO or a device (/dev/zero would be read until
        // memory runs out), and of a bounded size.
        std::string text, error;
        if (!host::ReadRegularFile(options.inputFile, kMaxInputScriptBytes, text, &error))
            return DataError(error);
        try {
            script = ParseInputScript(text, options.inputFile);
        } catch (const InputScriptError& e) {
            return DataError(e.what());
        }
    }
    std::unique_ptr<host::Platform> platform;
    host::WindowPlatform* window = nullptr;
    if (options.headless) {
        auto headless = std::make_unique<host::HeadlessPlatform>(ScreenSize(options, {720, 1280}));
        headless->Schedule(script);
        platform = std::move(headless);
    } else {
        // The labels' font, checked before the rasteriser meets it: a broken one would crash it, a
        // missing one leave every label blank.
        if (std::string fault; !host::CheckFontFile(host::TextAtlas::InterfaceFontPath(), fault))
            return DataError(fault);
        std::string error = "this build has no window back end";
        host::WindowSettings settings;
        const host::Vector2 size = ScreenSize(options, {settings.width, settings.height});
        settings.width = static_cast<int>(size.x);
        settings.height = static_cast<int>(size.y);
        settings.shadows = !options.noShadows;
        auto opened = openWindow ? openWindow(settings, error) : nullptr;
        if (!opened) return RunFailed("Cannot open the game window: " + error);
        opened->script().Schedule(script);
        window = opened.get();
        platform = std::move(opened);
    }
    // The runtime first: the data folder, the preferences and the log are its own.
    auto run = std::make_shared<GameRun>(options, std::move(platform), window);
    if (options.fullResolution) host::ResolutionScale::Running().SetAllowed(false);
    if (!options.dataDir.empty()) host::Storage::SetDataDir(options.dataDir);
    // A preference file that cannot be used is kept aside with one log line: the game starts with
    // the default switches.
    host::Preferences::Load(nullptr);
    content::BuildMainScene(run->runtime.scene());
    if (options.autoplay)
        run->bot = host::Ref<AutoplayBot>(AddAutoplayBot(run->runtime.scene(), options.autoplayLevels));

    // A browser runs the frames itself, one for each of its own animation frames, after this returns.
    if (window && window->HandOverFrameLoop([run] { return RunOneFrame(*run); }, [run] { EndRun(*run); }))
        return kExitOk;
    if (g_quitSignal) run->runtime.RequestQuit();
    while (!run->runtime.quitRequested() && RunOneFrame(*run)) {
    }
    return EndRun(*run);
}

} // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that blocks in the kernel returns (EINTR) when a signal comes, so
    // nothing can keep the run from its quit.
    action.sa_flags = 0;
    for (int signal : kQuitSignals)
        ::sigaction(signal, &action, nullptr);
}

namespace {

// The command line's options, their help and their checks, in the order --help lists them.
void AddOptions(CLI::App& app, Options& options) {
    app.add_flag("--headless", options.headless,
                 "Run without a window, on a virtual 720x1280 screen, 1/60 s a frame");
    app.set_version_flag("--version", std::string("breakbank ") + BREAKBANK_VERSION,
                         "Print the version and exit");
    app.footer(kExitStatusHelp);
    app.add_option("--frames", options.frames, "Quit after N frames, 1 or more (the quit saves progress)")
        ->check(kFrameCount);
    app.add_option("--seed", options.seed,
                   "Seed of the shared random source, 0 to 4294967295 (default: from the clock)")
        ->check(kNotEmpty);
    app.add_option("--data-dir", options.dataDir,
                   "Private data folder (save file, preferences, analytics outbox)")
        ->check(kNotEmpty);
    app.add_option("--input", options.inputFile,
                   "Scripted input, one event a line: <frame|seconds>s <down|move|up> <x> <y> "
                   "(pixels of the screen: 720 x 1280 headless, the window's size otherwise), "
                   "or <frame|seconds>s back (the back key); a regular file of at most 8 MiB")
        ->check(kNotEmpty)
        ->check(CLI::ExistingFile);
    CLI::Option* autoplay =
        app.add_flag("--autoplay", options.autoplay, "A bot plays the levels through the real pointer path");
    app.add_option("--autoplay-levels", options.autoplayLevels,
                   "With --autoplay: quit after this many won levels, 1 or more (default: play on)")
        ->needs(autoplay)
        ->check(kLevelCount);
    app.add_option("--screenshot", options.screenshot,
                   "Write a PNG of the last frame (window build, not with --headless)")
        ->check(kNotEmpty);
    app.add_flag("--check-levels", options.checkLevels,
                 "Check every level and theme and prove each level winnable");
    app.add_option("--resources", options.resources,
                   "Folder of the data assets (default: the shipped _Configuration)")
        ->check(kNotEmpty);
    app.add_option("--screen", options.screen,
                   "Screen size in pixels, WIDTHxHEIGHT: the window's (default 540x960) or, with "
                   "--headless, the virtual screen's (default 720x1280)")
        ->check(kScreenSize);
    app.add_flag(
        "--no-shadows", options.noShadows,
        "Draw the scene without shadows (window build; for slow devices, and to see what they cost)");
    app.add_flag("--full-resolution", options.fullResolution,
                 "Always draw the scene at the screen's full resolution (window build; by default it is "
                 "drawn in fewer pixels while frames come late, unless the settings switch it off)");
    app.add_option("--dump-state", options.dumpState,
                   "When the run ends, write what is on screen as JSON to this file: state, level, "
                   "wallet, bank, tray label, panels, coins (exit status 1 if it cannot be written)")
        ->check(kNotEmpty);
}

} // namespace

int RunApp(int argc, char** argv, const host::WindowOpener& openWindow) {
    CatchQuitSignals();
    Options options;
    CLI::App app{"Break the Bank: break the piggy bank, merge the coins, fill the wallet."};
    AddOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version print to standard output and succeed; everything else is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        return UsageError(e.what());
    }
    if (!options.screenshot.empty() && options.headless)
        return UsageError("--screenshot needs the window build: leave out --headless");

    if (options.seed) host::Random::Seed(*options.seed);
    // The runtime that uses the folder comes later; a folder that cannot be made is said first.
    if (!options.dataDir.empty()) {
        std::string error;
        if (!host::Storage::CreateFolder(options.dataDir, &error))
            return RunFailed("Cannot use the data folder " + options.dataDir + ": " + error);
    }
    try {
        Configuration::LoadAll(options.resources.empty() ? Configuration::DefaultFolder()
                                                         : options.resources);
        content::CheckTemplateNames(*AssetsConfiguration::instance());
    } catch (const ConfigurationError& e) {
        return DataError(e.what());
    }
    if (options.checkLevels) {
        StopCatchingQuitSignals();
        return CheckLevels(*LevelsConfiguration::instance(), *AssetsConfiguration::instance(), std::cout);
    }
    return RunGame(options, openWindow);
}

} // namespace breakbank
