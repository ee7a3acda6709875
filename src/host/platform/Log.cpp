/*
 * Each logged line goes to the running runtime's book, if there is one, and to standard output
 * while the process-wide echo is on.
 */
#include "host/platform/Log.h"

#include <cstdio>

#include "host/RuntimeAccess.h"

namespace host {
namespace {
bool& Echo() {
    static bool echo = true;
    return echo;
}
} // namespace

void LogBook::Add(std::string_view line) {
    lines_.emplace_back(line);
    // One line is added per call, so dropping one is enough to hold the limit.
    if (lines_.size() > kKeptLines) lines_.pop_front();
}

void Log(std::string_view line) {
    if (Runtime::HasCurrent()) Runtime::Current().log().Add(line);
    if (Echo()) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed per line so that output isn't left in the buffer if the process dies.
        std::fflush(stdout);
    }
}

std::vector<std::string> LogHistory() {
    return Runtime::HasCurrent() ? Runtime::Current().log().Lines() : std::vector<std::string>{};
}
void ClearLogHistory() {
    if (Runtime::HasCurrent()) Runtime::Current().log().Clear();
}
void SetLogEcho(bool echo) {
    Echo() = echo;
}

} // namespace host
