#pragma once
// The level checker behind --check-levels: every level's coins exist in every colour theme, and
// the level can be won by merges the tray accepts: the planner's plan (gameplay/MergePlanner.h)
// for each theme's values must replay.
//
// The replay judges every trayful with the game's own tray rule (gameplay/TrayRule.h), so a plan
// that passes is one the game's tray accepts coin by coin.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "flow/LevelSO.h"
#include "gameplay/MergePlanner.h"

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

    // What the planner plans from: the needed values and the hidden coins.
    MergePuzzle Puzzle() const { return {type, coinValuesToGet, coinValuesOnLvl}; }
};

// A colour theme as the checker sees it: its name and the values of its coin types.
struct ThemeData {
    std::string name;
    std::vector<int32_t> coinValues;
};

struct LevelCheck {
    bool ok = false;
    // When not ok: every fault found, joined by "; ".
    std::string reason;
    // When ok: the plan for the first theme.
    MergePlan plan;
};

// A timed level's most valuable hidden coin: what the level pays a player who never merges.
int32_t BestHiddenCoin(const LevelData& level);
// The most valuable coin a plan's merges make (0 for no merge).
int32_t BestCoinMade(const MergePlan& plan);

// Checks one level against every theme. A timed level must also pay merging: its merges must make
// a coin worth more than any it hides.
LevelCheck CheckLevel(const LevelData& level, const std::vector<ThemeData>& themes);

// Checks every level, writing one line per level - "Level 3 (Level03): OK, 2 merges, pays 30", for a
// timed level "Level 6 (Level06): OK, timed 30 s, best coin 25 after 3 merges, idle pays 5", or
// "Level 3 (Level03): FAIL: <reason>" - and a last line with the count. Returns 0 when every level
// passes, 1 otherwise.
int CheckLevels(const std::vector<LevelData>& levels, const std::vector<ThemeData>& themes,
                std::ostream& out);
int CheckLevels(const LevelsConfiguration& levels, const AssetsConfiguration& assets, std::ostream& out);

LevelData ToLevelData(const LevelSO& level);
ThemeData ToThemeData(const ColorThemeSO& theme);

} // namespace breakbank
