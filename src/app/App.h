#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/WindowPlatform.h"
#include "host/platform/PointerScript.h"

namespace breakbank {
// Exit statuses of the program, the same for every mode.
enum ExitStatus : int {
    kExitOk = 0,
    // The run could not do what it was asked: the bot gave up, a save, the screenshot or the state
    // dump could not be written, no window, the level checker found a fault.
    kExitRunFailed = 1,
    // A data asset, an input script or the interface font is bad (one line on standard error).
    kExitBadData = 2,
    // The command line makes no sense (on standard error).
    kExitUsage = 64,
};

// What one run of the game is asked to do, read from the command line (app/CommandLine.h) or the
// page's query (app/PageOptions.h).
struct RunOptions {
    bool headless = false;
    // Quit after this many frames; -1 plays on.
    long frames = -1;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    bool autoplay = false;
    // Quit after this many won levels of the bot; -1 plays on.
    int autoplayLevels = -1;
    std::string screenshot;
    std::string resources;
    std::string dumpState;
    // The screen's size in pixels; 0 x 0 for the mode's default.
    int screenWidth = 0;
    int screenHeight = 0;
    bool noShadows = false;
    // The scene always at the screen's full resolution (no scaling down while frames come late).
    bool fullResolution = false;
};

// Makes SIGINT, SIGTERM and SIGHUP end the run through its quit (which saves) instead of killing
// it. The program also does it before any library's start-up code runs.
void CatchQuitSignals();
// Where no game runs, nothing needs saving: the signals get their default action back, and one
// that came already takes it now.
void StopCatchingQuitSignals();

// `line` on standard error; the status of bad data (an asset, the preferences, an input script)
// and of a run that could not do what it was asked (no window, no data folder, no picture written).
int DataError(const std::string& line);
int RunFailed(const std::string& line);

// Seeds the shared random source, makes the data folder and loads the data assets: kExitOk, or
// the status of a run that cannot start, its reason on standard error.
int PrepareRun(const RunOptions& options);

// Plays the game, in a window that `openWindow` opens or headless, with the scripted pointer
// events `script`; the exit status (a browser runs the frames after this returns).
int RunGame(const RunOptions& options, const std::vector<host::ScriptedPointerEvent>& script,
            const host::WindowOpener& openWindow);
} // namespace breakbank
