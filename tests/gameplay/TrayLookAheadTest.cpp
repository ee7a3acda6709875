// No merge strands a level: the tray's rule with the merge planner's look ahead refuses a merge
// after which what is left can no longer make what is still needed. First the rule on named
// trayfuls, then every shipped collect level played by every order of dropping its coins into the
// tray (and taking them out again) that a player could try.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/LevelSO.h"
#include "flow/LevelsConfiguration.h"
#include "gameplay/MergePlanner.h"
#include "gameplay/TrayRule.h"

namespace {

const std::vector<int32_t> kLadder = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500};

struct AheadCase {
    const char* what;
    LevelType kind;
    std::vector<int32_t> stillNeeded;
    std::vector<int32_t> inPlay; // the tray's coins among them
    std::vector<int32_t> tray;
    TrayOutcome outcome;
    std::vector<int32_t> unmade;
};

void PrintTo(const AheadCase& c, std::ostream* out) {
    *out << c.what;
}

class TrayLookAheadCases : public ::testing::TestWithParam<AheadCase> {};

TEST_P(TrayLookAheadCases, RefuseOnlyAMergeThatStrandsTheLevel) {
    const AheadCase& c = GetParam();
    const TrayRule rule{kLadder, c.stillNeeded, c.kind};
    std::vector<int32_t> unmade;
    const TrayAnswer answer = rule.JudgeAhead(c.tray, c.inPlay, &unmade);
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(unmade, c.unmade);
    // Whatever the look ahead says, the sum is the tray's.
    EXPECT_EQ(answer.sum, rule.Judge(c.tray).sum);
    if (c.outcome != TrayOutcome::Strands) {
        EXPECT_EQ(answer, rule.Judge(c.tray));
    }
}

constexpr auto kCollect = LevelType::GetCoins;
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayLookAheadCases,
    ::testing::Values(
        // Level 4: 10¢ and 20¢ from 5¢, 5¢, 10¢, 10¢. 5 + 10 + 5 makes the 20¢ and leaves a lone 10¢,
        // which is no merge.
        AheadCase{
            "level 4's 5, 10, 5", kCollect, {10, 20}, {5, 5, 10, 10}, {5, 10, 5}, TrayOutcome::Strands, {10}},
        AheadCase{"level 4's 5, 5", kCollect, {10, 20}, {5, 5, 10, 10}, {5, 5}, TrayOutcome::Merge, {}},
        AheadCase{"level 4's 10, 10", kCollect, {10, 20}, {5, 5, 10, 10}, {10, 10}, TrayOutcome::Merge, {}},
        // Level 9: 5¢ and 25¢ from 2¢, 2¢, 1¢, 20¢, 5¢. 20 + 2 + 2 + 1 leaves the 5¢ alone.
        AheadCase{"level 9's 20, 2, 2, 1",
                  kCollect,
                  {5, 25},
                  {2, 2, 1, 20, 5},
                  {20, 2, 2, 1},
                  TrayOutcome::Strands,
                  {5}},
        AheadCase{
            "level 9's 2, 2, 1", kCollect, {5, 25}, {2, 2, 1, 20, 5}, {2, 2, 1}, TrayOutcome::Merge, {}},
        // Each value alone could still be made, but not both: the reason names both.
        AheadCase{"two values out of reach together",
                  kCollect,
                  {10, 10, 20},
                  {5, 5, 5, 5, 10, 10},
                  {5, 5, 10},
                  TrayOutcome::Strands,
                  {10, 10}},
        // A coin made that drops back onto the field can strand a level too.
        AheadCase{
            "a made coin that drops back", kCollect, {25}, {20, 5, 5}, {5, 5}, TrayOutcome::Strands, {25}},
        // A level that could not be won before the merge is not stranded by it: the lost-level
        // judge ends it.
        AheadCase{"a level already lost", kCollect, {10}, {10, 1, 1}, {1, 1}, TrayOutcome::Merge, {}},
        AheadCase{"the last needed value", kCollect, {10}, {5, 5, 10}, {5, 5}, TrayOutcome::Merge, {}},
        AheadCase{
            "too high stays too high", kCollect, {10}, {10, 10, 5, 5}, {10, 10}, TrayOutcome::TooHigh, {}},
        AheadCase{"no coin of the sum", kCollect, {25}, {20, 5, 10}, {5, 10}, TrayOutcome::Nothing, {}},
        AheadCase{"timed: never refused", LevelType::Timed, {}, {5, 5}, {5, 5}, TrayOutcome::Merge, {}}));

// ---- Every order a player could try --------------------------------------------------------

// What is left of a collect level: the coins on the field and in the tray, and the values still
// needed, each sorted.
struct Table {
    std::vector<int32_t> field, tray, needed;
    bool operator<(const Table& o) const {
        return std::tie(field, tray, needed) < std::tie(o.field, o.tray, o.needed);
    }
    bool Won() const { return needed.empty(); }
};

void Insert(std::vector<int32_t>& values, int32_t v) {
    values.insert(std::upper_bound(values.begin(), values.end(), v), v);
}
void Erase(std::vector<int32_t>& values, int32_t v) {
    values.erase(std::find(values.begin(), values.end(), v));
}

// What the tray makes of its coins after they changed: a merge empties it, its coin flying to the
// stack or dropping back onto the field; anything else leaves the coins where they are (a refusal
// included: the player takes coins out again).
Table Settle(Table t, const std::vector<int32_t>& ladder) {
    const TrayRule rule{ladder, t.needed, LevelType::GetCoins};
    std::vector<int32_t> inPlay = t.field;
    inPlay.insert(inPlay.end(), t.tray.begin(), t.tray.end());
    const TrayAnswer answer = rule.JudgeAhead(t.tray, inPlay);
    if (answer.outcome != TrayOutcome::Merge) return t;
    t.tray.clear();
    if (answer.toStack)
        Erase(t.needed, answer.value);
    else
        Insert(t.field, answer.value);
    return t;
}

// Every table one move away: a coin of the field dropped into the tray, or one of the tray taken out.
std::vector<Table> Moves(const Table& t, const std::vector<int32_t>& ladder) {
    std::vector<Table> next;
    if (t.Won()) return next;
    for (std::size_t i = 0; i < t.field.size(); ++i) {
        if (i > 0 && t.field[i] == t.field[i - 1]) continue;
        Table n = t;
        Erase(n.field, t.field[i]);
        Insert(n.tray, t.field[i]);
        next.push_back(Settle(n, ladder));
    }
    for (std::size_t i = 0; i < t.tray.size(); ++i) {
        if (i > 0 && t.tray[i] == t.tray[i - 1]) continue;
        Table n = t;
        Erase(n.tray, t.tray[i]);
        Insert(n.field, t.tray[i]);
        next.push_back(Settle(n, ladder));
    }
    return next;
}

std::string Describe(const Table& t) {
    auto list = [](const std::vector<int32_t>& v) {
        std::string s;
        for (int32_t x : v)
            s += (s.empty() ? "" : ",") + std::to_string(x);
        return "{" + s + "}";
    };
    return "field " + list(t.field) + " tray " + list(t.tray) + " needed " + list(t.needed);
}

// Beyond this many tables a level is played by random orders instead.
constexpr std::size_t kMaxTables = 300'000;

class ShippedCollectLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Configuration::LoadAll(Configuration::DefaultFolder()); }
    static std::vector<int32_t> Ladder() {
        std::vector<int32_t> ladder;
        // Every theme carries the same ladder of values.
        for (const CoinDescription& c :
             AssetsConfiguration::instance()->ColorThemes.front()->CoinDescriptions)
            ladder.push_back(c.Value);
        return ladder;
    }
    static Table Start(const LevelSO& level) {
        Table t{level.CoinValuesOnLvl, {}, level.CoinValuesToGet};
        std::sort(t.field.begin(), t.field.end());
        std::sort(t.needed.begin(), t.needed.end());
        return t;
    }
};

// The level's tables reachable by drops and take-outs, with the tables each is reached from; none
// when there are more than kMaxTables.
struct Graph {
    std::vector<Table> tables;
    std::vector<std::vector<std::size_t>> from;
};
std::optional<Graph> Walk(const Table& start, const std::vector<int32_t>& ladder) {
    Graph g{{start}, {{}}};
    std::map<Table, std::size_t> id{{start, 0}};
    for (std::size_t i = 0; i < g.tables.size(); ++i) {
        for (const Table& n : Moves(g.tables[i], ladder)) {
            auto [it, added] = id.emplace(n, g.tables.size());
            if (added) {
                if (g.tables.size() == kMaxTables) return std::nullopt;
                g.tables.push_back(n);
                g.from.emplace_back();
            }
            g.from[it->second].push_back(i);
        }
    }
    return g;
}

// Every table a player can reach, and from each of them a win is still reachable: the whole graph
// of the level's tables, walked forward from the start and then back from its wins. Where the tables
// are too many, a few hundred seeded random plays (mostly drops, a take-out now and then), each
// table judged by the planner.
TEST_F(ShippedCollectLevels, NoOrderOfDropsReachesATableThatCannotBeWon) {
    const std::vector<int32_t> ladder = Ladder();
    int walked = 0, sampled = 0;
    for (const auto& level : LevelsConfiguration::instance()->AllLevels) {
        if (level->Type != LevelType::GetCoins) continue;
        const Table start = Start(*level);
        if (const std::optional<Graph> g = Walk(start, ladder)) {
            ++walked;
            std::vector<bool> canWin(g->tables.size(), false);
            std::vector<std::size_t> todo;
            for (std::size_t i = 0; i < g->tables.size(); ++i)
                if (g->tables[i].Won()) {
                    canWin[i] = true;
                    todo.push_back(i);
                }
            ASSERT_FALSE(todo.empty()) << level->name << " is never won";
            while (!todo.empty()) {
                const std::size_t i = todo.back();
                todo.pop_back();
                for (std::size_t f : g->from[i])
                    if (!canWin[f]) {
                        canWin[f] = true;
                        todo.push_back(f);
                    }
            }
            for (std::size_t i = 0; i < g->tables.size(); ++i)
                ASSERT_TRUE(canWin[i])
                    << level->name << ": " << Describe(g->tables[i]) << " can no longer be won";
            continue;
        }
        ++sampled;
        std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(level->name)));
        for (int play = 0; play < 300; ++play) {
            Table t = start;
            for (int move = 0; move < 200 && !t.Won(); ++move) {
                std::vector<int32_t> inPlay = t.field;
                inPlay.insert(inPlay.end(), t.tray.begin(), t.tray.end());
                ASSERT_NE(CanStillMake(t.needed, inPlay, ladder), Reach::No)
                    << level->name << " play " << play << ": " << Describe(t) << " can no longer be won";
                const std::vector<Table> next = Moves(t, ladder);
                ASSERT_FALSE(next.empty());
                // Moves lists the drops (one per value on the field) before the take-outs.
                std::vector<int32_t> values = t.field;
                values.erase(std::unique(values.begin(), values.end()), values.end());
                const std::size_t drops = values.size();
                const bool takeOut = drops == 0 || std::uniform_int_distribution<int>(0, 3)(random) == 0;
                const std::size_t last = takeOut ? next.size() - 1 : drops - 1;
                t = next[std::uniform_int_distribution<std::size_t>(0, last)(random)];
            }
        }
    }
    EXPECT_GT(walked, 0);
    RecordProperty("walked", walked);
    RecordProperty("sampled", sampled);
}

} // namespace
