#include "app/InputScript.h"

#include <sstream>

namespace breakbank {

std::vector<host::ScriptedPointerEvent> ParseInputScript(std::istream& in, const std::string& name) {
    std::vector<host::ScriptedPointerEvent> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string when, kind;
        float x = 0, y = 0;
        auto fail = [&](const std::string& why) {
            return InputScriptError(name + ":" + std::to_string(number) + ": " + why + ": \"" + line + "\"");
        };
        if (!(fields >> when >> kind) || (kind != "back" && !(fields >> x >> y)))
            throw fail("expected <frame or seconds>s <down|move|up> <x> <y>, or <frame or seconds>s back");
        std::string rest;
        if (fields >> rest) throw fail("unexpected text after the event");
        host::ScriptedPointerEvent e;
        try {
            std::size_t used = 0;
            if (!when.empty() && when.back() == 's') {
                e.atTime = std::stod(when.substr(0, when.size() - 1), &used);
                if (used != when.size() - 1 || e.atTime < 0) throw std::invalid_argument("time");
            } else {
                e.frame = std::stol(when, &used);
                if (used != when.size() || e.frame < 0) throw std::invalid_argument("frame");
            }
        } catch (const std::exception&) {
            throw fail("the first field must be a frame number or a time such as 2.5s");
        }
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
        e.event.position = {x, y};
        events.push_back(e);
    }
    return events;
}

} // namespace breakbank
