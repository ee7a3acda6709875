#pragma once
// The log: single plain lines on standard output; the most recent lines are kept for tests.
#include <string>
#include <string_view>
#include <vector>

namespace host {

void Log(std::string_view line);
// Recent lines, oldest first.
std::vector<std::string> LogHistory();
void ClearLogHistory();
// Whether lines are also printed (tests turn it off to keep their output short).
void SetLogEcho(bool echo);

} // namespace host
