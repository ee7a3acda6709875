/*
 * Judges a tray by its values alone, in two stages. Judge adds up the coins and settles whether
 * the sum merges, is too high or comes to nothing. JudgeAhead starts from that answer and, for a
 * merge in a GetCoins level, asks the planner about the coins that would be left. Asking changes
 * nothing in the rule.
 */
#include "gameplay/TrayRule.h"

#include <algorithm>
#include <numeric>

#include "gameplay/MergePlanner.h"

bool TrayRule::IsCoinValue(int64_t value) const {
    return std::find(ladder.begin(), ladder.end(), value) != ladder.end();
}

bool TrayRule::IsNeeded(int64_t value) const {
    if (kind == LevelType::Timed) return false;
    return std::find(stillNeeded.begin(), stillNeeded.end(), value) != stillNeeded.end();
}

bool TrayRule::IsHigherThanNeeded(int64_t value) const {
    if (kind == LevelType::Timed) return false;
    // With nothing needed this is true for every value; with 10 and 20 needed, 20 passes and 50 is
    // too high.
    return std::none_of(stillNeeded.begin(), stillNeeded.end(), [&](int32_t v) { return v >= value; });
}

TrayAnswer TrayRule::Judge(std::span<const int32_t> trayValues) const {
    TrayAnswer answer;
    answer.sum = std::accumulate(trayValues.begin(), trayValues.end(), int64_t{0});
    if (trayValues.size() < 2 || !IsCoinValue(answer.sum)) return answer;
    if (IsHigherThanNeeded(answer.sum)) {
        answer.outcome = TrayOutcome::TooHigh;
        return answer;
    }
    answer.outcome = TrayOutcome::Merge;
    answer.value = static_cast<int32_t>(answer.sum);
    answer.toStack = IsNeeded(answer.sum);
    return answer;
}

TrayAnswer TrayRule::JudgeAhead(std::span<const int32_t> trayValues, std::span<const int32_t> inPlay,
                                std::vector<int32_t>* unmade) const {
    TrayAnswer answer = Judge(trayValues);
    if (answer.outcome != TrayOutcome::Merge || kind != LevelType::GetCoins) return answer;
    const std::vector<int32_t> before(inPlay.begin(), inPlay.end());
    std::vector<int32_t> left = before;
    // One entry goes per tray coin, so equal coins outside the tray stay: 5, 5, 5 less a tray of
    // 5, 5 leaves 5.
    for (int32_t v : trayValues)
        if (auto it = std::find(left.begin(), left.end(), v); it != left.end()) left.erase(it);
    std::vector<int32_t> needed = stillNeeded;
    // toStack means Judge found the value in stillNeeded, so the find cannot miss; duplicates of
    // it stay needed.
    if (answer.toStack)
        needed.erase(std::find(needed.begin(), needed.end(), answer.value));
    else
        left.push_back(answer.value);
    if (CanStillMake(needed, left, ladder) != Reach::No) return answer;
    if (CanStillMake(stillNeeded, before, ladder) == Reach::No) return answer;
    answer.outcome = TrayOutcome::Strands;
    if (unmade) *unmade = OutOfReach(std::move(needed), left, ladder);
    return answer;
}
