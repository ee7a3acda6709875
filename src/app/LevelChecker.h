#pragma once
// The level checker behind --check-levels: every level's coins exist in every colour theme, and
// the level can be won by merges the tray accepts. For a winnable level it also gives a merge plan,
// which the autoplay bot follows through the real pointer path.
//
// The replay judges every trayful with the game's own tray rule (gameplay/TrayRule.h), so a plan
// that passes is one the game's tray accepts coin by coin.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "flow/LevelSO.h"

class AssetsConfiguration;
class ColorThemeSO;
class LevelsConfiguration;

namespace breakbank {

// A level as the checker sees it (LevelSO's fields and its name).
struct LevelData {
    std::string name;
    LevelType type = LevelType::GetCoins;
    std::vector<int32_t> coinValuesToGet;
    float timeInSeconds = 0;
    std::vector<int32_t> coinValuesOnLvl;
};

// A colour theme as the checker sees it: its name and the values of its coin types.
struct ThemeData {
    std::string name;
    std::vector<int32_t> coinValues;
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

// The merges that win a level with a theme's coin values (`ladder`, any order): for a collect
// level every needed value ends on the stack, in ascending order; for a timed level they make the
// most valuable coin the hidden coins can form. Empty when there is none: a needed value cannot be
// formed, a timed level has no possible merge, a hidden coin has no coin type in `ladder`, or the
// search ran out of its budget of steps.
std::optional<MergePlan> PlanLevel(const LevelData& level, const std::vector<int32_t>& ladder);
std::optional<MergePlan> PlanLevel(const LevelSO& level, const ColorThemeSO& theme);

// Plays `plan` by the tray's rules, one coin at a time: empty when it wins the level and pays
// what it says, otherwise its first fault ("merge 2: the first 2 coins already merge into 10").
std::string ReplayPlan(const LevelData& level, const std::vector<int32_t>& ladder, const MergePlan& plan);

struct LevelCheck {
    bool ok = false;
    // When not ok: every fault found, joined by "; ".
    std::string reason;
    // When ok: the plan for the first theme.
    MergePlan plan;
};

// Checks one level against every theme.
LevelCheck CheckLevel(const LevelData& level, const std::vector<ThemeData>& themes);

// Checks every level, writing one line per level - "Level 3 (Level03): OK, 2 merges, pays 30" or
// "Level 3 (Level03): FAIL: <reason>" - and a last line with the count. Returns 0 when every level
// passes, 1 otherwise.
int CheckLevels(const std::vector<LevelData>& levels, const std::vector<ThemeData>& themes,
                std::ostream& out);
int CheckLevels(const LevelsConfiguration& levels, const AssetsConfiguration& assets, std::ostream& out);

LevelData ToLevelData(const LevelSO& level);
ThemeData ToThemeData(const ColorThemeSO& theme);

} // namespace breakbank
