// The first minute of a player: the menu's gear works as soon as it is drawn, and a level left
// during play (another app, the page hidden) waits under the pause popup with its countdown
// stopped. The real scene, a finger on the real buttons, the application pause as a back end sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "host/ui/CanvasGroup.h"
#include "support/ScreenFixture.h"

namespace {

class FirstMinuteTest : public ScreenFixture {
protected:
    // Runs frames until the button is drawn at all (its opacity above 0); the frames it took.
    int UntilDrawn(const std::string& button) {
        for (int frame = 0; frame < 120; ++frame) {
            host::GameObject& o = Button(button).gameObject();
            if (o.activeInHierarchy() && host::CanvasGroup::AlphaAt(o) > 0) return frame;
            Frames(1);
        }
        ADD_FAILURE() << button << " is never drawn";
        return -1;
    }
    float TimeLeft() { return LevelManager::instance().TimeLeft(); }
};

TEST_F(FirstMinuteTest, TheGearOpensTheSettingsFromTheFirstFrameItIsDrawn) {
    StartGame();
    ASSERT_GE(UntilDrawn("SettingsButton"), 0);
    ASSERT_LT(host::CanvasGroup::AlphaAt(Button("SettingsButton").gameObject()), 0.5f)
        << "the menu is still fading in";
    Tap("SettingsButton");
    Seconds(1);
    ASSERT_TRUE(Shown(P::Settings)) << "the tap was taken";
    EXPECT_EQ(State(), GameState::Menu);
    EXPECT_FALSE(LevelManager::instance().IsPiggyBankDestroyed) << "the gear's tap is not a tap to play";

    // The popup it opens takes taps while it still comes in, once the click's lock on the interface
    // (0.2 s, against double taps) is over.
    Tap("CloseSettingsButton");
    Until([&] { return Hidden(P::Settings); }, 2, "the popup gone");
    Tap("SettingsButton");
    Frames(14);
    ASSERT_LT(Panel(P::Settings).viewCG->alpha, 1) << "still fading in";
    const std::string before =
        Button("SfxSwitch").gameObject().GetComponentInChildren<host::TextLabel>()->text;
    Tap("SfxSwitch");
    EXPECT_NE(Button("SfxSwitch").gameObject().GetComponentInChildren<host::TextLabel>()->text, before);
}

TEST_F(FirstMinuteTest, ALevelLeftDuringPlayWaitsUnderThePausePopupWithItsCountdownStopped) {
    Play(LevelType::Timed, {5, 5, 10}, {}, 30);
    BreakBank();
    ASSERT_EQ(State(), GameState::Gameplay);
    const float running = TimeLeft();
    Seconds(0.5f);
    ASSERT_LT(TimeLeft(), running) << "the countdown runs in play";

    // Away, and back: the back end's pause and resume.
    runtime->SetPaused(true);
    Frames(5);
    runtime->SetPaused(false);
    EXPECT_EQ(State(), GameState::Pause);
    const float stopped = TimeLeft();
    ASSERT_GE(UntilDrawn("ResumeButton"), 0);
    Seconds(2);
    EXPECT_TRUE(Shown(P::Pause));
    EXPECT_EQ(TimeLeft(), stopped) << "the countdown stands under the popup";

    Tap("ResumeButton");
    Seconds(0.5f);
    EXPECT_EQ(State(), GameState::Gameplay);
    EXPECT_LT(TimeLeft(), stopped) << "and runs again after Resume";
}

TEST_F(FirstMinuteTest, AwayOutsideOfPlayChangesNoScreen) {
    struct Case {
        const char* name;
        bool playing;
        bool won;
    };
    for (const Case& c : {Case{"the menu", false, false}, Case{"the win screen", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.playing) {
            Play(LevelType::GetCoins, {5, 5}, {10});
            BreakBank();
            if (c.won) DragCoinsIntoTrayUntilWon();
            Seconds(2);
            ASSERT_EQ(State(), c.won ? GameState::GameOverWin : GameState::Gameplay);
        } else {
            StartGame();
            Seconds(1.2f);
        }
        const GameState before = State();
        const std::vector<P> shown = ShownPanels();
        runtime->SetPaused(true);
        Frames(5);
        runtime->SetPaused(false);
        Seconds(1);
        EXPECT_EQ(State(), before);
        EXPECT_EQ(ShownPanels(), shown);
    }
}

TEST_F(FirstMinuteTest, TheBotPlaysOnThroughAnAwayAndBack) {
    StartGame();
    breakbank::AddAutoplayBot(runtime->scene(), 1);
    Until([&] { return State() == GameState::Gameplay && LevelManager::instance().IsPiggyBankDestroyed; }, 10,
          "the bot breaks the bank");
    runtime->SetPaused(true);
    Frames(5);
    runtime->SetPaused(false);
    EXPECT_EQ(State(), GameState::Gameplay) << "no pause popup for the bot";
    Until([&] { return State() == GameState::GameOverWin; }, 60, "the bot wins the level");
}

} // namespace
