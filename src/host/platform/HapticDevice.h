#pragma once
// A back end's vibrator or rumble motor. The platform hands one out where the device has one;
// without it haptic patterns are only recorded.
#include <cstdint>

namespace host {

class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    // One rumble of `strength` (0..1) for a number of milliseconds; returns at once.
    virtual void Rumble(float strength, std::uint32_t milliseconds) = 0;
};

} // namespace host
