#pragma once
#include "host/WindowPlatform.h"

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

// Makes SIGINT, SIGTERM and SIGHUP end the run through its quit (which saves) instead of killing
// it. RunApp does this first; the program also does it before any library's start-up code runs.
void CatchQuitSignals();

// Parses the command line and runs the game (in a window that `openWindow` opens, or headless), the
// bot or the level checker.
int RunApp(int argc, char** argv, const host::WindowOpener& openWindow);
} // namespace breakbank
