#include "gameplay/MergePlanner.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <unordered_set>

namespace {

// The bot drops coins into the tray one at a time; a plan keeps each merge to a trayful.
constexpr std::size_t kMaxCoinsPerMerge = 6;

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
class GroupSearch {
public:
    GroupSearch(const Ladder& ladder, std::vector<int> counts, long budget)
        : ladder_(ladder)
        , counts_(std::move(counts))
        , budget_(budget) {}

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
    bool exhausted() const { return steps_ > budget_; }

private:
    bool Assign(std::size_t k, std::vector<int>& counts) {
        if (k == sorted_.size()) return true;
        if (exhausted()) return false;
        // Whole counts in the key: a count cut to a byte would make two piles look alike.
        std::string key;
        for (int c : counts)
            key.append(reinterpret_cast<const char*>(&c), sizeof c);
        key.append(reinterpret_cast<const char*>(&k), sizeof k);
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
        if (++steps_ > budget_) return false;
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
    long budget_;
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

std::optional<MergePlan> Plan(const MergePuzzle& puzzle, const Ladder& ladder, bool& gaveUp) {
    gaveUp = false;
    const auto counts = CountCoins(puzzle.coins, ladder);
    if (!counts) return std::nullopt;
    MergePlan plan;
    if (puzzle.kind == LevelType::GetCoins) {
        if (puzzle.needed.empty()) return std::nullopt;
        for (int32_t v : puzzle.needed)
            if (!ladder.Contains(v)) return std::nullopt;
        GroupSearch search(ladder, *counts, kPlannerBudget);
        const auto groups = search.Find(puzzle.needed);
        gaveUp = search.exhausted();
        if (!groups) return std::nullopt;
        // Smallest first: every coin made on the way stays below the values still needed.
        std::vector<std::size_t> order(groups->size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return puzzle.needed[a] < puzzle.needed[b]; });
        for (std::size_t k : order)
            PlanGroup(GroupCoins((*groups)[k], ladder), puzzle.needed[k], true, ladder, plan.merges);
        plan.reward = static_cast<int32_t>(Sum(puzzle.needed));
        return plan;
    }
    // Timed: the most valuable coin that two or more of the coins can form. The level pays the
    // most valuable coin on the field, which may also be one left as it is.
    if (puzzle.coins.empty()) return std::nullopt;
    const int64_t total = Sum(puzzle.coins);
    const int32_t bestHidden = *std::max_element(puzzle.coins.begin(), puzzle.coins.end());
    for (auto it = ladder.values().rbegin(); it != ladder.values().rend(); ++it) {
        if (*it > total) continue;
        GroupSearch search(ladder, *counts, kPlannerBudget);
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

std::optional<MergePlan> PlanLevel(const MergePuzzle& puzzle, const std::vector<int32_t>& ladderValues,
                                   bool* gaveUp) {
    bool exhausted = false;
    auto plan = Plan(puzzle, Ladder(ladderValues), exhausted);
    if (gaveUp) *gaveUp = exhausted;
    return plan;
}

Reach CanStillMake(const std::vector<int32_t>& needed, const std::vector<int32_t>& coins,
                   const std::vector<int32_t>& ladderValues, long budget) {
    if (needed.empty()) return Reach::Yes;
    const Ladder ladder(ladderValues);
    const auto counts = CountCoins(coins, ladder);
    if (!counts) return Reach::Undecided;
    for (int32_t v : needed)
        if (!ladder.Contains(v)) return Reach::No;
    if (Sum(needed) > Sum(coins)) return Reach::No;
    GroupSearch search(ladder, *counts, budget);
    if (search.Find(needed)) return Reach::Yes;
    return search.exhausted() ? Reach::Undecided : Reach::No;
}

std::vector<int32_t> OutOfReach(std::vector<int32_t> needed, const std::vector<int32_t>& coins,
                                const std::vector<int32_t>& ladder, long budget) {
    if (CanStillMake(needed, coins, ladder, budget) != Reach::No) return {};
    std::sort(needed.begin(), needed.end());
    for (std::size_t i = needed.size(); i-- > 0;) {
        std::vector<int32_t> fewer = needed;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
        if (CanStillMake(fewer, coins, ladder, budget) == Reach::No) needed = std::move(fewer);
    }
    return needed;
}
