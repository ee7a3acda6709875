#pragma once
// The merge planner works from values alone. It finds the merges that win a level, and it answers
// whether the coins that are left can still make what a collect level needs. The bot plays by its
// plans, the level checker proves them by replaying them with the tray's rule (MergeReplay.h), and
// the level manager asks it whether a level is lost.
//
// A needed coin must come out of a merge, so a collect level can be won exactly when separate
// groups of two or more coins add up to the needed values, one group each. Building the needed
// values in ascending order keeps every coin made on the way below the values still needed, so the
// tray neither refuses it nor sends it to the stack.
#include <cstdint>
#include <optional>
#include <vector>

#include "flow/LevelSO.h"

// What is left of a level, in values.
struct MergePuzzle {
    LevelType kind = LevelType::GetCoins;
    // Collect levels: the values still to make, one entry per coin. Unused in a timed level.
    std::vector<int32_t> needed;
    // The coins there are to merge: the ones hidden in the bank, or those on the field.
    std::vector<int32_t> coins;
};

// One merge: put coins of these values into the tray, in this order, and take nothing else in.
// No earlier part of the order adds up to a coin value, so the tray merges only when the last
// coin lands, into one coin of `result`.
struct MergeStep {
    std::vector<int32_t> coins;
    int32_t result = 0;
    // `result` is a needed value: the coin flies to the target stack. Otherwise it drops back onto
    // the field.
    bool toStack = false;

    bool operator==(const MergeStep&) const = default;
};

struct MergePlan {
    // In play order.
    std::vector<MergeStep> merges;
    // What winning by the plan pays: the needed values, or a timed level's most valuable coin.
    int32_t reward = 0;
};

// The group search's budget of steps: enough for every shipped level and for forty-coin piles.
inline constexpr long kPlannerBudget = 4'000'000;

// The merges that win `puzzle` with a theme's coin values (`ladder`, any order): for a collect
// level every needed value ends on the stack, in ascending order; for a timed level they make the
// most valuable coin the coins can form. Empty when there is none: a needed value cannot be
// formed, a timed level has no possible merge, a coin has no coin type in `ladder`, or the search
// ran out of its budget (then `gaveUp`, when given, is set).
std::optional<MergePlan> PlanLevel(const MergePuzzle& puzzle, const std::vector<int32_t>& ladder,
                                   bool* gaveUp = nullptr);

enum class Reach {
    Yes,
    No,
    // The search ran out of its budget, or a coin has no coin type in the ladder.
    Undecided
};

// Whether separate groups of two or more of `coins` can make every value of `needed`, one group
// each. With nothing needed the answer is Yes.
Reach CanStillMake(const std::vector<int32_t>& needed, const std::vector<int32_t>& coins,
                   const std::vector<int32_t>& ladder, long budget = kPlannerBudget);

// What of `needed` the coins are proven unable to make, for a reason the player reads: `needed`
// less every value that can be left out with the rest still out of reach, ascending. Empty when
// CanStillMake does not answer No.
std::vector<int32_t> OutOfReach(std::vector<int32_t> needed, const std::vector<int32_t>& coins,
                                const std::vector<int32_t>& ladder, long budget = kPlannerBudget);
