// A level the player can no longer win is called lost: with the real scene, the real physics and a
// finger on the coins and on the buttons, the table that cannot make what is still needed ends on
// the lose screen, and Retry plays the same level again. What the player sees is read from the
// state dump and the screens' own labels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "flow/PlayerProgressHelper.h"
#include "host/platform/Analytics.h"
#include "host/ui/Button.h"
#include "interface/GUIGameplayPanel.h"
#include "support/ScreenFixture.h"

namespace {

using Kind = host::PointerEvent::Kind;
using host::Vector3;
using Json = nlohmann::ordered_json;

class LostLevelTest : public ScreenFixture {
protected:
    // Starts the game on the level with this counter, as a returning player's save has it.
    void StartOnLevel(int32_t counter) {
        PlayerProgress progress;
        progress.Level = counter;
        PlayerProgressHelper::SavePlayerProgress(progress);
        StartGame();
        Seconds(0.5f);
    }
    Json Dump() { return breakbank::DumpState(*runtime); }

    // A coin of `value` on the field, out of the tray.
    Coin* OnTheField(int32_t value) {
        const host::Bounds tray = CoinMerger::instance().TrayTrigger->bounds();
        for (Coin* coin : CoinsInPlay())
            if (coin->Value == value && coin->gameObject().layer() == Layers::COIN_INT &&
                !tray.Contains(coin->transform().position()))
                return coin;
        return nullptr;
    }
    // A finger presses at `coin`'s screen point, drags what it picks to `to` (world), waits for it
    // to arrive and lifts. Returns the coin it picked.
    Coin* Drag(Coin& coin, Vector3 to) {
        const host::Vector2 from = Screen(coin.transform().position()), at = Screen(to);
        Pointer(Kind::Down, from);
        Frames(1);
        Coin* picked = LevelManager::instance()._selectedCoin.get();
        for (int i = 1; i <= 30; ++i) {
            Pointer(Kind::Move, from + (at - from) * (static_cast<float>(i) / 30.0f));
            Frames(1);
        }
        Seconds(0.5f);
        Pointer(Kind::Up, at);
        Seconds(0.6f);
        return picked;
    }
    // Drags a coin of `value` into the tray, at a spot across it (in halves of the tray's width);
    // a coin lying on top of it is first carried out of the way, as a player would.
    void DragIntoTray(int32_t value, float spotX) {
        const host::Bounds tray = CoinMerger::instance().TrayTrigger->bounds();
        const Vector3 spot(tray.center.x + spotX * tray.extents.x, 0, tray.center.z);
        for (int attempt = 0; attempt < 4; ++attempt) {
            Coin* coin = OnTheField(value);
            ASSERT_NE(coin, nullptr) << "no coin of " << value << " on the field";
            const host::Vector2 at = Screen(coin->transform().position());
            Coin* onTop = LevelManager::instance().GetCoinFromPos(Vector3(at, 0));
            ASSERT_NE(onTop, nullptr) << "a press at a coin picks a coin";
            if (onTop == coin) {
                Drag(*coin, spot);
                return;
            }
            Drag(*coin, Vector3(attempt % 2 ? 3.0f : -3.0f, 0, 3.0f));
        }
        FAIL() << "the coin of " << value << " stays covered";
    }

    // The misplay: 10¢ and 5¢ show their sum, the second 5¢ makes 20¢, which is needed and flies to
    // the stack; the 10¢ left alone cannot make the 10¢ still needed.
    void MisplayLevelFour() {
        DragIntoTray(10, -0.45f);
        DragIntoTray(5, 0.45f);
        EXPECT_EQ(Dump()["trayLabel"], "15");
        DragIntoTray(5, 0);
        Until([] { return LevelManager::instance()._coinsStack.size() == 1; }, 3, "the 20 reaches the stack");
    }

    host::TextLabel& Label(const std::string& name) {
        for (host::TextLabel* label : runtime->scene().FindObjectsOfType<host::TextLabel>(true))
            if (label->gameObject().name == name) return *label;
        throw std::runtime_error("no label " + name);
    }
    // The analytics events sent so far that hold every one of these texts.
    int Events(std::initializer_list<std::string> texts) {
        std::ifstream in(host::Analytics::OutboxPath());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            bool all = true;
            for (const std::string& t : texts)
                all = all && line.find(t) != std::string::npos;
            n += all;
        }
        return n;
    }
};

TEST_F(LostLevelTest, MergingLevelFoursTenAndFivesIntoTwentyFirstEndsOnTheLoseScreenAndRetryPlaysItAgain) {
    StartOnLevel(3);
    Json dump = Dump();
    ASSERT_EQ(dump["levelName"], "Level04");
    EXPECT_EQ(Label("LevelText").text, "Level 4");
    // 10¢ and 20¢ are needed from 5¢, 5¢, 10¢ and 10¢.
    BreakBank();
    ASSERT_EQ(State(), GameState::Gameplay);

    MisplayLevelFour();
    EXPECT_EQ(GUIGameplayPanel::instance().ObjectiveText->text,
              LevelManager::instance().FindTemplate(10)->DisplayName);
    EXPECT_EQ(State(), GameState::Gameplay) << "a short grace before the level is called lost";

    Until([&] { return State() == GameState::GameOverLose; }, 2, "the level is lost");
    EXPECT_TRUE(Logged("GameManager state change from Gameplay to GameOverLose"));
    EXPECT_EQ(Events({"level_finished", "\"level\":\"4\"", "\"complete\":false"}), 1);
    // The lose screen opens after its delay and fades in.
    Seconds(2.5f);
    dump = Dump();
    EXPECT_EQ(dump["state"], "GameOverLose");
    EXPECT_EQ(dump["screens"], Json::array({"GameoverLose"}));
    EXPECT_EQ(dump["popups"], Json::array());
    ExpectOnly({P::GameoverLose});
    EXPECT_EQ(dump["level"], 3) << "a lost level is not counted";
    EXPECT_EQ(dump["wallet"], 0) << "nothing is paid for a lost level";
    EXPECT_EQ(Label("LoseTitle").text, "Out of luck!");
    EXPECT_EQ(
        Button("RetryButton").transform().GetChild(0).gameObject().GetComponent<host::TextLabel>()->text,
        "Retry");

    Tap("RetryButton");
    Until([&] { return State() == GameState::Gameplay; }, 2, "Retry restarts the level");
    Seconds(1);
    dump = Dump();
    EXPECT_EQ(dump["levelName"], "Level04");
    EXPECT_EQ(dump["level"], 3);
    EXPECT_EQ(dump["bankWhole"], true);
    EXPECT_EQ(dump["screens"], Json::array({"Gameplay"}));
    ExpectOnly({P::Gameplay});
    EXPECT_EQ(dump["coins"], Json::array()) << "the coins are back in the bank";
    EXPECT_EQ(Events({"level_started", "\"level\":\"4\""}), 2);

    // And this time it can be won: 5¢ and 5¢ make the 10¢, 10¢ and 10¢ the 20¢.
    BreakBank();
    DragIntoTray(5, -0.45f);
    DragIntoTray(5, 0.45f);
    Until([] { return LevelManager::instance()._coinsStack.size() == 1; }, 3, "the 10 reaches the stack");
    DragIntoTray(10, -0.45f);
    DragIntoTray(10, 0.45f);
    Until([&] { return State() == GameState::GameOverWin; }, 5, "the retried level is won");
    EXPECT_EQ(GameManager::instance().Progress.Level, 4);
}

TEST_F(LostLevelTest, OnTheLoseScreenTheBackKeyIsRetry) {
    StartOnLevel(3);
    BreakBank();
    MisplayLevelFour();
    Until([&] { return State() == GameState::GameOverLose; }, 2, "the level is lost");
    Back(); // before the lose screen is up: the HUD's pause does nothing to a lost level
    Seconds(2.5f);
    ExpectOnly({P::GameoverLose});
    Back();
    Until([&] { return State() == GameState::Gameplay; }, 2, "back is Retry");
    Seconds(1);
    const Json dump = Dump();
    EXPECT_EQ(dump["levelName"], "Level04");
    EXPECT_EQ(dump["bankWhole"], true);
    EXPECT_EQ(dump["screens"], Json::array({"Gameplay"}));
    EXPECT_EQ(dump["popups"], Json::array());
}

TEST_F(LostLevelTest, ATableIsJudgedOnlyOnceTheBankIsBroken) {
    // A lone 10¢ can never make 10¢: lost, but only once the bank is broken.
    Play(LevelType::GetCoins, {10}, {10}, 30, true);
    Seconds(2);
    EXPECT_EQ(State(), GameState::Gameplay) << "nothing is judged while the bank is whole";
    BreakBank(0.1f);
    Until([&] { return State() == GameState::GameOverLose; }, 2, "a table that cannot win is lost");
}

TEST_F(LostLevelTest, ATimedLevelIsNeverLost) {
    // 1¢ and 50¢ make no coin, yet the clock runs out on a win that pays the 50¢.
    Play(LevelType::Timed, {1, 50}, {}, 3, true);
    BreakBank(0.1f);
    Until([&] { return State() == GameState::GameOverWin; }, 6, "the clock runs out on a win");
    EXPECT_FALSE(Logged("GameManager state change from Gameplay to GameOverLose"));
    EXPECT_EQ(GameManager::instance().Progress.coins, 50);
}

TEST_F(LostLevelTest, TheLastMergeOfAWinIsNeverJudgedWhileItsCoinsAreOffTheField) {
    // While 5¢ and 5¢ merge and the 10¢ flies to the stack, the field holds nothing at all.
    Play(LevelType::GetCoins, {5, 5}, {10}, 30, true);
    BreakBank();
    DragIntoTray(5, -0.45f);
    DragIntoTray(5, 0.45f);
    Until([&] { return State() == GameState::GameOverWin; }, 5, "the level is won");
    EXPECT_FALSE(Logged("GameManager state change from Gameplay to GameOverLose"));
}

TEST_F(LostLevelTest, ACoinInHandAndAMadeCoinDroppingBackCountAsInPlay) {
    // 20¢ from four 5¢: without any one of them the rest cannot make it.
    Play(LevelType::GetCoins, {5, 5, 5, 5}, {20}, 30, true);
    BreakBank();
    Coin* held = OnTheField(5);
    ASSERT_NE(held, nullptr);
    const host::Vector2 at = Screen(held->transform().position());
    Pointer(Kind::Down, at);
    Frames(1);
    ASSERT_NE(LevelManager::instance()._selectedCoin.get(), nullptr);
    Seconds(3 * LostLevelJudge::kGrace);
    EXPECT_EQ(State(), GameState::Gameplay) << "the coin in hand still counts";
    Pointer(Kind::Up, at);
    Seconds(0.6f);

    // 5¢ and 5¢ make 10¢, which is not needed: it flies back onto the field for longer than the
    // grace, and counts all the way.
    DragIntoTray(5, -0.45f);
    DragIntoTray(5, 0.45f);
    Seconds(LostLevelJudge::kGrace);
    ASSERT_NE(OnTheField(10), nullptr) << "the 10¢ made is back on the field";
    EXPECT_EQ(State(), GameState::Gameplay);
    DragIntoTray(10, -0.45f);
    DragIntoTray(5, 0.45f);
    DragIntoTray(5, 0);
    Until([&] { return State() == GameState::GameOverWin; }, 5, "the level is won");
    EXPECT_FALSE(Logged("GameManager state change from Gameplay to GameOverLose"));
}

} // namespace
