#pragma once
// The browser build's options, from the page's address: web/pre.js turns "?seed=3&autoplay" into
// the arguments "--seed 3 --autoplay". The page takes only what a page can use: seed, autoplay,
// autoplay-levels, data-dir and no-shadows (no headless run, input script, picture, state file
// or level check: the browser runs the frames and the page's files are its own).
#include <string>
#include <vector>

#include "app/App.h"

namespace breakbank {

// Reads `args` (the arguments after the program's name) into `options`; false with `error` (one
// line naming the query's part and what it expects) for anything else.
bool ReadPageOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// Reads the page's options and runs the game in the window that `openWindow` opens; the exit
// status (kExitUsage, its reason on standard error, for options the page does not take).
int RunPage(int argc, char** argv, const host::WindowOpener& openWindow);

} // namespace breakbank
