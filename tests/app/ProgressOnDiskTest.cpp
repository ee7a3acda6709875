// What the save file holds while the bot plays with the real physics: every win is on the disk
// as soon as the win screen comes, and the counters stop at their limits instead of wrapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/AutoplayBot.h"
#include "flow/Encryptor.h"
#include "flow/GameManager.h"
#include "flow/PlayerProgressHelper.h"
#include "gameplay/LevelManager.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/GuiMenuPanel.h"
#include "support/GameFixture.h"

namespace {

class ProgressOnDiskTest : public GameFixture {
protected:
    // The record in the file now, read the way the next start would decode it.
    PlayerProgress OnDisk() {
        std::ifstream in(dataDir / "zqpp", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        PlayerProgress progress;
        EXPECT_TRUE(PlayerProgressHelper::FromJson(Encryptor::DecryptBase64(text.str()), progress));
        return progress;
    }
    // Runs frames until the state is `state` (at most `seconds` of game time).
    bool RunUntil(GameState state, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (GameManager::instance().GameState() == state) return true;
            Frames(1);
        }
        return GameManager::instance().GameState() == state;
    }
};

TEST_F(ProgressOnDiskTest, EachWinIsSavedAtOnceAndTheCountersStopAtTheirLimits) {
    constexpr int32_t kFullWallet = std::numeric_limits<int32_t>::max();
    PlayerProgress start;
    start.Level = PlayerProgress::kMaxLevel - 1;
    start.coins = kFullWallet - 7;
    PlayerProgressHelper::SavePlayerProgress(start);

    StartGame();
    runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    GameManager& game = GameManager::instance();
    for (int win = 1; win <= 2; ++win) {
        SCOPED_TRACE(win);
        ASSERT_TRUE(RunUntil(GameState::Gameplay, 20)) << "the level starts";
        ASSERT_TRUE(RunUntil(GameState::GameOverWin, 120)) << "the bot wins";
        // No pause and no quit has happened: the win itself wrote the file.
        const PlayerProgress saved = OnDisk();
        EXPECT_EQ(saved.Level, PlayerProgress::kMaxLevel) << "stops at the last level number";
        EXPECT_EQ(saved.coins, kFullWallet) << "a full wallet stays full";
        EXPECT_EQ(saved.coins, game.Progress.coins);
        EXPECT_EQ(game.Progress.GUILevel(), PlayerProgress::kMaxLevel + 1);
        EXPECT_EQ(GUIGameplayPanel::instance().CoinsCountText->text,
                  GUIGameplayPanel::WalletText(kFullWallet));
        Frames(1);
        // The bot names the level it won as the screens number it.
        const std::string won =
            "autoplay: level " + std::to_string(PlayerProgress::kMaxLevel - 1 + win) + " ";
        EXPECT_EQ(host::LogHistory().back().rfind(won, 0), 0u) << host::LogHistory().back();
    }
    // The game still offers a level to play.
    ASSERT_TRUE(RunUntil(GameState::Gameplay, 20)) << "Next starts a level";
    EXPECT_NE(LevelManager::instance().CurrentLevel(), nullptr);
    EXPECT_FALSE(PlayerProgressHelper::LastSaveFailed());
}

TEST_F(ProgressOnDiskTest, TheMenuSaysSoWhenTheSaveCouldNotBeRead) {
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "a readable save" : "a folder where the save should be");
        std::filesystem::remove_all(dataDir / "zqpp");
        if (!readable) std::filesystem::create_directory(dataDir / "zqpp");
        StartGame();
        Frames(2);
        const host::Ref<host::GameObject>& warning = GuiMenuPanel::instance().SaveWarning;
        ASSERT_TRUE(warning);
        EXPECT_EQ(warning->activeInHierarchy(), !readable);
        EXPECT_EQ(warning->GetComponentInChildren<host::TextLabel>(true)->text, "Progress cannot be saved");
        runtime->Quit();
        EXPECT_EQ(PlayerProgressHelper::LastSaveFailed(), !readable);
        EXPECT_EQ(std::filesystem::is_directory(dataDir / "zqpp"), !readable);
        runtime.reset();
    }
}

TEST_F(ProgressOnDiskTest, TheBotGivesUpOnALevelItCannotFinishNamingItAsTheScreensDoAndFailsTheRun) {
    StartGame();
    auto& bot = breakbank::AddAutoplayBot(runtime->scene(), -1);
    bot.levelTimeout = 1; // far too short for the first level
    for (int frame = 0; frame < 60 * 20 && !runtime->quitRequested(); ++frame)
        Frames(1);
    EXPECT_TRUE(runtime->quitRequested());
    EXPECT_TRUE(bot.gaveUp());
    EXPECT_EQ(bot.levelsFinished(), 0);
    EXPECT_EQ(host::LogHistory().back(), "autoplay: level 1 not finished after 1 s");
}

} // namespace
