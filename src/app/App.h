#pragma once
#include "host/platform/WindowPlatform.h"

namespace breakbank {
// Parses the command line and runs the game (in a window that `openWindow` opens, or headless), the
// bot or the level checker.
int RunApp(int argc, char** argv, const host::WindowOpener& openWindow);
} // namespace breakbank
