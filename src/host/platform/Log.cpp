#include "host/platform/Log.h"

#include <cstdio>
#include <deque>

namespace host {
namespace {
constexpr std::size_t kKeptLines = 20000;
std::deque<std::string>& History() {
    static std::deque<std::string> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
} // namespace

void Log(std::string_view line) {
    auto& history = History();
    history.emplace_back(line);
    if (history.size() > kKeptLines) history.pop_front();
    if (Echo()) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

std::vector<std::string> LogHistory() {
    return {History().begin(), History().end()};
}
void ClearLogHistory() {
    History().clear();
}
void SetLogEcho(bool echo) {
    Echo() = echo;
}

} // namespace host
