#pragma once
// The log: single plain lines on standard output. The running runtime keeps the most recent lines
// (its LogBook), so a test reads what its own game logged; a line logged while no runtime runs is
// printed only.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The recent lines of one runtime's log, oldest first.
class LogBook {
public:
    static constexpr std::size_t kKeptLines = 20000;
    void Add(std::string_view line);
    std::vector<std::string> Lines() const { return {lines_.begin(), lines_.end()}; }
    void Clear() { lines_.clear(); }

private:
    std::deque<std::string> lines_;
};

void Log(std::string_view line);
// The running runtime's recent lines, oldest first; none without a runtime.
std::vector<std::string> LogHistory();
// Forgets the running runtime's lines so far (a test that reads only what follows).
void ClearLogHistory();
// Whether lines are also printed, for the whole process (tests turn it off to keep their output
// short).
void SetLogEcho(bool echo);

} // namespace host
