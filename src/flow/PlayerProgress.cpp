/*
 * Turns local wall-clock time into minutes since year 1, and moves the level counter and the
 * wallet with additions that stop at their limits.
 */
#include "flow/PlayerProgress.h"

#include <ctime>

#include "core/Saturating.h"

ZeroDateClock::time_point ZeroDateClock::now() {
    using namespace std::chrono;
    auto wall = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    const local_days zeroDate{year{1} / January / 1};
    const local_days today{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    // Local 0001-01-02 01:30 would count one day plus 90 minutes, which is 1530 minutes.
    const auto sinceZero = (today - zeroDate) + hours{local.tm_hour} + minutes{local.tm_min} +
                           std::chrono::seconds{local.tm_sec};
    // The calendar fields stop at whole seconds, so the rest is added back from the clock.
    const auto fraction = wall - system_clock::from_time_t(seconds);
    return time_point{duration_cast<duration>(sinceZero) + duration_cast<duration>(fraction)};
}

void PlayerProgress::AdvanceLevel() {
    Level = SaturatingAdd(Level, 1, 0, kMaxLevel);
}

void PlayerProgress::AddToWallet(int64_t amount) {
    coins = SaturatingAdd(coins, amount, 0, kMaxCoins);
}
