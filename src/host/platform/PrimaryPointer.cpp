/*
 * Reduces raw mouse and finger events to one pointer's stream: Feed records which device and id
 * went down, and that pair decides what passes until its Up or LetGo ends the hold.
 */
#include "host/platform/PrimaryPointer.h"

namespace host {

std::optional<PointerEvent> PrimaryPointer::Feed(const RawPointerEvent& e) {
    using Kind = PointerEvent::Kind;
    using Device = RawPointerEvent::Device;
    const bool owner = held_ && e.device == device_ && e.id == id_;
    switch (e.kind) {
    case Kind::Down:
        if (held_ || (e.device == Device::Mouse && e.id != kFirstMouseButton)) return std::nullopt;
        held_ = true;
        device_ = e.device;
        id_ = e.id;
        break;
    case Kind::Move:
        if (e.device == Device::Finger ? !owner : heldBy(Device::Finger)) return std::nullopt;
        break;
    case Kind::Up:
        if (!owner) return std::nullopt;
        held_ = false;
        break;
    }
    position_ = e.position;
    return PointerEvent{e.kind, e.position};
}

// Clears the hold, so a real Up that still arrives later finds no owner and is dropped.
std::optional<PointerEvent> PrimaryPointer::LetGo() {
    if (!held_) return std::nullopt;
    held_ = false;
    return PointerEvent{PointerEvent::Kind::Up, position_};
}

} // namespace host
