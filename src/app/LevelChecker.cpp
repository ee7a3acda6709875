#include "app/LevelChecker.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/LevelsConfiguration.h"
#include "gameplay/TrayRule.h"

namespace breakbank {
namespace {

// The bot drops coins into the tray one at a time; a plan keeps each merge to a trayful.
constexpr std::size_t kMaxCoinsPerMerge = 6;
// Steps of the group search before it gives up on a level.
constexpr long kSearchBudget = 4'000'000;

// A theme's coin values, ascending and unique.
class Ladder {
public:
    explicit Ladder(std::vector<int32_t> values)
        : values_(std::move(values)) {
        std::sort(values_.begin(), values_.end());
        values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
    }
    const std::vector<int32_t>& values() const { return values_; }
    std::size_t size() const { return values_.size(); }
    bool Contains(int64_t value) const { return std::binary_search(values_.begin(), values_.end(), value); }
    // -1 when the value is no coin of the theme.
    int IndexOf(int32_t value) const {
        auto it = std::lower_bound(values_.begin(), values_.end(), value);
        return it != values_.end() && *it == value ? static_cast<int>(it - values_.begin()) : -1;
    }

private:
    std::vector<int32_t> values_;
};

int64_t Sum(const std::vector<int32_t>& values) {
    return std::accumulate(values.begin(), values.end(), int64_t{0});
}

// Finds disjoint groups of coins, one for each target value, each of two or more coins adding up
// to exactly its target. Coins are counted per coin value (index into the ladder).
//
// This is all a collect level asks: any two or more coins whose sum is a coin value can be merged
// into it (see PlanGroup), and building the needed values in ascending order keeps every
// intermediate coin below the values still needed, so the tray neither refuses it nor sends it to
// the stack.
class GroupSearch {
public:
    GroupSearch(const Ladder& ladder, std::vector<int> counts)
        : ladder_(ladder)
        , counts_(std::move(counts)) {}

    // Groups as counts per ladder index, in the order of `targets`.
    std::optional<std::vector<std::vector<int>>> Find(std::vector<int32_t> targets) {
        // The largest targets are the hardest to fill: place them first.
        std::vector<std::size_t> order(targets.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return targets[a] > targets[b]; });
        sorted_.clear();
        for (std::size_t i : order)
            sorted_.push_back(targets[i]);
        failed_.clear();
        groups_.assign(targets.size(), {});
        std::vector<int> counts = counts_;
        if (!Assign(0, counts)) return std::nullopt;
        std::vector<std::vector<int>> result(targets.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            result[order[k]] = groups_[k];
        return result;
    }
    bool exhausted() const { return steps_ > kSearchBudget; }

private:
    bool Assign(std::size_t k, std::vector<int>& counts) {
        if (k == sorted_.size()) return true;
        if (exhausted()) return false;
        std::string key(1, static_cast<char>(k));
        for (int c : counts)
            key.push_back(static_cast<char>(c));
        if (failed_.count(key)) return false;
        int64_t have = 0, need = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            have += int64_t{counts[i]} * ladder_.values()[i];
        for (std::size_t j = k; j < sorted_.size(); ++j)
            need += sorted_[j];
        if (have >= need && EachReachable(k, counts)) {
            // below[i]: what the coins of the values under index i can add up to.
            std::vector<int64_t> below(counts.size() + 1, 0);
            for (std::size_t i = 0; i < counts.size(); ++i)
                below[i + 1] = below[i] + int64_t{counts[i]} * ladder_.values()[i];
            std::vector<int> group(counts.size(), 0);
            if (Choose(k, static_cast<int>(counts.size()) - 1, sorted_[k], 0, below, group, counts))
                return true;
        }
        if (!exhausted()) failed_.insert(key);
        return false;
    }

    // Whether every target from k on is some sum of the coins left, one target at a time: a quick
    // test that rules out most dead ends before any group is tried.
    bool EachReachable(std::size_t k, const std::vector<int>& counts) const {
        const int64_t top =
            *std::max_element(sorted_.begin() + static_cast<std::ptrdiff_t>(k), sorted_.end());
        if (top > 1 << 16) return true;
        const std::size_t words = static_cast<std::size_t>(top / 64 + 1);
        std::vector<uint64_t> reach(words, 0);
        reach[0] = 1;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const int64_t value = ladder_.values()[i];
            if (value > top) break;
            const std::size_t wordShift = static_cast<std::size_t>(value / 64);
            const int bitShift = static_cast<int>(value % 64);
            for (int c = 0; c < counts[i]; ++c) {
                for (std::size_t w = words; w-- > 0;) {
                    uint64_t moved = 0;
                    if (w >= wordShift) {
                        moved = reach[w - wordShift] << bitShift;
                        if (bitShift && w > wordShift) moved |= reach[w - wordShift - 1] >> (64 - bitShift);
                    }
                    reach[w] |= moved;
                }
            }
        }
        for (std::size_t j = k; j < sorted_.size(); ++j)
            if (!(reach[static_cast<std::size_t>(sorted_[j] / 64)] >> (sorted_[j] % 64) & 1)) return false;
        return true;
    }

    // Picks how many coins of ladder index i (and below) go into the group for target k.
    bool Choose(std::size_t k, int i, int64_t rest, int size, const std::vector<int64_t>& below,
                std::vector<int>& group, std::vector<int>& counts) {
        if (++steps_ > kSearchBudget) return false;
        if (rest == 0) {
            if (size < 2) return false;
            for (std::size_t j = 0; j < counts.size(); ++j)
                counts[j] -= group[j];
            const bool found = Assign(k + 1, counts);
            for (std::size_t j = 0; j < counts.size(); ++j)
                counts[j] += group[j];
            if (found) groups_[k] = group;
            return found;
        }
        if (i < 0 || below[i + 1] < rest) return false;
        const int32_t value = ladder_.values()[i];
        const int most = static_cast<int>(std::min<int64_t>(counts[i], rest / value));
        for (int take = most; take >= 0; --take) {
            group[i] = take;
            if (Choose(k, i - 1, rest - int64_t{take} * value, size + take, below, group, counts))
                return true;
            if (exhausted()) break;
        }
        group[i] = 0;
        return false;
    }

    const Ladder& ladder_;
    std::vector<int> counts_;
    std::vector<int32_t> sorted_;
    std::vector<std::vector<int>> groups_;
    std::unordered_set<std::string> failed_;
    long steps_ = 0;
};

// An order of `coins` in which no part that lies in the tray before the last coin (two or more
// coins) adds up to a coin value.
std::optional<std::vector<int32_t>> SafeOrder(const std::vector<int32_t>& coins, const Ladder& ladder) {
    std::map<int32_t, int, std::greater<>> left;
    for (int32_t c : coins)
        ++left[c];
    const std::size_t n = coins.size();
    std::vector<int32_t> order;
    std::set<std::vector<int>> dead;
    std::function<bool(int64_t)> place = [&](int64_t sum) {
        if (order.size() == n) return true;
        std::vector<int> state;
        for (const auto& [value, count] : left)
            state.push_back(count);
        if (dead.count(state)) return false;
        for (auto& [value, count] : left) {
            if (count == 0) continue;
            const int64_t next = sum + value;
            const std::size_t placed = order.size() + 1;
            if (placed >= 2 && placed < n && ladder.Contains(next)) continue;
            --count;
            order.push_back(value);
            if (place(next)) return true;
            order.pop_back();
            ++count;
        }
        dead.insert(state);
        return false;
    };
    if (place(0)) return order;
    return std::nullopt;
}

// A part of `coins` (two or more, but not all, and at most a trayful) that adds up to a coin
// value: the one of the largest value. Empty when there is none.
std::vector<int32_t> SmallPart(const std::vector<int32_t>& coins, const Ladder& ladder) {
    std::vector<std::pair<int32_t, int>> kinds;
    for (int32_t c : coins) {
        if (kinds.empty() || kinds.back().first != c) {
            kinds.push_back({c, 1});
        } else {
            ++kinds.back().second;
        }
    }
    const std::size_t limit = std::min(kMaxCoinsPerMerge, coins.size() - 1);
    std::vector<int32_t> current, best;
    int64_t bestSum = 0;
    std::function<void(std::size_t, int64_t)> pick = [&](std::size_t kind, int64_t sum) {
        if (current.size() >= 2 && ladder.Contains(sum) && sum > bestSum) {
            bestSum = sum;
            best = current;
        }
        if (kind == kinds.size() || current.size() == limit) return;
        const auto [value, count] = kinds[kind];
        int added = 0;
        for (; added < count && current.size() < limit; ++added) {
            current.push_back(value);
            pick(kind + 1, sum + int64_t{value} * (added + 1));
        }
        current.resize(current.size() - static_cast<std::size_t>(added));
        pick(kind + 1, sum);
    };
    pick(0, 0);
    return best;
}

// The merges that turn `coins` (two or more, adding up to `result`) into one coin of `result`.
// When no order of the coins is safe, some part of them adds up to a coin value whatever the order
// (the first part of the order that does): that part is merged first, and the rest with its coin.
void PlanGroup(std::vector<int32_t> coins, int32_t result, bool toStack, const Ladder& ladder,
               std::vector<MergeStep>& out) {
    std::sort(coins.begin(), coins.end(), std::greater<>());
    if (coins.size() <= kMaxCoinsPerMerge) {
        if (auto order = SafeOrder(coins, ladder)) {
            out.push_back({*order, result, toStack});
            return;
        }
    }
    std::vector<int32_t> part = SmallPart(coins, ladder);
    if (part.empty()) {
        if (auto order = SafeOrder(coins, ladder)) {
            out.push_back({*order, result, toStack});
            return;
        }
        int64_t sum = coins[0];
        for (std::size_t i = 1; i + 1 < coins.size(); ++i) {
            sum += coins[i];
            if (ladder.Contains(sum)) {
                part.assign(coins.begin(), coins.begin() + static_cast<std::ptrdiff_t>(i + 1));
                break;
            }
        }
    }
    if (part.empty()) {
        // Cannot happen for coins that add up to a coin value; the replay would report it.
        out.push_back({coins, result, toStack});
        return;
    }
    const auto partValue = static_cast<int32_t>(Sum(part));
    PlanGroup(part, partValue, false, ladder, out);
    for (int32_t c : part)
        coins.erase(std::find(coins.begin(), coins.end(), c));
    coins.push_back(partValue);
    PlanGroup(std::move(coins), result, toStack, ladder, out);
}

std::vector<int32_t> GroupCoins(const std::vector<int>& group, const Ladder& ladder) {
    std::vector<int32_t> coins;
    for (std::size_t i = group.size(); i-- > 0;)
        coins.insert(coins.end(), static_cast<std::size_t>(group[i]), ladder.values()[i]);
    return coins;
}

// Hidden coins per ladder index; empty when a hidden coin is no coin of the theme.
std::optional<std::vector<int>> CountCoins(const std::vector<int32_t>& coins, const Ladder& ladder) {
    std::vector<int> counts(ladder.size(), 0);
    for (int32_t c : coins) {
        const int i = ladder.IndexOf(c);
        if (i < 0) return std::nullopt;
        ++counts[static_cast<std::size_t>(i)];
    }
    return counts;
}

std::string JoinValues(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values)
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

// Why a collect level cannot be won, once the plan search has failed.
std::string WhyNotWinnable(const LevelData& level, const Ladder& ladder, bool gaveUp) {
    if (gaveUp) return "too many ways to try: could not prove the level winnable";
    const int64_t needed = Sum(level.coinValuesToGet), hidden = Sum(level.coinValuesOnLvl);
    if (needed > hidden)
        return "the needed values add up to " + std::to_string(needed) + ", the hidden coins only to " +
               std::to_string(hidden);
    const auto counts = CountCoins(level.coinValuesOnLvl, ladder);
    std::set<int32_t> distinct(level.coinValuesToGet.begin(), level.coinValuesToGet.end());
    for (int32_t v : distinct) {
        GroupSearch search(ladder, *counts);
        if (!search.Find({v}))
            return "needed value " + std::to_string(v) +
                   " cannot be made: no two or more hidden coins add up to it";
    }
    return "the needed values " + JoinValues(level.coinValuesToGet) +
           " cannot all be made from separate groups of the hidden coins";
}

} // namespace

namespace {

// PlanLevel, telling also whether the search gave up.
std::optional<MergePlan> Plan(const LevelData& level, const Ladder& ladder, bool& gaveUp) {
    gaveUp = false;
    const auto counts = CountCoins(level.coinValuesOnLvl, ladder);
    if (!counts) return std::nullopt;
    MergePlan plan;
    if (level.type == LevelType::GetCoins) {
        if (level.coinValuesToGet.empty()) return std::nullopt;
        for (int32_t v : level.coinValuesToGet)
            if (!ladder.Contains(v)) return std::nullopt;
        GroupSearch search(ladder, *counts);
        const auto groups = search.Find(level.coinValuesToGet);
        gaveUp = search.exhausted();
        if (!groups) return std::nullopt;
        // Smallest first: every coin made on the way stays below the values still needed.
        std::vector<std::size_t> order(groups->size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return level.coinValuesToGet[a] < level.coinValuesToGet[b];
        });
        for (std::size_t k : order)
            PlanGroup(GroupCoins((*groups)[k], ladder), level.coinValuesToGet[k], true, ladder, plan.merges);
        plan.reward = static_cast<int32_t>(Sum(level.coinValuesToGet));
        return plan;
    }
    // Timed: the most valuable coin that two or more of the hidden coins can form. The level pays
    // the most valuable coin on the field, which may also be a hidden one left as it is.
    if (level.coinValuesOnLvl.empty()) return std::nullopt;
    const int64_t total = Sum(level.coinValuesOnLvl);
    const int32_t bestHidden = *std::max_element(level.coinValuesOnLvl.begin(), level.coinValuesOnLvl.end());
    for (auto it = ladder.values().rbegin(); it != ladder.values().rend(); ++it) {
        if (*it > total) continue;
        GroupSearch search(ladder, *counts);
        const auto groups = search.Find({*it});
        gaveUp = gaveUp || search.exhausted();
        if (groups) {
            PlanGroup(GroupCoins(groups->front(), ladder), *it, false, ladder, plan.merges);
            plan.reward = std::max(*it, bestHidden);
            return plan;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MergePlan> PlanLevel(const LevelData& level, const std::vector<int32_t>& ladderValues) {
    bool gaveUp = false;
    return Plan(level, Ladder(ladderValues), gaveUp);
}

std::optional<MergePlan> PlanLevel(const LevelSO& level, const ColorThemeSO& theme) {
    return PlanLevel(ToLevelData(level), ToThemeData(theme).coinValues);
}

LevelCheck CheckLevel(const LevelData& level, const std::vector<ThemeData>& themes) {
    std::vector<std::string> faults;
    const bool collect = level.type == LevelType::GetCoins;
    if (themes.empty()) faults.push_back("no colour theme to play it in");
    auto checkTemplates = [&](const std::vector<int32_t>& values, const char* what) {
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
    if (collect) {
        checkTemplates(level.coinValuesToGet, "needed");
        if (level.coinValuesToGet.empty())
            faults.push_back("a collect level needs at least one value to make");
    } else {
        if (level.coinValuesOnLvl.size() < 2)
            faults.push_back("a timed level needs at least two coins, it hides " +
                             std::to_string(level.coinValuesOnLvl.size()));
        if (!(level.timeInSeconds > 0))
            faults.push_back("a timed level needs a time above 0 seconds, it has " +
                             std::to_string(level.timeInSeconds));
    }

    LevelCheck check;
    if (faults.empty()) {
        // Themes normally share one ladder of values; each different one is checked.
        std::set<std::vector<int32_t>> ladders;
        for (const ThemeData& theme : themes)
            ladders.insert(Ladder(theme.coinValues).values());
        const bool laddersDiffer = ladders.size() > 1;
        ladders.clear();
        for (const ThemeData& theme : themes) {
            const Ladder ladder(theme.coinValues);
            if (!ladders.insert(ladder.values()).second) continue;
            bool gaveUp = false;
            auto plan = Plan(level, ladder, gaveUp);
            std::string fault;
            if (!plan) {
                if (collect) {
                    fault = WhyNotWinnable(level, ladder, gaveUp);
                } else if (gaveUp) {
                    fault = "too many ways to try: could not find a merge";
                } else {
                    fault =
                        "no two or more of the hidden coins add up to a coin value: nothing can be merged";
                }
            } else if (std::string replay = ReplayPlan(level, ladder.values(), *plan); !replay.empty()) {
                fault = "the plan found does not replay: " + replay;
            }
            if (!fault.empty()) {
                faults.push_back(laddersDiffer ? fault + " (theme " + theme.name + ")" : fault);
                break;
            }
            if (ladders.size() == 1) check.plan = *plan;
        }
    }
    check.ok = faults.empty();
    for (const std::string& f : faults)
        check.reason += (check.reason.empty() ? "" : "; ") + f;
    if (!check.ok) check.plan = {};
    return check;
}

std::string ReplayPlan(const LevelData& level, const std::vector<int32_t>& ladderValues,
                       const MergePlan& plan) {
    const bool collect = level.type == LevelType::GetCoins;
    std::multiset<int32_t> field(level.coinValuesOnLvl.begin(), level.coinValuesOnLvl.end());
    std::multiset<int32_t> needed;
    if (collect) needed.insert(level.coinValuesToGet.begin(), level.coinValuesToGet.end());
    int64_t paid = 0;
    for (std::size_t s = 0; s < plan.merges.size(); ++s) {
        const MergeStep& step = plan.merges[s];
        const std::string where = "merge " + std::to_string(s + 1) + ": ";
        if (collect && needed.empty()) return where + "the level has already been won";
        const TrayRule rule{ladderValues, {needed.begin(), needed.end()}, level.type};
        std::vector<int32_t> tray;
        TrayAnswer answer;
        for (std::size_t c = 0; c < step.coins.size(); ++c) {
            auto it = field.find(step.coins[c]);
            if (it == field.end())
                return where + "no coin of " + std::to_string(step.coins[c]) + " on the field";
            field.erase(it);
            tray.push_back(step.coins[c]);
            answer = rule.Judge(tray);
            const bool last = c + 1 == step.coins.size();
            const bool merges = answer.outcome == TrayOutcome::Merge;
            if (merges && !last)
                return where + "the first " + std::to_string(tray.size()) + " coins already merge into " +
                       std::to_string(answer.value);
            if (last && !merges) {
                if (tray.size() < 2) return where + "a merge takes two or more coins";
                if (answer.outcome == TrayOutcome::Nothing)
                    return where + "the coins add up to " + std::to_string(answer.sum) + ", no coin value";
                return where + "the tray refuses " + std::to_string(answer.sum) +
                       ": higher than every value still needed";
            }
        }
        if (answer.value != step.result)
            return where + "the coins make " + std::to_string(answer.value) + ", not " +
                   std::to_string(step.result);
        if (answer.toStack != step.toStack)
            return where + std::to_string(step.result) +
                   (step.toStack ? " is not needed" : " is needed: it would fly to the stack");
        if (answer.toStack) {
            needed.erase(needed.find(answer.value));
            paid += answer.value;
        } else {
            field.insert(answer.value);
        }
    }
    if (collect && !needed.empty())
        return "still needed at the end: " + JoinValues(std::vector<int32_t>(needed.begin(), needed.end()));
    const int64_t reward = collect ? paid : (field.empty() ? 0 : *field.rbegin());
    if (reward != plan.reward)
        return "the plan pays " + std::to_string(reward) + ", not " + std::to_string(plan.reward);
    return {};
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
            out << "OK, " << n << (n == 1 ? " merge" : " merges") << ", pays " << check.plan.reward << "\n";
        } else {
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
            data.push_back({});
        }
    }
    std::vector<ThemeData> themes;
    for (const auto& theme : assets.ColorThemes)
        if (theme) themes.push_back(ToThemeData(*theme));
    return CheckLevels(data, themes, out);
}

LevelData ToLevelData(const LevelSO& level) {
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
