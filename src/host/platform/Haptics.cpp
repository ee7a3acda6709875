/*
 * Turns a haptic pattern into a fixed strength and length, records it with the runtime's two clock
 * times, then hands it to the device if the platform has one.
 */
#include "host/platform/Haptics.h"

#include <deque>

#include "host/RuntimeAccess.h"
#include "host/platform/HapticDevice.h"
#include "host/time/Clock.h"

namespace host {

std::string_view ToString(HapticPattern pattern) {
    switch (pattern) {
    case HapticPattern::MediumImpact:
        return "MediumImpact";
    case HapticPattern::LightImpact:
        return "LightImpact";
    case HapticPattern::Success:
        return "Success";
    case HapticPattern::Failure:
        return "Failure";
    }
    // Reached by a value outside the four enumerators, such as a cast integer.
    return "Unknown";
}

Haptics::Rumble Haptics::RumbleOf(HapticPattern pattern) {
    switch (pattern) {
    case HapticPattern::LightImpact:
        return {0.35f, 15};
    case HapticPattern::MediumImpact:
        return {0.6f, 25};
    case HapticPattern::Success:
        return {0.7f, 90};
    case HapticPattern::Failure:
        return {1.0f, 160};
    }
    return {0, 0};
}

void HapticsRecord::Add(PlayedHaptic played) {
    played_.push_back(played);
    // The 257th pattern pushes out the first, so memory stays bounded however long the game runs.
    while (played_.size() > kLength)
        played_.pop_front();
}

void Haptics::Play(HapticPattern pattern) {
    if (!Runtime::HasCurrent()) return;
    Runtime& runtime = Runtime::Current();
    if (!runtime.haptics().enabled) return;
    // Recorded before the device is looked up, so the history reads the same with or without a
    // motor; a pattern played while switched off leaves no entry.
    runtime.haptics().Add({pattern, runtime.clock().time(), runtime.clock().realtimeSinceStartup()});
    if (HapticDevice* device = runtime.platform().hapticDevice()) {
        const Rumble r = RumbleOf(pattern);
        device->Rumble(r.strength, r.milliseconds);
    }
}

bool Haptics::enabled() {
    return !Runtime::HasCurrent() || Runtime::Current().haptics().enabled;
}

void Haptics::SetEnabled(bool on) {
    // Without a runtime the request is dropped, and enabled() goes on answering true.
    if (Runtime::HasCurrent()) Runtime::Current().haptics().enabled = on;
}

std::vector<PlayedHaptic> Haptics::History() {
    return Runtime::HasCurrent() ? Runtime::Current().haptics().All() : std::vector<PlayedHaptic>{};
}

void Haptics::ClearHistory() {
    if (Runtime::HasCurrent()) Runtime::Current().haptics().Clear();
}

} // namespace host
