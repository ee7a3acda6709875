// The tray's rule on values: what a trayful of coins comes to, for collect and timed levels.
#include <gtest/gtest.h>

#include <limits>

#include "gameplay/TrayRule.h"

namespace {

const std::vector<int32_t> kLadder = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500};
constexpr auto kCollect = LevelType::GetCoins;
constexpr auto kTimed = LevelType::Timed;
constexpr auto kNothing = TrayOutcome::Nothing;
constexpr auto kTooHigh = TrayOutcome::TooHigh;
constexpr auto kMerge = TrayOutcome::Merge;

struct TrayCase {
    const char* what;
    LevelType kind;
    std::vector<int32_t> stillNeeded;
    std::vector<int32_t> tray;
    TrayAnswer answer;
};

void PrintTo(const TrayCase& c, std::ostream* out) {
    *out << c.what;
}

class TrayRuleTest : public ::testing::TestWithParam<TrayCase> {};

TEST_P(TrayRuleTest, AnswersWhatTheTrayDoes) {
    const TrayCase& c = GetParam();
    const TrayRule rule{kLadder, c.stillNeeded, c.kind};
    EXPECT_EQ(rule.Judge(c.tray), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayRuleTest,
    ::testing::Values(
        TrayCase{"an empty tray", kCollect, {10}, {}, {kNothing, 0}},
        TrayCase{"one coin shows its value", kCollect, {10}, {5}, {kNothing, 5}},
        // A coin of a needed value lying alone does not count: it must come out of a merge.
        TrayCase{"one coin of a needed value", kCollect, {10}, {10}, {kNothing, 10}},
        TrayCase{"no coin of the sum", kCollect, {50}, {5, 10}, {kNothing, 15}},
        TrayCase{"a needed value flies to the stack", kCollect, {10, 20}, {5, 5}, {kMerge, 10, 10, true}},
        TrayCase{"three coins together", kCollect, {50}, {5, 5, 10}, {kMerge, 20, 20, false}},
        TrayCase{"not needed but not too high drops back", kCollect, {5, 10}, {1, 1}, {kMerge, 2, 2, false}},
        TrayCase{"equal to the highest value needed", kCollect, {5, 20}, {10, 10}, {kMerge, 20, 20, true}},
        TrayCase{"above every value needed", kCollect, {5, 10}, {10, 10}, {kTooHigh, 20}},
        TrayCase{"nothing needed any more", kCollect, {}, {1, 1}, {kTooHigh, 2}},
        TrayCase{"too high needs a coin value", kCollect, {5}, {10, 5}, {kNothing, 15}},
        TrayCase{"duplicates of a needed value", kCollect, {10, 10}, {5, 5}, {kMerge, 10, 10, true}},
        TrayCase{"timed: never too high", kTimed, {}, {200, 200, 100}, {kMerge, 500, 500, false}},
        TrayCase{"timed: never to the stack", kTimed, {10}, {5, 5}, {kMerge, 10, 10, false}},
        TrayCase{"timed: one coin", kTimed, {}, {500}, {kNothing, 500}},
        // Two of the largest coins a value can hold add up past 32 bits: no coin of that value.
        TrayCase{"a sum past 32 bits",
                 kCollect,
                 {10},
                 {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
                 {kNothing, int64_t{std::numeric_limits<int32_t>::max()} * 2}}));

TEST(TrayRule, ASumTheThemeHasNoCoinForIsOnlyShownEvenAboveWhatIsNeeded) {
    // A theme without 20: 10 and 10 are only a sum, whatever is needed.
    const TrayRule rule{{1, 5, 10, 50}, {5}, LevelType::GetCoins};
    EXPECT_EQ(rule.Judge(std::vector<int32_t>{10, 10}), (TrayAnswer{TrayOutcome::Nothing, 20}));
    EXPECT_EQ(rule.Judge(std::vector<int32_t>{5, 5}), (TrayAnswer{TrayOutcome::TooHigh, 10}));
}

} // namespace
