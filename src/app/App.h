#pragma once

namespace breakbank {
// Parses the command line and runs the game (window or headless), the bot or the level checker.
int RunApp(int argc, char** argv);
} // namespace breakbank
