/*
 * Sums the tray, then tests the sum against the ladder and the values still needed; an early
 * return leaves the later answer fields at their defaults.
 */
#include "gameplay/TrayRule.h"

#include <algorithm>
#include <numeric>

bool TrayRule::IsCoinValue(int64_t value) const {
    return std::find(ladder.begin(), ladder.end(), value) != ladder.end();
}

bool TrayRule::IsNeeded(int64_t value) const {
    if (kind == LevelType::Timed) return false;
    return std::find(stillNeeded.begin(), stillNeeded.end(), value) != stillNeeded.end();
}

bool TrayRule::IsHigherThanNeeded(int64_t value) const {
    if (kind == LevelType::Timed) return false;
    // With 5 and 20 still needed, 10 passes though not needed itself, while 25 is too high.
    return std::none_of(stillNeeded.begin(), stillNeeded.end(), [&](int32_t v) { return v >= value; });
}

TrayAnswer TrayRule::Judge(std::span<const int32_t> trayValues) const {
    TrayAnswer answer;
    // The int64_t start value makes accumulate add in 64 bits; a plain 0 would add in int.
    answer.sum = std::accumulate(trayValues.begin(), trayValues.end(), int64_t{0});
    if (trayValues.size() < 2 || !IsCoinValue(answer.sum)) return answer;
    if (IsHigherThanNeeded(answer.sum)) {
        answer.outcome = TrayOutcome::TooHigh;
        return answer;
    }
    answer.outcome = TrayOutcome::Merge;
    // Narrowing loses nothing: the sum equals an int32_t entry of the ladder.
    answer.value = static_cast<int32_t>(answer.sum);
    answer.toStack = IsNeeded(answer.sum);
    return answer;
}
