#pragma once
// Vibration feedback: four fixed patterns, an own on/off switch (on at start), and a record of what
// was played. Where the running platform hands out a HapticDevice (a phone's vibrator, a rumble pad)
// each pattern is one rumble of its strength and length; without one, and in the headless build,
// patterns are only recorded.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace host {

enum class HapticPattern { MediumImpact, LightImpact, Success, Failure };

std::string_view ToString(HapticPattern pattern);

struct PlayedHaptic {
    HapticPattern pattern = HapticPattern::MediumImpact;
    // Game time and real time of the runtime at that moment.
    float time = 0;
    float realTime = 0;
};

// A runtime's haptics: the switch (on at start) and the patterns played, the most recent kept.
class HapticsRecord {
public:
    static constexpr std::size_t kLength = 256;
    bool enabled = true;
    void Add(PlayedHaptic played);
    // Oldest first.
    std::vector<PlayedHaptic> All() const { return {played_.begin(), played_.end()}; }
    void Clear() { played_.clear(); }

private:
    std::deque<PlayedHaptic> played_;
};

// Reached through the running runtime's HapticsRecord and the platform's HapticDevice; without a
// runtime nothing plays and the switch reads on.
class Haptics {
public:
    // The rumble a pattern becomes: strength 0..1 for a number of milliseconds.
    struct Rumble {
        float strength;
        std::uint32_t milliseconds;
    };
    static Rumble RumbleOf(HapticPattern pattern);

    // Plays the pattern and returns at once; does nothing while switched off.
    static void Play(HapticPattern pattern);
    static bool enabled();
    static void SetEnabled(bool on);

    static std::vector<PlayedHaptic> History();
    static void ClearHistory();
};

} // namespace host
