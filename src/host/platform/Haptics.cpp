#include "host/platform/Haptics.h"

#include <deque>

#include <SDL.h>

#include "host/Runtime.h"

namespace host {
namespace {

struct HapticState {
    bool enabled = true;
    SDL_Haptic* device = nullptr;
    bool initedSubsystem = false;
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
    if (Runtime::HasCurrent()) {
        played.time = Time().time();
        played.realTime = Time().realtimeSinceStartup();
    }
    s.history.push_back(played);
    while (s.history.size() > kHistoryLength)
        s.history.pop_front();
    if (s.device) {
        Rumble r = RumbleOf(pattern);
        SDL_HapticRumblePlay(s.device, r.strength, r.milliseconds);
    }
}

bool Haptics::enabled() {
    return State().enabled;
}

void Haptics::SetEnabled(bool on) {
    State().enabled = on;
}

bool Haptics::OpenDevice() {
    HapticState& s = State();
    if (s.device) return true;
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) < 0) return false;
        s.initedSubsystem = true;
    }
    for (int i = 0; i < SDL_NumHaptics() && !s.device; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            s.device = h;
        else
            SDL_HapticClose(h);
    }
    if (!s.device && s.initedSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        s.initedSubsystem = false;
    }
    return s.device != nullptr;
}

void Haptics::CloseDevice() {
    HapticState& s = State();
    if (s.device) SDL_HapticClose(s.device);
    s.device = nullptr;
    if (s.initedSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    s.initedSubsystem = false;
}

bool Haptics::deviceOpen() {
    return State().device != nullptr;
}

std::vector<PlayedHaptic> Haptics::History() {
    const auto& h = State().history;
    return {h.begin(), h.end()};
}

void Haptics::ClearHistory() {
    State().history.clear();
}

} // namespace host
