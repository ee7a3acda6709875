// The end of a won level as a player meets it in the real game: the objective says the level is
// complete while the coins fly to the wallet, and a restart tapped in that moment cannot take the
// win or its reward back, in the game or in the save file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Palette.h"
#include "flow/Encryptor.h"
#include "flow/PlayerProgressHelper.h"
#include "interface/GUIGameplayPanel.h"
#include "support/ScreenFixture.h"

namespace {

class LevelEndTest : public ScreenFixture {
protected:
    PlayerProgress OnDisk() {
        std::ifstream in(dataDir / "zqpp", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        PlayerProgress progress;
        EXPECT_TRUE(PlayerProgressHelper::FromJson(Encryptor::DecryptBase64(text.str()), progress));
        return progress;
    }
    host::TextLabel& Objective() { return *GUIGameplayPanel::instance().ObjectiveText; }
    // Drags the level's two 5¢ coins into the tray, one by one, until the level has ended.
    void MakeTheTenCents() {
        for (Coin* coin : CoinsInPlay())
            if (!LevelManager::instance().LevelEnded() && coin->gameObject().layer() == Layers::COIN_INT)
                DragIntoTrayUntil(*coin);
        Until([] { return LevelManager::instance().LevelEnded(); }, 3, "the level has ended");
    }
    // DragIntoTray without its last second of waiting, which would run past the payout.
    void DragIntoTrayUntil(Coin& coin) {
        host::Ref<Coin> ref(coin);
        const host::Vector3 tray = TrayCenter();
        const host::Vector2 over = Screen({tray.x, 0, tray.z});
        PressAndMove(coin, over);
        for (int i = 0; i < 120 && ref &&
                        !CoinMerger::instance().TrayTrigger->bounds().Contains(ref->transform().position());
             ++i)
            Step();
        Pointer(host::PointerEvent::Kind::Up, over);
        for (int i = 0; i < 90 && !LevelManager::instance().LevelEnded(); ++i)
            Step();
    }
};

TEST_F(LevelEndTest, TheObjectiveSaysCompleteUntilTheWinScreen) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    EXPECT_EQ(Objective().text, "10¢");
    MakeTheTenCents();
    // From the last coin on the stack until the win screen covers the HUD: never an empty pill.
    while (State() == GameState::Gameplay) {
        EXPECT_EQ(Objective().text, "Complete!");
        EXPECT_EQ(Objective().color, palette::Success);
        Frames(1);
    }
    EXPECT_EQ(State(), GameState::GameOverWin);
    // The next level shows its own objective in the pill's own colour.
    Until([&] { return Shown(P::GameoverWin) && Button("NextButton").IsInteractable(); }, 5, "win screen");
    Tap("NextButton");
    Until([&] { return Shown(P::Gameplay); }, 3, "the next level");
    EXPECT_NE(Objective().text, "Complete!");
    EXPECT_NE(Objective().color, palette::Success);
}

TEST_F(LevelEndTest, ARestartTappedDuringThePayoutKeepsTheWinAndItsReward) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    const int32_t level = GameManager::instance().Progress.Level;
    MakeTheTenCents();
    ASSERT_EQ(State(), GameState::Gameplay) << "the coins are still on their way";
    Tap("RestartButton");
    Until([&] { return State() == GameState::GameOverWin; }, 3, "the win comes all the same");
    EXPECT_EQ(GameManager::instance().Progress.coins, 10);
    EXPECT_EQ(GameManager::instance().Progress.Level, level + 1);
    EXPECT_EQ(GUIGameplayPanel::instance().CoinsCountText->text, GUIGameplayPanel::WalletText(10));
    const PlayerProgress saved = OnDisk();
    EXPECT_EQ(saved.coins, 10) << "the reward is on the disk";
    EXPECT_EQ(saved.Level, level + 1) << "and so is the level won";
}

TEST_F(LevelEndTest, ARestartInPlayStillStartsTheLevelAgain) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    ASSERT_TRUE(LevelManager::instance().IsPiggyBankDestroyed);
    Tap("RestartButton");
    Until([] { return !LevelManager::instance().IsPiggyBankDestroyed; }, 1, "the bank is whole again");
    Until([&] { return State() == GameState::Gameplay; }, 1, "in play");
    EXPECT_EQ(GameManager::instance().Progress.coins, 0);
}

} // namespace
