#pragma once
// The program's command line (the desktop builds): the options of a run, --check-levels, --input,
// --help and --version.
#include "host/WindowPlatform.h"

namespace breakbank {

// Reads the command line and runs the game (in a window that `openWindow` opens, or headless), the
// bot or the level checker; the exit status.
int RunCommandLine(int argc, char** argv, const host::WindowOpener& openWindow);

} // namespace breakbank
