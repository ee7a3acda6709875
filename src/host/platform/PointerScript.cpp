#include "host/platform/PointerScript.h"

#include "host/RuntimeAccess.h"
#include "host/time/Clock.h"

namespace host {

void PointerScript::Schedule(const std::vector<ScriptedPointerEvent>& events) {
    // Events before the read position stay where they are; the rest keep their file order.
    events_.insert(events_.end(), events.begin(), events.end());
}

void PointerScript::FeedDue(Runtime& runtime) {
    const double now = runtime.clock().gameTimeExact();
    while (next_ < events_.size()) {
        const ScriptedPointerEvent& e = events_[next_];
        const bool due = e.atTime >= 0 ? now + 1e-9 >= e.atTime : e.frame <= frame_;
        if (!due) break;
        if (e.backKey)
            runtime.input().QueueBack();
        else
            runtime.input().Queue(e.event);
        ++next_;
    }
    ++frame_;
}

} // namespace host
