// The level checker: broken levels are named with their fault, winnable ones get a merge plan that
// the tray's rule accepts coin by coin.
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "app/LevelChecker.h"
#include "flow/AssetsConfiguration.h"
#include "flow/Configuration.h"
#include "flow/LevelsConfiguration.h"

using namespace breakbank;

namespace {

// Feeds small hand-made levels to the level checker and compares its verdict, its reason text and
// its merge plan with values worked out by hand. Single levels go through CheckLevel; the later
// tests go through CheckLevels, whose printed report and return value are compared, first with
// levels built here and then with a folder of authored files. The ladder is the set of coin values
// a sum may land on, so the expected results depend on it: a new value here can make a broken case
// winnable.
const std::vector<int32_t> kLadder = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500};
// Both themes share one ladder, so a missing value is missing in both; the expected reasons name
// Classic, the first.
const std::vector<ThemeData> kThemes = {{"Classic", kLadder}, {"Night", kLadder}};

// Fills LevelData by position: name, type, values to make, time, hidden coins. A collect level
// gets time 0, and Timed below leaves the values to make empty.
LevelData Collect(std::vector<int32_t> get, std::vector<int32_t> hidden) {
    return {"Test", LevelType::GetCoins, std::move(get), 0, std::move(hidden)};
}
LevelData Timed(float seconds, std::vector<int32_t> hidden) {
    return {"Test", LevelType::Timed, {}, seconds, std::move(hidden)};
}

// The reason is a fragment that the checker's text must contain, not the whole text, so a case may
// quote just the part that matters.
struct BrokenCase {
    const char* what;
    LevelData level;
    const char* reason;
};

// GoogleTest finds this overload by argument type and prints the case's short name as the
// parameter instead of its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.what;
}

class BrokenLevelTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevelTest, IsNamedWithItsFault) {
    const BrokenCase& c = GetParam();
    const LevelCheck check = CheckLevel(c.level, kThemes);
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << check.reason;
    EXPECT_TRUE(check.plan.merges.empty());
}

// The numbers are picked so that the intended fault shows. With 10, 10 and 25 the sums are 20, 35
// and 45; only 20 is on the ladder, and it is below the 25 already held. For 25 out of 10, 10, 2,
// 2, 2 the total of 26 is enough, but even coins never make an odd sum. In the overlap case the
// total is 51 for a needed 50, yet both ways to 25, 20+5 and 10+10+5, use the only 5.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLevelTest,
    ::testing::Values(
        BrokenCase{"unknown hidden value", Collect({10}, {5, 3, 2}),
                   "hidden coin value 3 has no coin in theme Classic"},
        BrokenCase{"unknown needed value", Collect({15}, {10, 5}),
                   "needed value 15 has no coin in theme Classic"},
        BrokenCase{"empty collect level", Collect({}, {5, 5}),
                   "a collect level needs at least one value to make"},
        BrokenCase{"timed with one coin", Timed(20, {50}),
                   "a timed level needs at least two coins, it hides 1"},
        BrokenCase{"timed with no time", Timed(0, {5, 5}), "a timed level needs a time above 0 seconds"},
        BrokenCase{"timed with nothing to merge", Timed(20, {1, 2, 50}), "nothing can be merged"},
        BrokenCase{"timed whose merges make no more than it hides", Timed(20, {10, 10, 25}),
                   "merging does not pay: the best coin the merges can make is 20, the bank already "
                   "holds a coin of 25"},
        BrokenCase{"sum too small", Collect({50}, {20, 20}), "add up to 50, the hidden coins only to 40"},
        BrokenCase{"no group adds up", Collect({25}, {10, 10, 2, 2, 2}), "needed value 25 cannot be made"},
        // A coin of the needed value lying in the bank does not count: it must come out of a merge.
        BrokenCase{"needed coin hidden as it is", Collect({10}, {10, 1}), "needed value 10 cannot be made"},
        BrokenCase{"groups overlap", Collect({25, 25}, {20, 5, 10, 10, 2, 2, 2}),
                   "cannot all be made from separate groups of the hidden coins"}));

// One level with three faults at once: 7 is not on the ladder, there is a single coin, and the
// time is negative. All three must be in the one reason, so the checker may not stop at the first.
TEST(LevelChecker, ReportsEveryFaultOfALevel) {
    const LevelCheck check = CheckLevel(Timed(-1, {7}), kThemes);
    EXPECT_NE(check.reason.find("hidden coin value 7"), std::string::npos);
    EXPECT_NE(check.reason.find("at least two coins"), std::string::npos);
    EXPECT_NE(check.reason.find("time above 0"), std::string::npos);
    // 5+5 makes the needed 10, so only the empty theme list can fail this level.
    EXPECT_FALSE(CheckLevel(Collect({10}, {5, 5}), {}).ok);
}

// Forty coins: many values from one pile, a pile that just suffices, one that cannot serve twice.
TEST(PlanLevel, DecidesBigLevelsWithoutGivingUp) {
    // Five coins of each of eight values: 40 coins, and 5 × 213 = 1065 in total.
    std::vector<int32_t> mixed;
    for (int32_t v : {1, 2, 5, 10, 20, 25, 50, 100})
        for (int i = 0; i < 5; ++i)
            mixed.push_back(v);
    const int64_t total = std::accumulate(mixed.begin(), mixed.end(), int64_t{0});
    ASSERT_EQ(total, 1065);

    // The needed values add up to 1060, which leaves just 5 of the 1065 unused.
    const LevelData winnable = Collect({500, 200, 200, 100, 50, 10}, mixed);
    const LevelCheck won = CheckLevel(winnable, kThemes);
    EXPECT_TRUE(won.ok) << won.reason;

    // Every coin but 3¢ worth goes into a group.
    const LevelData tight = Collect({500, 500, 50, 10, 2}, mixed);
    const LevelCheck check = CheckLevel(tight, kThemes);
    EXPECT_TRUE(check.ok) << check.reason;

    // Each 5 alone can be made, but only one coin of 1 makes an odd sum: two cannot.
    std::vector<int32_t> twos(39, 2);
    // The pile is worth 79, well above the 10 needed, so comparing totals cannot refuse this
    // level; the checker has to find that the groups clash.
    twos.push_back(1);
    const LevelCheck none = CheckLevel(Collect({5, 5}, twos), kThemes);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.reason.find("cannot all be made from separate groups"), std::string::npos) << none.reason;

    const LevelData timed = Timed(60, mixed);
    const LevelCheck bestTimed = CheckLevel(timed, kThemes);
    ASSERT_TRUE(bestTimed.ok) << bestTimed.reason;
    // 500 is the top of the ladder and the pile can reach it, for example with its five coins of
    // 100.
    EXPECT_EQ(bestTimed.plan.reward, 500);
}

TEST(CheckLevels, WritesALinePerLevelAndFailsWhenOneDoes) {
    std::ostringstream out;
    // The first level passes and the second fails, which shows that one failure sets the result to
    // 1 while each level still gets its line.
    const int result = CheckLevels({Collect({10}, {5, 5}), Timed(20, {1})}, kThemes, out);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.str(), "Level 1 (Test): OK, 1 merge, pays 10\n"
                         "Level 2 (Test): FAIL: a timed level needs at least two coins, it hides 1\n"
                         "2 levels checked: 1 failed\n");
    std::ostringstream timed;
    // All six coins add up to 20. Laid as 5, 2, 1, 5, 5, 2 the running sums are 7, 8, 13, 18 and
    // 20, so no other coin value is met on the way and one merge is enough. The idle pay of 5 is
    // the largest hidden coin.
    EXPECT_EQ(CheckLevels({Timed(12.5f, {1, 2, 2, 5, 5, 5})}, kThemes, timed), 0);
    EXPECT_EQ(timed.str(), "Level 1 (Test): OK, timed 12.5 s, best coin 20 after 1 merge, idle pays 5\n"
                           "1 levels checked: all winnable\n");
    std::ostringstream good;
    // Four coins of 5 cannot reach 20 without passing 10, which is itself a coin value. Hence two
    // merges: 5+5 makes 10, then 10+5+5 makes 20.
    EXPECT_EQ(CheckLevels({Collect({20}, {5, 5, 5, 5})}, kThemes, good), 0);
    EXPECT_EQ(good.str(), "Level 1 (Test): OK, 2 merges, pays 20\n1 levels checked: all winnable\n");
}

// The same faults as authored files, read through the configuration assets.
TEST(CheckLevels, NamesTheBrokenLevelsOfAConfigurationFolder) {
    // The folder is a shared setting that decides which files the two configuration instances
    // below are read from, so it must be set before they are fetched.
    Configuration::SetFolder(BREAKBANK_TEST_DATA "/levels/broken");
    const auto levels = LevelsConfiguration::instance();
    const auto assets = AssetsConfiguration::instance();
    ASSERT_TRUE(levels && assets);
    std::ostringstream out;
    const int result = CheckLevels(*levels, *assets, out);
    // Put back before the report is examined, because the ASSERT on the line count leaves the test
    // early when it fails.
    Configuration::SetFolder(Configuration::DefaultFolder());

    EXPECT_EQ(result, 1);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Five levels and the summary line. The check must stop the test, since the lines are indexed
    // up to 5 below.
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_EQ(lines[0], "Level 1 (Fine): OK, 1 merge, pays 10");
    EXPECT_EQ(lines[1], "Level 2 (UnknownValue): FAIL: hidden coin value 3 has no coin in theme Copper");
    // rfind with position 0 matches only at the start, so the reason may go on after this text.
    EXPECT_EQ(lines[2].rfind("Level 3 (CannotForm): FAIL: needed value 25 cannot be made", 0), 0u)
        << lines[2];
    EXPECT_EQ(lines[3], "Level 4 (LonelyTimed): FAIL: a timed level needs at least two coins, it hides 1");
    // Only the theme without a 3¢ coin leaves the three coins nothing to merge into.
    EXPECT_EQ(lines[4], "Level 5 (DecoyTimed): FAIL: no two or more of the hidden coins add up to a coin "
                        "value: nothing can be merged (theme Copper)");
    EXPECT_EQ(lines[5], "5 levels checked: 4 failed");
}

} // namespace
