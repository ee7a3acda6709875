// The shipped levels: all winnable in every theme, short, and in the teaching order of the design.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/LevelChecker.h"
#include "flow/AssetsConfiguration.h"
#include "flow/Configuration.h"
#include "flow/LevelsConfiguration.h"

using namespace breakbank;

namespace {

class ShippedLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The game's own start-up check of the folder.
        Configuration::LoadAll(Configuration::DefaultFolder());
    }
    static std::vector<LevelData> Levels() {
        std::vector<LevelData> out;
        for (const auto& level : LevelsConfiguration::instance()->AllLevels)
            out.push_back(ToLevelData(*level));
        return out;
    }
    static std::vector<ThemeData> Themes() {
        std::vector<ThemeData> out;
        for (const auto& theme : AssetsConfiguration::instance()->ColorThemes)
            out.push_back(ToThemeData(*theme));
        return out;
    }
    static MergePlan PlanOf(const LevelData& level) {
        const LevelCheck check = CheckLevel(level, Themes());
        EXPECT_TRUE(check.ok) << level.name << ": " << check.reason;
        return check.plan;
    }
};

TEST_F(ShippedLevels, AreAllWinnable) {
    std::ostringstream out;
    EXPECT_EQ(CheckLevels(*LevelsConfiguration::instance(), *AssetsConfiguration::instance(), out), 0)
        << out.str();
    EXPECT_GE(Levels().size(), 30u);
}

// The first levels teach one idea each, in this order.
TEST_F(ShippedLevels, FirstLevelsTeachOneIdeaEach) {
    const auto levels = Levels();
    ASSERT_GE(levels.size(), 7u);
    const std::vector<int32_t> ladder = Themes().front().coinValues;
    auto isCoin = [&](int64_t v) { return std::find(ladder.begin(), ladder.end(), v) != ladder.end(); };

    // 1: one merge of two coins, nothing else in the bank.
    const MergePlan first = PlanOf(levels[0]);
    ASSERT_EQ(first.merges.size(), 1u);
    EXPECT_EQ(first.merges[0].coins.size(), 2u);
    EXPECT_EQ(levels[0].coinValuesOnLvl.size(), 2u);

    // 2: one merge of three.
    const MergePlan second = PlanOf(levels[1]);
    ASSERT_EQ(second.merges.size(), 1u);
    EXPECT_EQ(second.merges[0].coins.size(), 3u);

    // 3: the needed value takes two merges in a row: the first coin made goes back to the field.
    const MergePlan third = PlanOf(levels[2]);
    EXPECT_EQ(levels[2].coinValuesToGet.size(), 1u);
    ASSERT_GE(third.merges.size(), 2u);
    EXPECT_FALSE(third.merges[0].toStack);

    // 4: two needed values.
    EXPECT_EQ(levels[3].coinValuesToGet.size(), 2u);

    // 5: a decoy: a coin that the win leaves out.
    const MergePlan fifth = PlanOf(levels[4]);
    EXPECT_EQ(levels[4].coinValuesToGet.size(), 1u);
    ASSERT_EQ(fifth.merges.size(), 1u);
    EXPECT_LT(fifth.merges[0].coins.size(), levels[4].coinValuesOnLvl.size());

    // 6: the first timed level.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(levels[i].type, LevelType::GetCoins) << i;
    EXPECT_EQ(levels[5].type, LevelType::Timed);

    // 7: two of the coins make a coin above the one value needed: the tray shows its X.
    const LevelData& seventh = levels[6];
    ASSERT_EQ(seventh.type, LevelType::GetCoins);
    const int32_t needed = *std::max_element(seventh.coinValuesToGet.begin(), seventh.coinValuesToGet.end());
    bool tooHigh = false;
    for (std::size_t a = 0; a < seventh.coinValuesOnLvl.size(); ++a)
        for (std::size_t b = a + 1; b < seventh.coinValuesOnLvl.size(); ++b) {
            const int64_t sum = int64_t{seventh.coinValuesOnLvl[a]} + seventh.coinValuesOnLvl[b];
            tooHigh = tooHigh || (isCoin(sum) && sum > needed);
        }
    EXPECT_TRUE(tooHigh);
    PlanOf(seventh);

    // The cycle after the last level skips the teaching levels.
    const int32_t repeat = LevelsConfiguration::instance()->LevelRepeatStartIndex;
    EXPECT_GE(repeat, 7);
    EXPECT_LT(repeat, static_cast<int32_t>(levels.size()));
}

TEST_F(ShippedLevels, GrowInDifficultyAndStayShort) {
    const auto levels = Levels();
    std::size_t lastTimed = 0;
    double lastSecondsPerCoin = 1e9;
    std::size_t timedCount = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].name);
        const LevelData& level = levels[i];
        EXPECT_LE(level.coinValuesOnLvl.size(), 40u);
        const MergePlan plan = PlanOf(level);
        if (level.type == LevelType::Timed) {
            ++timedCount;
            EXPECT_GE(level.timeInSeconds, 20);
            EXPECT_LE(level.timeInSeconds, 60);
            // Now and then, never twice in a row; and the clock grows tighter for the coins given.
            if (timedCount > 1) {
                EXPECT_GE(i - lastTimed, 3u);
            }
            lastTimed = i;
            // Small coins only: idling pays little, and each merge raises the best coin.
            EXPECT_LE(BestHiddenCoin(level), 10);
            EXPECT_GE(BestCoinMade(plan), 2 * BestHiddenCoin(level));
            const double secondsPerCoin = level.timeInSeconds / level.coinValuesOnLvl.size();
            EXPECT_LE(secondsPerCoin, lastSecondsPerCoin);
            lastSecondsPerCoin = secondsPerCoin;
        } else {
            // A collect level's way to the win stays a handful of merges and drags.
            std::size_t drags = 0;
            for (const MergeStep& step : plan.merges)
                drags += step.coins.size();
            EXPECT_LE(plan.merges.size(), 8u);
            EXPECT_LE(drags, 24u);
        }
    }
    EXPECT_GE(timedCount, 5u);

    // The last ten levels ask for more than the ten after the teaching ones.
    auto mean = [&](std::size_t from, auto measure) {
        double total = 0;
        for (std::size_t i = from; i < from + 10; ++i)
            total += measure(levels[i]);
        return total / 10;
    };
    auto coins = [](const LevelData& l) { return static_cast<double>(l.coinValuesOnLvl.size()); };
    auto values = [](const LevelData& l) { return static_cast<double>(l.coinValuesToGet.size()); };
    ASSERT_GE(levels.size(), 27u);
    EXPECT_GT(mean(levels.size() - 10, coins), mean(7, coins));
    EXPECT_GT(mean(levels.size() - 10, values), mean(7, values));
}

} // namespace
