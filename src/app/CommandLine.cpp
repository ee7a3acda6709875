#include "app/CommandLine.h"

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/InputScript.h"
#include "app/LevelChecker.h"
#include "flow/AssetsConfiguration.h"
#include "flow/LevelsConfiguration.h"
#include "host/platform/RegularFile.h"

namespace breakbank {
namespace {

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

// What the command line asks beyond a run's options.
struct CommandLine {
    RunOptions run;
    std::string inputFile;
    bool checkLevels = false;
    std::string screen;
};

} // namespace

int RunCommandLine(int argc, char** argv, const host::WindowOpener& openWindow) {
    CatchQuitSignals();
    CommandLine options;
    CLI::App app{"Break the Bank: break the piggy bank, merge the coins, fill the wallet."};
    app.add_flag("--headless", options.run.headless,
                 "Run without a window, on a virtual 720x1280 screen, 1/60 s a frame");
    app.set_version_flag("--version", std::string("breakbank ") + BREAKBANK_VERSION,
                         "Print the version and exit");
    app.footer(kExitStatusHelp);
    app.add_option("--frames", options.run.frames, "Quit after N frames, 1 or more (the quit saves progress)")
        ->check(kFrameCount);
    app.add_option("--seed", options.run.seed,
                   "Seed of the shared random source, 0 to 4294967295 (default: from the clock)")
        ->check(kNotEmpty);
    app.add_option("--data-dir", options.run.dataDir,
                   "Private data folder (save file, preferences, analytics outbox)")
        ->check(kNotEmpty);
    app.add_option("--input", options.inputFile,
                   "Scripted input, one event a line: <frame|seconds>s <down|move|up> <x> <y> "
                   "(pixels of the screen: 720 x 1280 headless, the window's size otherwise), "
                   "or <frame|seconds>s back (the back key); a regular file of at most 8 MiB")
        ->check(kNotEmpty)
        ->check(CLI::ExistingFile);
    CLI::Option* autoplay = app.add_flag("--autoplay", options.run.autoplay,
                                         "A bot plays the levels through the real pointer path");
    app.add_option("--autoplay-levels", options.run.autoplayLevels,
                   "With --autoplay: quit after this many won levels, 1 or more (default: play on)")
        ->needs(autoplay)
        ->check(kLevelCount);
    app.add_option("--screenshot", options.run.screenshot,
                   "Write a PNG of the last frame (window build, not with --headless)")
        ->check(kNotEmpty);
    app.add_flag("--check-levels", options.checkLevels,
                 "Check every level and theme and prove each level winnable");
    app.add_option("--resources", options.run.resources,
                   "Folder of the data assets (default: the shipped _Configuration)")
        ->check(kNotEmpty);
    app.add_option("--screen", options.screen,
                   "Screen size in pixels, WIDTHxHEIGHT: the window's (default 540x960) or, with "
                   "--headless, the virtual screen's (default 720x1280)")
        ->check(kScreenSize);
    app.add_flag(
        "--no-shadows", options.run.noShadows,
        "Draw the scene without shadows (window build; for slow devices, and to see what they cost)");
    app.add_flag("--full-resolution", options.run.fullResolution,
                 "Always draw the scene at the screen's full resolution (window build; by default it is "
                 "drawn in fewer pixels while frames come late, unless the settings switch it off)");
    app.add_option("--dump-state", options.run.dumpState,
                   "When the run ends, write what is on screen as JSON to this file: state, level, "
                   "wallet, bank, tray label, panels, coins (exit status 1 if it cannot be written)")
        ->check(kNotEmpty);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version print to standard output and succeed; everything else is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        return UsageError(e.what());
    }
    if (!options.run.screenshot.empty() && options.run.headless)
        return UsageError("--screenshot needs the window build: leave out --headless");

    if (int width = 0, height = 0; ReadScreenSize(options.screen, width, height)) {
        options.run.screenWidth = width;
        options.run.screenHeight = height;
    }

    if (int status = PrepareRun(options.run); status != kExitOk) return status;
    if (options.checkLevels) {
        StopCatchingQuitSignals();
        return CheckLevels(*LevelsConfiguration::instance(), *AssetsConfiguration::instance(), std::cout);
    }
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
    return RunGame(options.run, script, openWindow);
}

} // namespace breakbank
