// The bot plays the shipped levels in order through the real pointer path and the real physics;
// what a player would see is checked on the way: the state, the wallet, its label and the save file.
#include <gtest/gtest.h>

#include <numeric>

#include "app/AutoplayBot.h"
#include "flow/LevelsConfiguration.h"
#include "flow/PlayerProgressHelper.h"
#include "interface/GUIGameplayPanel.h"
#include "support/LevelFixture.h"

namespace {

class AutoplayTest : public LevelFixture {
protected:
    // Values of every coin in play, in a merge under way and on the stack.
    int32_t ValueInPlay() {
        int32_t sum = CoinMerger::instance().ValueInMerge();
        for (Coin* c : CoinsInPlay())
            sum += c->Value;
        return sum;
    }
};

TEST_F(AutoplayTest, TheBotWinsEveryShippedLevelInOrderNoneIsCalledLostAndNoValueIsEverLost) {
    const auto& levels = LevelsConfiguration::instance()->AllLevels;
    const int count = static_cast<int>(levels.size());
    ASSERT_GE(count, 30);
    StartGame();
    auto& bot = runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    bot.levelsToPlay = count;

    GameManager& game = GameManager::instance();
    LevelManager& level = LevelManager::instance();
    int32_t wallet = game.Progress.coins;
    int wins = 0;
    GameState last = game.GameState();
    const long maxFrames = 60L * 60 * 60; // an hour of game time at most
    long frame = 0;
    for (; frame < maxFrames && !runtime->quitRequested(); ++frame) {
        Frames(1);
        const GameState now = game.GameState();
        // A table the player is still winning is never judged lost.
        ASSERT_NE(now, GameState::GameOverLose) << "level " << game.Progress.GUILevel() << " frame " << frame;
        if (level.CurrentLevel() && level.IsPiggyBankDestroyed && !level.LevelEnded() &&
            now == GameState::Gameplay) {
            ASSERT_EQ(ValueInPlay(), level.CurrentLevel()->Sum())
                << "level " << game.Progress.Level << " frame " << frame;
        }
        if (now == GameState::GameOverWin && last != GameState::GameOverWin) {
            const LevelSO& won = *levels[static_cast<std::size_t>(wins)];
            ASSERT_EQ(level.CurrentLevel().get(), &won) << "levels are played in order";
            int32_t reward = won.Type == LevelType::GetCoins
                                 ? std::accumulate(won.CoinValuesToGet.begin(), won.CoinValuesToGet.end(), 0)
                                 : level.CoinsAddedThisLevel;
            if (won.Type == LevelType::Timed) {
                EXPECT_GT(reward, 0);
            }
            EXPECT_EQ(game.Progress.coins, wallet + reward) << "level " << wins + 1;
            wallet = game.Progress.coins;
            ++wins;
            EXPECT_EQ(game.Progress.Level, wins);
        }
        last = now;
    }
    EXPECT_EQ(wins, count) << "after " << frame << " frames";
    EXPECT_EQ(bot.levelsFinished(), count);
    EXPECT_EQ(bot.levelsLost(), 0);
    runtime->Quit();
    PlayerProgress saved = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(saved.Level, count);
    EXPECT_EQ(saved.coins, wallet);
}

} // namespace

namespace {

TEST_F(AutoplayTest, AfterALossTheBotLogsItPressesRetryAndPlaysTheLevelAgain) {
    // A table that cannot win (a lone 10¢ for a needed 10¢) in place of the first level.
    Play(LevelType::GetCoins, {10}, {10}, 30, true);
    auto& bot = runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    bot.levelsToPlay = 1;
    GameManager& game = GameManager::instance();
    for (int f = 0; f < 60 * 60 && !runtime->quitRequested(); ++f)
        Frames(1);
    EXPECT_EQ(bot.levelsLost(), 1);
    bool loggedLoss = false;
    for (const std::string& line : host::LogHistory())
        loggedLoss = loggedLoss || line.rfind("autoplay: level 1 GetCoins GameOverLose in ", 0) == 0;
    EXPECT_TRUE(loggedLoss);
    // Retry loads the level the progress points to, the shipped first one, and the bot wins it.
    EXPECT_EQ(bot.levelsFinished(), 1);
    EXPECT_EQ(game.GameState(), GameState::GameOverWin);
    EXPECT_EQ(game.Progress.Level, 1);
}

} // namespace

namespace {

TEST_F(AutoplayTest, ACoinAtTheTraysEdgeIsTakenOutBeforeTheBotsMerge) {
    // A 20¢ whose middle lies just outside the tray still lies in it for the tray: the bot's 5¢ and
    // 5¢ would sum with it to 30 and never make the 10¢.
    Play(LevelType::GetCoins, {5, 5}, {10}, 30, true);
    const host::Bounds tray = CoinMerger::instance().TrayTrigger->bounds();
    Coin& edge = Spawn(20, host::Vector3(tray.center.x + tray.extents.x + 0.2f, 0.1f, tray.center.z));
    auto& bot = runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    bot.levelsToPlay = 1;
    Seconds(1);
    ASSERT_FALSE(tray.Contains(edge.transform().position()));
    EXPECT_EQ(CoinMerger::instance().TrayText->text, "20") << "the tray counts the coin at its edge";
    for (int f = 0; f < 60 * 60 && !runtime->quitRequested(); ++f)
        Frames(1);
    EXPECT_EQ(bot.levelsFinished(), 1);
    EXPECT_EQ(bot.levelsLost(), 0);
    EXPECT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);
}

} // namespace
