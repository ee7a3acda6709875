#pragma once
// Scripted pointer input, for either build: one event a line,
//
//   <when> <down|move|up> <x> <y>
//   <when> back
//
// where <when> is a frame number (120) or a game time in seconds with an "s" (2.5s), x, y are
// pixels from the bottom left of the screen, and "back" presses the back key in that frame. Blank
// lines and lines starting with # are skipped. Frames and times are within a day, and never
// earlier than those of the same kind before them.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <stdexcept>

#include "host/platform/PointerScript.h"

namespace breakbank {

struct InputScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws InputScriptError "<name>:<line>: why: \"<the line>\"" for the first line refused; the
// line is shown with bytes outside printable ASCII (and quotes and backslashes) escaped as
// \xHH, \" and \\, cut after 80 bytes with "...". A byte-order mark before the first line is
// skipped.
std::vector<host::ScriptedPointerEvent> ParseInputScript(std::string_view text, const std::string& name);
std::vector<host::ScriptedPointerEvent> ParseInputScript(std::istream& in, const std::string& name);

} // namespace breakbank
