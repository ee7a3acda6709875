#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/StateDump.h"
#include "content/MainScene.h"
#include "content/TemplateNames.h"
#include "flow/AssetsConfiguration.h"
#include "flow/Configuration.h"
#include "flow/PlayerProgressHelper.h"
#include "host/Runtime.h"
#include "host/platform/FontFile.h"
#include "host/platform/Log.h"
#include "host/platform/Preferences.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/ResolutionScale.h"
#include "host/render/TextAtlas.h"

namespace breakbank {
namespace {

// SIGINT, SIGTERM and SIGHUP quit the game the way the end of a run does (the quit hooks save the
// progress). The frame loop looks at the flag before and after every frame.
volatile std::sig_atomic_t g_quitSignal = 0;
void OnQuitSignal(int signal) {
    g_quitSignal = signal;
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// `line` and a line break on standard error, at once.
void ErrorLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The screen's size of the options, or `fallback` without one.
host::Vector2 ScreenSize(const RunOptions& options, host::Vector2 fallback) {
    if (options.screenWidth <= 0 || options.screenHeight <= 0) return fallback;
    return {options.screenWidth, options.screenHeight};
}

// One run of the game, frame by frame.
struct GameRun {
    GameRun(const RunOptions& options, std::unique_ptr<host::Platform> platform, host::WindowPlatform* window)
        : options(options)
        , runtime(std::move(platform))
        , window(window) {}
    RunOptions options;
    host::Runtime runtime;
    host::WindowPlatform* window;
    host::Ref<AutoplayBot> bot;
    long frame = 0;
};

// Runs one frame; false once the run is to end.
bool RunOneFrame(GameRun& run) {
    const RunOptions& options = run.options;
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
    const RunOptions& options = run.options;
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

void StopCatchingQuitSignals() {
    for (int signal : kQuitSignals)
        std::signal(signal, SIG_DFL);
    if (g_quitSignal) std::raise(g_quitSignal);
}

int DataError(const std::string& line) {
    ErrorLine(line);
    return kExitBadData;
}

int RunFailed(const std::string& line) {
    ErrorLine(line);
    return kExitRunFailed;
}

int PrepareRun(const RunOptions& options) {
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
    return kExitOk;
}

int RunGame(const RunOptions& options, const std::vector<host::ScriptedPointerEvent>& script,
            const host::WindowOpener& openWindow) {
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

} // namespace breakbank
