/*
 * Decides whether each level can be won, and reports the result as text plus an exit status. A
 * level's data is tested first, and only when that shows no fault does the planner search for
 * merges, whose plan must then replay. The search runs once per different set of coin values among
 * the themes. Faults travel as plain strings, an empty one meaning success, and CheckLevel joins
 * them into one reason. The overload taking the game's configurations converts them to plain
 * structs and hands over to the other.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>

#include "core/NumberText.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/LevelsConfiguration.h"
#include "gameplay/MergeReplay.h"

namespace breakbank {
namespace {

int64_t Sum(const std::vector<int32_t>& values) {
    // The 64-bit start value sets the type of the running total: with a plain 0, two coins of
    // 2000000000 would overflow an int.
    return std::accumulate(values.begin(), values.end(), int64_t{0});
}

// A theme's coin values, ascending and unique: themes that share them are checked once.
std::vector<int32_t> DistinctValues(std::vector<int32_t> values) {
    std::sort(values.begin(), values.end());
    // std::unique drops only equal neighbours, so the sort must come first: 5, 1, 5, 2 becomes 1,
    // 2, 5.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Why a collect level cannot be won, once the plan search has failed.
std::string WhyNotWinnable(const LevelData& level, const std::vector<int32_t>& ladder, bool gaveUp) {
    // Tested first because a search that gave up has proved nothing, while the reasons below
    // explain a proven failure.
    if (gaveUp) return "too many ways to try: could not prove the level winnable";
    const int64_t needed = Sum(level.coinValuesToGet), hidden = Sum(level.coinValuesOnLvl);
    // The cheapest reason to show comes first: needing 10 and 10 from hidden coins 5, 5, 5 asks
    // for 20 out of 15.
    if (needed > hidden)
        return "the needed values add up to " + std::to_string(needed) + ", the hidden coins only to " +
               std::to_string(hidden);
    // The set asks about a repeated value once and goes in ascending order, so the smallest value
    // that cannot be made is the one named.
    std::set<int32_t> distinct(level.coinValuesToGet.begin(), level.coinValuesToGet.end());
    // Each value is tried alone against all the hidden coins, and only a definite No is reported.
    // If none gives one, the last message blames the values' competition for the same coins.
    for (int32_t v : distinct)
        if (CanStillMake({v}, level.coinValuesOnLvl, ladder) == Reach::No)
            return "needed value " + std::to_string(v) +
                   " cannot be made: no two or more hidden coins add up to it";
    return "the needed values " + JoinValues(level.coinValuesToGet) +
           " cannot all be made from separate groups of the hidden coins";
}

// A timed level pays its most valuable coin: one that idling leaves in the bank must be beaten by
// what the merges can make, or merging would not pay.
std::string WhyMergingDoesNotPay(const LevelData& level, const MergePlan& plan) {
    const int32_t best = BestCoinMade(plan), idle = BestHiddenCoin(level);
    // A tie is a fault too: with a hidden 5, merges that reach only 5 fail and merges that reach
    // 10 pass.
    if (best > idle) return {};
    return "merging does not pay: the best coin the merges can make is " + std::to_string(best) +
           ", the bank already holds a coin of " + std::to_string(idle);
}

} // namespace

int32_t BestHiddenCoin(const LevelData& level) {
    // On an empty list max_element returns the end iterator, which must not be dereferenced.
    if (level.coinValuesOnLvl.empty()) return 0;
    return *std::max_element(level.coinValuesOnLvl.begin(), level.coinValuesOnLvl.end());
}

int32_t BestCoinMade(const MergePlan& plan) {
    int32_t best = 0;
    for (const MergeStep& step : plan.merges)
        best = std::max(best, step.result);
    return best;
}

namespace {

// Faults of the level's data alone: values no theme has a coin for, a collect level that asks for
// nothing, a timed level with fewer than two coins or no time.
std::vector<std::string> DataFaults(const LevelData& level, const std::vector<ThemeData>& themes) {
    std::vector<std::string> faults;
    // Needs its own fault: without themes the loops below find nothing missing and no ladder would
    // be tried, so the level would pass.
    if (themes.empty()) faults.push_back("no colour theme to play it in");
    auto checkTemplates = [&](const std::vector<int32_t>& values, const char* what) {
        // Holds the values already reported in this call. The insert is the last condition, so it
        // records only missing values, and a value hidden twice or absent from several themes
        // gives one fault, naming the first theme without it.
        std::set<int32_t> reported;
        for (int32_t v : values)
            for (const ThemeData& theme : themes)
                if (std::find(theme.coinValues.begin(), theme.coinValues.end(), v) ==
                        theme.coinValues.end() &&
                    reported.insert(v).second)
                    faults.push_back(std::string(what) + " value " + std::to_string(v) +
                                     " has no coin in theme " + theme.name);
    };
    checkTemplates(level.coinValuesOnLvl, "hidden coin");
    if (level.type == LevelType::GetCoins) {
        checkTemplates(level.coinValuesToGet, "needed");
        if (level.coinValuesToGet.empty())
            faults.push_back("a collect level needs at least one value to make");
    } else {
        if (level.coinValuesOnLvl.size() < 2)
            faults.push_back("a timed level needs at least two coins, it hides " +
                             std::to_string(level.coinValuesOnLvl.size()));
        // Written as a negation so that NaN, which fails every comparison, is refused along with
        // zero and negative times.
        if (!(level.timeInSeconds > 0))
            faults.push_back("a timed level needs a time above 0 seconds, it has " +
                             std::to_string(level.timeInSeconds));
    }
    return faults;
}

// Why the level cannot be won on this ladder (a collect level), or why merging cannot or does not
// pay (a timed one); empty when it can, with `plan` the plan that shows it.
std::string LadderFault(const LevelData& level, const std::vector<int32_t>& ladder,
                        std::optional<MergePlan>& plan) {
    const bool collect = level.type == LevelType::GetCoins;
    bool gaveUp = false;
    plan = PlanLevel(level.Puzzle(), ladder, &gaveUp);
    if (!plan) {
        if (collect) return WhyNotWinnable(level, ladder, gaveUp);
        if (gaveUp) return "too many ways to try: could not find a merge";
        return "no two or more of the hidden coins add up to a coin value: nothing can be merged";
    }
    // ReplayPlan answers with an empty string when the plan holds, otherwise with what went wrong.
    if (std::string replay = ReplayPlan(level.Puzzle(), ladder, *plan); !replay.empty())
        return "the plan found does not replay: " + replay;
    return collect ? std::string() : WhyMergingDoesNotPay(level, *plan);
}

// Proves the level on each different ladder of the themes (they normally share one), up to the
// first fault; `plan` becomes the first theme's plan.
void ProveOnEveryLadder(const LevelData& level, const std::vector<ThemeData>& themes, MergePlan& plan,
                        std::vector<std::string>& faults) {
    // Used twice: first to count the different ladders, so that a fault names its theme only when
    // they differ, then, once cleared, to remember the ladders already proved.
    std::set<std::vector<int32_t>> ladders;
    for (const ThemeData& theme : themes)
        ladders.insert(DistinctValues(theme.coinValues));
    const bool laddersDiffer = ladders.size() > 1;
    ladders.clear();
    for (const ThemeData& theme : themes) {
        const std::vector<int32_t> ladder = DistinctValues(theme.coinValues);
        // Sorted, duplicate-free ladders compare equal whatever order the themes list them in, so
        // 1, 5 and 5, 1 are proved once.
        if (!ladders.insert(ladder).second) continue;
        std::optional<MergePlan> found;
        if (const std::string fault = LadderFault(level, ladder, found); !fault.empty()) {
            faults.push_back(laddersDiffer ? fault + " (theme " + theme.name + ")" : fault);
            return;
        }
        // The set holds one ladder only while the first theme is handled, so later ladders leave
        // its plan in place. An empty fault means `found` has a plan.
        if (ladders.size() == 1) plan = *found;
    }
}

} // namespace

LevelCheck CheckLevel(const LevelData& level, const std::vector<ThemeData>& themes) {
    std::vector<std::string> faults = DataFaults(level, themes);
    LevelCheck check;
    if (faults.empty()) ProveOnEveryLadder(level, themes, check.plan, faults);
    check.ok = faults.empty();
    for (const std::string& f : faults)
        check.reason += (check.reason.empty() ? "" : "; ") + f;
    // A fault on a later ladder comes after the first theme's plan was stored, so the plan is
    // emptied to keep failed levels without one.
    if (!check.ok) check.plan = {};
    return check;
}

int CheckLevels(const std::vector<LevelData>& levels, const std::vector<ThemeData>& themes,
                std::ostream& out) {
    std::size_t failed = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = levels[i];
        const LevelCheck check = CheckLevel(level, themes);
        out << "Level " << i + 1 << " (" << level.name << "): ";
        if (check.ok) {
            const std::size_t n = check.plan.merges.size();
            const char* merges = n == 1 ? " merge" : " merges";
            if (level.type == LevelType::Timed) {
                out << "OK, timed " << ShortestFloatText(level.timeInSeconds) << " s, best coin "
                    << BestCoinMade(check.plan) << " after " << n << merges << ", idle pays "
                    << BestHiddenCoin(level) << "\n";
            } else {
                out << "OK, " << n << merges << ", pays " << check.plan.reward << "\n";
            }
        } else {
            // A failure does not end the loop, so one run reports on every level.
            ++failed;
            out << "FAIL: " << check.reason << "\n";
        }
    }
    if (failed == 0) {
        out << levels.size() << " levels checked: all winnable\n";
    } else {
        out << levels.size() << " levels checked: " << failed << " failed\n";
    }
    return failed == 0 ? 0 : 1;
}

int CheckLevels(const LevelsConfiguration& levels, const AssetsConfiguration& assets, std::ostream& out) {
    std::vector<LevelData> data;
    for (const auto& level : levels.AllLevels) {
        if (level) {
            data.push_back(ToLevelData(*level));
        } else {
            // A null reference keeps its place as an empty collect level, so later levels keep
            // their numbers and this one fails for having no value to make.
            data.push_back({});
        }
    }
    std::vector<ThemeData> themes;
    // Null themes are dropped. If none remain, every level fails for want of a theme.
    for (const auto& theme : assets.ColorThemes)
        if (theme) themes.push_back(ToThemeData(*theme));
    return CheckLevels(data, themes, out);
}

LevelData ToLevelData(const LevelSO& level) {
    // The initialisers follow the order of LevelData's fields. A level without a name is reported
    // by its file.
    return {level.name.empty() ? level.file : level.name, level.Type, level.CoinValuesToGet,
            level.TimeInSeconds, level.CoinValuesOnLvl};
}

ThemeData ToThemeData(const ColorThemeSO& theme) {
    ThemeData data{theme.name, {}};
    for (const CoinDescription& coin : theme.CoinDescriptions)
        data.coinValues.push_back(coin.Value);
    return data;
}

} // namespace breakbank
