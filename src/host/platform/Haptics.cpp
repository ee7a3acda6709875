#include "host/platform/Haptics.h"

#include <deque>

#include "host/Runtime.h"
#include "host/platform/HapticDevice.h"

namespace host {
namespace {

struct HapticState {
    bool enabled = true;
    std::deque<PlayedHaptic> history;
};

HapticState& State() {
    static HapticState state;
    return state;
}

} // namespace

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

void Haptics::Play(HapticPattern pattern) {
    HapticState& s = State();
    if (!s.enabled) return;
    PlayedHaptic played{pattern, 0, 0};
    HapticDevice* device = nullptr;
    if (Runtime::HasCurrent()) {
        played.time = Time().time();
        played.realTime = Time().realtimeSinceStartup();
        device = Runtime::Current().platform().hapticDevice();
    }
    s.history.push_back(played);
    while (s.history.size() > kHistoryLength)
        s.history.pop_front();
    if (device) {
        const Rumble r = RumbleOf(pattern);
        device->Rumble(r.strength, r.milliseconds);
    }
}

bool Haptics::enabled() {
    return State().enabled;
}

void Haptics::SetEnabled(bool on) {
    State().enabled = on;
}

std::vector<PlayedHaptic> Haptics::History() {
    const auto& h = State().history;
    return {h.begin(), h.end()};
}

void Haptics::ClearHistory() {
    State().history.clear();
}

} // namespace host
