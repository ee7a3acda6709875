#pragma once
// The first SDL haptic device that can rumble (a phone's vibrator, a rumble pad).
#include <memory>

#include "host/platform/HapticDevice.h"

struct _SDL_Haptic;

namespace host::sdl {

class SdlHapticDevice final : public HapticDevice {
public:
    // Null when the device has nothing that rumbles.
    static std::unique_ptr<SdlHapticDevice> Open();
    ~SdlHapticDevice() override;
    SdlHapticDevice(const SdlHapticDevice&) = delete;
    SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

    void Rumble(float strength, std::uint32_t milliseconds) override;

private:
    SdlHapticDevice() = default;
    _SDL_Haptic* device_ = nullptr;
    bool initedSubsystem_ = false;
};

} // namespace host::sdl
