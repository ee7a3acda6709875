#pragma once
// The tray's rule on values alone: what the coins lying in the tray come to. The tray itself, the
// level checker's replay and the planner that the bot and the lose test use all ask this one rule,
// so what the checker proves is what the game does.
//
// All coins in the tray take part, never a subset; there must be two or more; their values must add
// up to exactly the value of a coin type of the theme; in a collect level the result must not be
// higher than every value still needed. A merged coin of a needed value flies to the target stack,
// any other drops back onto the field. And no merge may strand a collect level: one after which the
// merge planner proves that the coins left can no longer make what is still needed is refused too.
#include <cstdint>
#include <span>
#include <vector>

#include "flow/LevelSO.h"

enum class TrayOutcome {
    // The label shows the sum: fewer than two coins, or a sum that is no coin value.
    Nothing,
    // The sum is a coin value above every value still needed: the tray refuses it ("X").
    TooHigh,
    // The coins would merge, but what would be left could no longer make what is still needed: the
    // tray refuses it as it refuses a sum too high.
    Strands,
    // The coins merge into one coin of `value`.
    Merge
};

struct TrayAnswer {
    TrayOutcome outcome = TrayOutcome::Nothing;
    // Of all the coins in the tray; wide enough that no tray overflows it.
    int64_t sum = 0;
    // Merge (and Strands: the merge refused): the merged coin's value, and whether it is needed and
    // flies to the stack.
    int32_t value = 0;
    bool toStack = false;

    bool operator==(const TrayAnswer&) const = default;
};

struct TrayRule {
    // The theme's coin values, in any order.
    std::vector<int32_t> ladder;
    // Collect levels: the values still needed, one entry per coin, in any order.
    std::vector<int32_t> stillNeeded;
    LevelType kind = LevelType::GetCoins;

    bool IsCoinValue(int64_t value) const;
    // A coin of this value flies to the stack when it is made. Never in a timed level.
    bool IsNeeded(int64_t value) const;
    // Above every value still needed (every value, when nothing is needed any more). Never in a
    // timed level.
    bool IsHigherThanNeeded(int64_t value) const;
    // Fewer than two coins are Nothing with their sum, without reading the rule.
    TrayAnswer Judge(std::span<const int32_t> trayValues) const;
    // Judge, and a merge of a collect level looked at ahead with the merge planner: `inPlay` is every
    // coin in play, those in the tray among them. A merge after which those left are proven unable
    // to make what is still needed is Strands, unless they could not make it before the merge
    // either (the merge does not strand a level already lost). An undecided answer is no proof.
    // For Strands, `unmade` (when given) gets the needed values the merge would leave with no way
    // to be made (OutOfReach of the merge planner).
    TrayAnswer JudgeAhead(std::span<const int32_t> trayValues, std::span<const int32_t> inPlay,
                          std::vector<int32_t>* unmade = nullptr) const;
};
