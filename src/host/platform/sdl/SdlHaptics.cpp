/*
 * Finds a haptic device by trying them in index order and keeps the first that both supports
 * rumble and initialises it. A device exists only with an open handle, so Rumble uses it
 * unchecked.
 */
#include "host/platform/sdl/SdlHaptics.h"

#include <SDL.h>

namespace host::sdl {

std::unique_ptr<SdlHapticDevice> SdlHapticDevice::Open() {
    std::unique_ptr<SdlHapticDevice> d(new SdlHapticDevice());
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) < 0) return nullptr;
        // Set only if this object started the subsystem, so the destructor leaves one started
        // elsewhere running.
        d->initedSubsystem_ = true;
    }
    for (int i = 0; i < SDL_NumHaptics() && !d->device_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            d->device_ = h;
        else
            SDL_HapticClose(h);
    }
    if (!d->device_) return nullptr; // the destructor gives the subsystem back
    return d;
}

SdlHapticDevice::~SdlHapticDevice() {
    // The handle must be closed before its subsystem shuts down.
    if (device_) SDL_HapticClose(device_);
    if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticDevice::Rumble(float strength, std::uint32_t milliseconds) {
    SDL_HapticRumblePlay(device_, strength, milliseconds);
}

} // namespace host::sdl
