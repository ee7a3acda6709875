#include "host/platform/headless/HeadlessPlatform.h"

#include <algorithm>

namespace host {

void HeadlessPlatform::Schedule(const std::vector<ScriptedPointerEvent>& events) {
    script_.insert(script_.end(), events.begin(), events.end());
    // Events before the read position stay where they are; the rest keep their file order.
}

void HeadlessPlatform::PollEvents(Runtime& runtime) {
    for (const PointerEvent& e : immediate_)
        runtime.input().Queue(e);
    immediate_.clear();
    const double now = runtime.clock().gameTimeExact();
    while (next_ < script_.size()) {
        const ScriptedPointerEvent& e = script_[next_];
        bool due = e.atTime >= 0 ? now + 1e-9 >= e.atTime : e.frame <= frame_;
        if (!due) break;
        runtime.input().Queue(e.event);
        ++next_;
    }
    ++frame_;
}

} // namespace host
