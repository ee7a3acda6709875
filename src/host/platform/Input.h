#pragma once
// Per-frame input state: the primary pointer (mouse button 1 or the first touch) and the back key.
#include <vector>

#include "host/scene/Transform.h"

namespace host {

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    Vector2 position; // pixels, origin at the bottom left of the screen
};

class Input {
public:
    // Pressed / held / released in this frame. A press and a release within one frame count as
    // both, and the pointer then counts as held in that frame too.
    bool pointerPressed() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }
    // With a press and a release in one frame, which came first: a release before the press ended
    // an earlier touch (a finger lifted and another put down), a release after it ended the touch
    // of this frame's press (a tap within one frame). Both can hold (lift, tap).
    bool pointerReleasedBeforePress() const { return pressed_ && releasedBeforePress_; }
    bool pointerReleasedAfterPress() const { return releasedAfterPress_; }
    Vector2 pointerPosition() const { return position_; }
    bool backPressed() const { return back_; }

    // Back ends queue what happened since the last frame; BeginFrame turns it into this frame's state.
    void Queue(PointerEvent event) { queued_.push_back(event); }
    void QueueBack() { queuedBack_ = true; }
    void BeginFrame();

private:
    std::vector<PointerEvent> queued_;
    bool queuedBack_ = false;
    bool down_ = false;
    bool pressed_ = false, held_ = false, released_ = false, back_ = false;
    bool releasedBeforePress_ = false, releasedAfterPress_ = false;
    Vector2 position_{0};
};

} // namespace host
