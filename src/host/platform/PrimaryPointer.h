#pragma once
// The one pointer the game reads, made from a back end's raw mouse and touch events: the mouse's
// first button or the first finger down is the pointer until it lifts, and while it is down every
// other finger and button is ignored. The mouse moves the pointer whenever no finger holds it (a
// hover moves it too); a finger moves it only while that finger holds it. Each back end feeds its
// own events here, after turning them into the game's pixels (from the bottom left).
#include <cstdint>
#include <optional>

#include "host/platform/Input.h"

namespace host {

struct RawPointerEvent {
    enum class Device { Mouse, Finger };
    PointerEvent::Kind kind;
    Device device;
    // The finger's id, or the mouse button (kFirstMouseButton for the first); mouse moves leave it.
    std::int64_t id = 0;
    Vector2 position{0};
};

class PrimaryPointer {
public:
    static constexpr std::int64_t kFirstMouseButton = 1;

    // The event the game is to see for this raw one, or nothing when it is not the pointer's.
    std::optional<PointerEvent> Feed(const RawPointerEvent& event);
    // The lift that a held pointer will never report (the app went away with it down, the mouse
    // came back with its button up): an Up where it was last seen, or nothing when nothing is held.
    std::optional<PointerEvent> LetGo();

    bool held() const { return held_; }
    bool heldBy(RawPointerEvent::Device device) const { return held_ && device_ == device; }
    // Where the pointer was last seen.
    Vector2 position() const { return position_; }

private:
    bool held_ = false;
    RawPointerEvent::Device device_ = RawPointerEvent::Device::Mouse;
    std::int64_t id_ = 0;
    Vector2 position_{0};
};

} // namespace host
