// Fuzz target: the input-script parser. A script either is refused with one line naming its line,
// or every event it gives can come due in a run, in file order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<host::ScriptedPointerEvent> events;
    try {
        events = breakbank::ParseInputScript(in, "fuzz.txt");
    } catch (const breakbank::InputScriptError& e) {
        const std::string line = e.what();
        if (line.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    double lastTime = 0;
    long lastFrame = 0;
    for (const auto& e : events) {
        if (!std::isfinite(e.event.position.x) || !std::isfinite(e.event.position.y)) std::abort();
        if (e.atTime >= 0) {
            if (!(e.atTime <= 24 * 60 * 60) || e.atTime < lastTime) std::abort();
            lastTime = e.atTime;
        } else {
            if (e.frame < 0 || e.frame > 24L * 60 * 60 * 60 || e.frame < lastFrame) std::abort();
            lastFrame = e.frame;
        }
    }
    return 0;
}
