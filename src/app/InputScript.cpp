#include "app/InputScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "core/NumberText.h"

namespace breakbank {
namespace {

// A script plays within a day of game time; anything later can never come due in a run.
constexpr double kLatestSeconds = 24 * 60 * 60;
constexpr long kLatestFrame = static_cast<long>(kLatestSeconds) * 60;

// The first field: a frame number ("120") or seconds of game time ("2.5s"). Decimal digits only,
// so "inf", "nan" and hexadecimal forms are not numbers here. Returns the reason it is refused.
std::string ReadWhen(const std::string& when, host::ScriptedPointerEvent& e) {
    const bool seconds = !when.empty() && when.back() == 's';
    const char* begin = when.data();
    const char* end = when.data() + when.size() - (seconds ? 1 : 0);
    const char* digits = begin;
    if (digits != end && (*digits == '+' || *digits == '-')) ++digits;
    if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return "the first field must be a frame number or a time such as 2.5s";
    if (seconds) {
        bool outOfRange = false;
        if (!ReadDecimal(std::string_view(begin, std::size_t(end - begin)), e.atTime, outOfRange))
            return "the first field must be a frame number or a time such as 2.5s";
        if (outOfRange || !(e.atTime >= 0 && e.atTime <= kLatestSeconds))
            return "the time must be from 0s to " + std::to_string(static_cast<long>(kLatestSeconds)) +
                   "s (a day)";
    } else {
        auto [ptr, ec] = std::from_chars(begin, end, e.frame);
        if (ptr != end || ec == std::errc::invalid_argument)
            return "the first field must be a frame number or a time such as 2.5s";
        if (ec == std::errc::result_out_of_range || e.frame < 0 || e.frame > kLatestFrame)
            return "the frame must be from 0 to " + std::to_string(kLatestFrame) + " (a day)";
    }
    return "";
}

// The line as an error message shows it: printable ASCII as it is, anything else escaped, so a
// terminal's control sequences or a line of 50 MB never reach the screen whole.
std::string ShownLine(std::string_view line) {
    constexpr std::size_t kShownBytes = 80;
    std::string shown;
    for (std::size_t i = 0; i < line.size() && i < kShownBytes; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    if (line.size() > kShownBytes) shown += "...";
    return shown;
}

std::string FormatSeconds(double seconds) {
    std::ostringstream text;
    text << seconds << "s";
    return text.str();
}

} // namespace

std::vector<host::ScriptedPointerEvent> ParseInputScript(std::istream& in, const std::string& name) {
    std::ostringstream text;
    text << in.rdbuf();
    const std::string whole = text.str();
    return ParseInputScript(std::string_view(whole), name);
}

std::vector<host::ScriptedPointerEvent> ParseInputScript(std::string_view text, const std::string& name) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::vector<host::ScriptedPointerEvent> events;
    int number = 0;
    double lastTime = 0;
    long lastFrame = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        ++number;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string when, kind;
        float x = 0, y = 0;
        auto fail = [&](const std::string& why) {
            return InputScriptError(name + ":" + std::to_string(number) + ": " + why + ": \"" +
                                    ShownLine(line) + "\"");
        };
        if (!(fields >> when >> kind) || (kind != "back" && !(fields >> x >> y)))
            throw fail("expected <frame or seconds>s <down|move|up> <x> <y>, or <frame or seconds>s back");
        std::string rest;
        if (fields >> rest) throw fail("unexpected text after the event");
        host::ScriptedPointerEvent e;
        if (std::string why = ReadWhen(when, e); !why.empty()) throw fail(why);
        // Events are fed in file order, so one that is due earlier than the line before would
        // silently wait for it. Frames are compared with frames and times with times: how game
        // time runs against frames depends on the time scale.
        if (e.atTime >= 0 && e.atTime < lastTime)
            throw fail("the time is earlier than the " + FormatSeconds(lastTime) + " of a line before");
        if (e.atTime < 0 && e.frame < lastFrame)
            throw fail("the frame is earlier than the frame " + std::to_string(lastFrame) +
                       " of a line before");
        if (kind == "back")
            e.backKey = true;
        else if (kind == "down")
            e.event.kind = host::PointerEvent::Kind::Down;
        else if (kind == "move")
            e.event.kind = host::PointerEvent::Kind::Move;
        else if (kind == "up")
            e.event.kind = host::PointerEvent::Kind::Up;
        else
            throw fail("the event must be down, move or up");
        if (!std::isfinite(x) || !std::isfinite(y)) throw fail("the coordinates must be finite numbers");
        e.event.position = {x, y};
        if (e.atTime >= 0)
            lastTime = e.atTime;
        else
            lastFrame = e.frame;
        events.push_back(e);
    }
    events.shrink_to_fit();
    return events;
}

} // namespace breakbank
