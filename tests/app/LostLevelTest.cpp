// A level the player can no longer win is called lost: with the real scene, the real physics and a
// finger on the coins and on the buttons, the table that cannot make what is still needed ends on
// the lose screen, which says why, and Retry plays the level again. What the player sees is read from the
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
#include "support/TableFixture.h"

namespace {

using Kind = host::PointerEvent::Kind;
using host::Vector3;
using Json = nlohmann::ordered_json;

class LostLevelTest : public TableFixture {
protected:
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

// No merge can strand a level (the tray refuses one that would), so a table that cannot be won is
// one that never could: here a lone 10¢ and a 2¢ for a 10¢ to make.
TEST_F(LostLevelTest, ATableThatCannotBeWonEndsOnTheLoseScreenThatSaysWhyAndRetryPlaysAgain) {
    Play(LevelType::GetCoins, {10, 2}, {10}, 30, true);
    BreakBank(0.1f);
    EXPECT_EQ(State(), GameState::Gameplay) << "a short grace before the level is called lost";
    Until([&] { return State() == GameState::GameOverLose; }, 2, "the level is lost");
    EXPECT_TRUE(Logged("GameManager state change from Gameplay to GameOverLose"));
    EXPECT_EQ(Events({"level_finished", "\"level\":\"1\"", "\"complete\":false"}), 1);
    // The lose screen opens after its delay and fades in.
    Seconds(2.5f);
    Json dump = Dump();
    EXPECT_EQ(dump["state"], "GameOverLose");
    EXPECT_EQ(dump["screens"], Json::array({"GameoverLose"}));
    EXPECT_EQ(dump["popups"], Json::array());
    ExpectOnly({P::GameoverLose});
    EXPECT_EQ(dump["level"], 0) << "a lost level is not counted";
    EXPECT_EQ(dump["wallet"], 0) << "nothing is paid for a lost level";
    EXPECT_EQ(Label("LoseTitle").text, "Out of luck!");
    EXPECT_EQ(Label("LoseReason").text, "No way left to make 10\u00a2");
    EXPECT_EQ(
        Button("RetryButton").transform().GetChild(0).gameObject().GetComponent<host::TextLabel>()->text,
        "Retry");

    Tap("RetryButton");
    Until([&] { return State() == GameState::Gameplay; }, 2, "Retry restarts the level");
    Seconds(1);
    dump = Dump();
    EXPECT_EQ(dump["level"], 0);
    EXPECT_EQ(dump["bankWhole"], true);
    EXPECT_EQ(dump["screens"], Json::array({"Gameplay"}));
    ExpectOnly({P::Gameplay});
    EXPECT_EQ(dump["coins"], Json::array()) << "the coins are back in the bank";
}

TEST_F(LostLevelTest, OnTheLoseScreenTheBackKeyIsRetry) {
    Play(LevelType::GetCoins, {10, 2}, {10}, 30, true);
    BreakBank(0.1f);
    Until([&] { return State() == GameState::GameOverLose; }, 2, "the level is lost");
    Back(); // before the lose screen is up: the HUD's pause does nothing to a lost level
    Seconds(2.5f);
    ExpectOnly({P::GameoverLose});
    Back();
    Until([&] { return State() == GameState::Gameplay; }, 2, "back is Retry");
    Seconds(1);
    const Json dump = Dump();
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
    ASSERT_NE(LevelManager::instance().SelectedCoin(), nullptr);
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
