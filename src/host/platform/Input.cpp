/*
 * Folds the queued events, in order, into one frame's flags. Of the pointer state only down_ and
 * the position carry over, so a repeated Down or an unmatched Up moves the pointer but sets no
 * flag.
 */
#include "host/platform/Input.h"

namespace host {

void Input::BeginFrame() {
    pressed_ = released_ = releasedBeforePress_ = releasedAfterPress_ = false;
    back_ = queuedBack_;
    queuedBack_ = false;
    for (const PointerEvent& e : queued_) {
        position_ = e.position;
        if (e.kind == PointerEvent::Kind::Down && !down_) {
            down_ = true;
            pressed_ = true;
        } else if (e.kind == PointerEvent::Kind::Up && down_) {
            down_ = false;
            released_ = true;
            (pressed_ ? releasedAfterPress_ : releasedBeforePress_) = true;
        }
    }
    queued_.clear();
    held_ = down_ || pressed_;
}

} // namespace host
