// The merge planner and the replay of its plans by the tray's rule: the merges that win a level,
// whether what is left can still make what a level needs, and the faults of plans that break the rule.
#include <gtest/gtest.h>

#include "gameplay/MergePlanner.h"
#include "gameplay/MergeReplay.h"

namespace {

const std::vector<int32_t> kLadder = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500};

MergePuzzle Collect(std::vector<int32_t> needed, std::vector<int32_t> coins) {
    return {LevelType::GetCoins, std::move(needed), std::move(coins)};
}
MergePuzzle Timed(std::vector<int32_t> coins) {
    return {LevelType::Timed, {}, std::move(coins)};
}

// Plans that break the tray's rule, and what the replay says about them.
TEST(ReplayPlan, FollowsTheTrayCoinByCoin) {
    const MergePuzzle level = Collect({20}, {5, 5, 10});
    struct Case {
        MergePlan plan;
        const char* fault;
    };
    const Case cases[] = {
        {{{{{10, 5, 5}, 20, true}}, 20}, ""},
        // 5 and 5 lying together already make 10.
        {{{{{5, 5, 10}, 20, true}}, 20}, "merge 1: the first 2 coins already merge into 10"},
        {{{{{5, 5}, 10, false}, {{10, 10}, 20, true}}, 20}, ""},
        {{{{{10, 10}, 20, true}}, 20}, "merge 1: no coin of 10 on the field"},
        {{{{{10, 5}, 15, false}}, 20}, "merge 1: the coins add up to 15, no coin value"},
        {{{{{10}, 10, false}}, 20}, "merge 1: a merge takes two or more coins"},
        {{{{{5, 5}, 10, true}}, 20}, "merge 1: 10 is not needed"},
        {{{{{5, 5}, 10, false}}, 20}, "still needed at the end: 20"},
        {{{{{10, 5, 5}, 20, true}}, 25}, "the plan pays 20, not 25"},
        {{{{{10, 5, 5}, 20, true}, {{5, 5}, 10, false}}, 20}, "merge 2: the level has already been won"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayPlan(level, kLadder, c.plan), c.fault);

    // Above every value still needed the tray refuses, and shows its X instead.
    EXPECT_EQ(ReplayPlan(Collect({10}, {10, 10, 5, 5}), kLadder, {{{{10, 10}, 20, false}}, 10}),
              "merge 1: the tray refuses 20: higher than every value still needed");
    // A made coin of a needed value flies to the stack whether the plan wants it or not.
    EXPECT_EQ(ReplayPlan(Collect({10, 20}, {5, 5, 10}), kLadder, {{{{5, 5}, 10, false}}, 30}),
              "merge 1: 10 is needed: it would fly to the stack");
    // A timed level pays the most valuable coin on the field at the end.
    EXPECT_EQ(ReplayPlan(Timed({5, 5, 500}), kLadder, {{{{5, 5}, 10, false}}, 500}), "");
}

struct PlanCase {
    const char* what;
    MergePuzzle level;
    std::vector<MergeStep> merges;
    int32_t reward;
};

void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << c.what;
}

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, WinsWithTheseMerges) {
    const PlanCase& c = GetParam();
    const auto plan = PlanLevel(c.level, kLadder);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->merges, c.merges);
    EXPECT_EQ(plan->reward, c.reward);
    EXPECT_EQ(ReplayPlan(c.level, kLadder, *plan), "");
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PlanTest,
    ::testing::Values(
        PlanCase{"two coins", Collect({10}, {5, 5}), {{{5, 5}, 10, true}}, 10},
        // 2 and 2 would make 4, no coin: one merge of three.
        PlanCase{"three coins", Collect({5}, {2, 2, 1}), {{{2, 2, 1}, 5, true}}, 5},
        // Whichever 5 goes second makes 10 at once: a merge on the way is unavoidable.
        PlanCase{"two merges in a row",
                 Collect({20}, {5, 5, 5, 5}),
                 {{{5, 5}, 10, false}, {{10, 5, 5}, 20, true}},
                 20},
        // The decoy stays on the field.
        PlanCase{"decoy", Collect({10}, {5, 5, 2}), {{{5, 5}, 10, true}}, 10},
        // The smaller needed value first, so that 10 is not needed any more when the 5s are merged.
        PlanCase{"smaller value first",
                 Collect({20, 10}, {5, 5, 5, 5, 10}),
                 {{{5, 5}, 10, true}, {{10, 5, 5}, 20, true}},
                 30},
        // 53 in all: 50 is the most valuable coin within reach.
        PlanCase{
            "timed: the best coin", Timed({1, 2, 5, 5, 10, 10, 20}), {{{20, 10, 10, 5, 5}, 50, false}}, 50},
        PlanCase{"timed: a hidden coin is the best", Timed({1, 1, 500}), {{{1, 1}, 2, false}}, 500}));

TEST(PlanLevel, KeepsEachMergeToATrayful) {
    const MergePuzzle level = Collect({200}, std::vector<int32_t>(40, 5));
    const auto plan = PlanLevel(level, kLadder);
    ASSERT_TRUE(plan.has_value());
    for (const MergeStep& step : plan->merges)
        EXPECT_LE(step.coins.size(), 6u);
    EXPECT_EQ(ReplayPlan(level, kLadder, *plan), "");
}

struct ReachCase {
    const char* what;
    std::vector<int32_t> needed;
    std::vector<int32_t> coins;
    Reach reach;
};

void PrintTo(const ReachCase& c, std::ostream* out) {
    *out << c.what;
}

class CanStillMakeTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(CanStillMakeTest, Answers) {
    const ReachCase& c = GetParam();
    EXPECT_EQ(CanStillMake(c.needed, c.coins, kLadder), c.reach);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanStillMakeTest,
    ::testing::Values(
        ReachCase{"nothing needed", {}, {}, Reach::Yes},
        ReachCase{"two coins make it", {10}, {5, 5}, Reach::Yes},
        // The fourth level played wrong: 10, 5 and 5 went into 20 first, and one 10 cannot make 10.
        ReachCase{"a lone coin of the value", {10}, {10}, Reach::No},
        ReachCase{"a lone coin among others that cannot help", {10}, {10, 1}, Reach::No},
        ReachCase{"too little left", {50}, {20, 20}, Reach::No},
        ReachCase{"no group adds up", {25}, {10, 10, 2, 2, 2}, Reach::No},
        ReachCase{"groups would overlap", {25, 25}, {20, 5, 10, 10, 2, 2, 2}, Reach::No},
        ReachCase{"separate groups", {10, 20}, {5, 5, 10, 10}, Reach::Yes},
        ReachCase{"a needed value no coin has", {15}, {10, 5}, Reach::No},
        ReachCase{"a coin of no coin type", {10}, {7, 3}, Reach::Undecided}));

TEST(CanStillMake, GivesUpUndecidedWhenItsBudgetRunsOut) {
    // Each 5 alone can be made from the twos and the one 1, but only one odd sum exists: proving
    // that takes more than a handful of steps.
    std::vector<int32_t> twos(39, 2);
    twos.push_back(1);
    EXPECT_EQ(CanStillMake({5, 5}, twos, kLadder, 10), Reach::Undecided);
    EXPECT_EQ(CanStillMake({5, 5}, twos, kLadder), Reach::No);
}

} // namespace
