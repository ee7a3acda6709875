#pragma once
// Scripted pointer events (and back-key presses) fed to the runtime's input at their frame or game time, the
// same way in every back end: the headless build plays a script for tests, the window build for screenshots.
#include <cstddef>
#include <vector>

#include "host/platform/Input.h"

namespace host {

class Runtime;

struct ScriptedPointerEvent {
    // When the event is fed: at the start of frame `frame` (0 = the first frame), or, when `atTime`
    // is not negative, in the first frame whose game time at its start is at least `atTime`.
    long frame = 0;
    double atTime = -1;
    PointerEvent event;
    // The back key pressed in that frame instead of a pointer event.
    bool backKey = false;
};

class PointerScript {
public:
    // Adds events to the script (kept in file order; they are fed in that order as they fall due).
    void Schedule(const std::vector<ScriptedPointerEvent>& events);
    // Called once at the start of every frame (from the back end's PollEvents): queues the events
    // that are due.
    void FeedDue(Runtime& runtime);
    bool empty() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptedPointerEvent> events_;
    std::size_t next_ = 0;
    long frame_ = 0;
};

} // namespace host
