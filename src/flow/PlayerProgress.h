#pragma once
// The saved record of the player: level counter, wallet, prize progress, quit time and switches.
#include <chrono>
#include <cstdint>
#include <limits>
#include <ratio>

// Local wall-clock dates and times, counted in minutes from the zero date (the first moment of
// year 1, 0001-01-01 00:00). `DateTime{}` is the zero date.
struct ZeroDateClock {
    using rep = double;
    using period = std::ratio<60>;
    using duration = std::chrono::duration<rep, period>;
    using time_point = std::chrono::time_point<ZeroDateClock>;
    static constexpr bool is_steady = false;
    // The local wall-clock time now.
    static time_point now();
};
using DateTime = ZeroDateClock::time_point;
using Minutes = ZeroDateClock::duration;

struct PlayerProgress {
    // The highest level counter: the shown level numbers GUILevel and NextGUILevel still fit.
    static constexpr int32_t kMaxLevel = std::numeric_limits<int32_t>::max() - 2;
    // The fullest wallet; it never goes below 0.
    static constexpr int32_t kMaxCoins = std::numeric_limits<int32_t>::max();

    // Zero-based counter of won levels: the next level to play.
    int32_t Level = 0;
    int32_t globalLevelDoneCount = 0;
    bool tutorialDone = false;
    // The wallet, in cents.
    int32_t coins = 0;
    float prizeProgress = 0;
    bool musicOn = true;
    bool sfxOn = true;
    bool hapticOn = true;
    // Minutes from the zero date to the local time of the last pause or quit.
    double appQuitTime = 0;
    // appQuitTime as a date; in memory only, never saved.
    DateTime appQuitDateTime{};
    int32_t finishedTutorials = 0;

    // One more won level; the counter stays at kMaxLevel.
    void AdvanceLevel();
    // Pays `amount` into the wallet (a negative amount takes it out); it stays within 0..kMaxCoins.
    void AddToWallet(int64_t amount);

    // The level number shown to the player and reported to analytics.
    int32_t GUILevel() const { return Level + 1; }
    int32_t NextGUILevel() const { return Level + 2; }
    // appQuitDateTime = the zero date plus appQuitTime minutes.
    void FillData() { appQuitDateTime = DateTime{Minutes{appQuitTime}}; }

    bool operator==(const PlayerProgress&) const = default;
};
