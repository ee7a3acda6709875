// The first level's tutorial object and the looping tutorial hand.
#include <gtest/gtest.h>

#include <vector>

#include "interface/GameTestSupport.h"
#include "interface/TutorialHandController.h"
#include "interface/TutorialManager.h"

namespace {

// Drives two components through the runtime and watches what they do to scene objects. The manager
// is tested through game state changes at a chosen level number, with the level set before the
// state. The hand controller is tested by counting frames: a call starts the loop, the frames
// carry it on, and the mover's position, the hand's visibility and the animator's two flags tell
// which phase it is in. Both fixtures build their objects in member order, because the make
// functions use the members declared above them.
class TutorialManagerTest : public uitest::GameInterfaceTest {
protected:
    GameManager& game = Game();
    host::GameObject& tutorial = rt.scene().CreateObject("L0P0");
    host::GameObject& second = rt.scene().CreateObject("L0P1");
    TutorialManager& manager = MakeManager();

    TutorialManager& MakeManager() {
        TutorialManager& m = rt.scene().CreateObject("TutorialManager").AddComponent<TutorialManager>();
        m.L0P0 = tutorial;
        m.L0P1 = second;
        return m;
    }
};

TEST_F(TutorialManagerTest, TheFirstLevelShowsItWhilePlayedAndHidesItOnTheWin) {
    game.Progress.Level = 0;
    tutorial.SetActive(false);
    game.SetGameState(GameState::Menu);
    EXPECT_FALSE(tutorial.activeSelf()) << "the menu leaves the authored state";
    game.SetGameState(GameState::PreGameplay);
    EXPECT_FALSE(tutorial.activeSelf());
    game.SetGameState(GameState::Gameplay);
    EXPECT_TRUE(tutorial.activeSelf());

    game.SetGameState(GameState::Menu);
    EXPECT_TRUE(tutorial.activeSelf()) << "back to the menu without winning: still shown";
    tutorial.SetActive(false);
    game.SetGameState(GameState::Gameplay);
    EXPECT_TRUE(tutorial.activeSelf()) << "a restart shows it again";

    game.OnLevelWin();
    EXPECT_EQ(game.Progress.Level, 1);
    EXPECT_FALSE(tutorial.activeSelf()) << "the win is heard while the counter still reads 0";
    EXPECT_TRUE(second.activeSelf()) << "the second object is never switched";
}

TEST_F(TutorialManagerTest, LaterLevelsNeverTouchIt) {
    for (int32_t level : {1, 2, 7}) {
        SCOPED_TRACE(level);
        game.Progress.Level = level;
        // Both starting states are tried, since a manager that wrongly showed the object would go
        // unnoticed on a shown one, and one that wrongly hid it on a hidden one.
        for (bool shown : {false, true}) {
            tutorial.SetActive(shown);
            for (GameState s : {GameState::Menu, GameState::Gameplay, GameState::GameOverWin}) {
                game.SetGameState(s);
                EXPECT_EQ(tutorial.activeSelf(), shown);
            }
        }
    }
}

TEST_F(TutorialManagerTest, ListensOnlyWhileEnabled) {
    game.Progress.Level = 0;
    tutorial.SetActive(false);
    manager.SetEnabled(false);
    game.SetGameState(GameState::Gameplay);
    EXPECT_FALSE(tutorial.activeSelf());
    manager.SetEnabled(true);
    // The game is already in Gameplay here; the state is set again so that the enabled manager
    // gets an announcement of its own.
    game.SetGameState(GameState::Gameplay);
    EXPECT_TRUE(tutorial.activeSelf());
    host::DestroyImmediate(manager.gameObject());
    // With the level still 0, a manager that was still listening would hide the object at this
    // win.
    game.SetGameState(GameState::GameOverWin);
    EXPECT_TRUE(tutorial.activeSelf()) << "a destroyed manager has left the bus";
}

// The hand at 60 frames a second, with delays of whole frames: press 0.5 s, release 0.25 s, hidden
// 0.5 s, and 1 s for every move.
class TutorialHandTest : public uitest::InterfaceTest {
protected:
    host::GameObject& mover = rt.scene().CreateObject("HandMover");
    // A child of the mover: the controller moves the parent, and the hand can be switched off
    // without stopping the object that carries the controller.
    host::GameObject& hand = rt.scene().CreateObject("Hand", &mover.transform());
    host::Animator& animator = hand.AddComponent<host::Animator>();
    TutorialHandController& controller = MakeController();

    // The legs differ in length, 3 units from a to b and 6 from b to c, yet each takes the same 60
    // frames.
    const host::Vector3 a{0, 0, 0}, b{3, 0, 0}, c{3, 0, 6};

    TutorialHandController& MakeController() {
        animator.AddBool(TutorialHandController::Press_b);
        animator.AddBool(TutorialHandController::Release_b);
        // Hidden at first, so a visible hand in a test means that the animation has shown it.
        hand.SetActive(false);
        TutorialHandController& h = mover.AddComponent<TutorialHandController>();
        h.Hand = hand;
        h.Animator = animator;
        h.PressDelay = 0.5f;
        h.ReleaseDelay = 0.25f;
        h.BetweenAnimsDelay = 0.5f;
        return h;
    }
    host::Vector3 at() const { return mover.transform().position(); }
    void ExpectAt(host::Vector3 expected, const char* what = "") {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(at()[i], expected[i], 1e-4) << what << " (axis " << i << ")";
    }
    // The two flags have to be opposites: a hand with both set or both clear fails either way.
    void ExpectPressed(bool pressed, const char* what = "") {
        EXPECT_EQ(animator.GetBool(TutorialHandController::Press_b), pressed) << what;
        EXPECT_EQ(animator.GetBool(TutorialHandController::Release_b), !pressed) << what;
    }
};

// One loop is 30 frames pressed, 60 moving, 15 released and 30 hidden: 135 frames, or 2.25 s. The
// checks sit on both sides of the phase borders, so a wait that is one frame off shows up.
TEST_F(TutorialHandTest, PressesMovesReleasesHidesAndLoops) {
    controller.PressMoveAndReleaseAnim(a, b);
    ExpectAt(a);
    EXPECT_TRUE(hand.activeSelf());
    ExpectPressed(true);

    Frames(30); // the press delay
    ExpectAt(a);
    Frames(30);
    ExpectAt((a + b) * 0.5f, "halfway through a linear move");
    Frames(30);
    ExpectAt(b);
    ExpectPressed(false);
    EXPECT_TRUE(hand.activeSelf()) << "shown through the release delay";
    // 14 of the 15 release frames; the single frame after them hides the hand.
    Frames(14);
    EXPECT_TRUE(hand.activeSelf());
    rt.RunFrame();
    EXPECT_FALSE(hand.activeSelf());

    Frames(29);
    EXPECT_FALSE(hand.activeSelf());
    ExpectAt(b);
    rt.RunFrame(); // 2.25 s: the next loop
    EXPECT_TRUE(hand.activeSelf());
    ExpectAt(a);
    ExpectPressed(true);

    rt.clock().SetTimeScale(0);
    Frames(120);
    ExpectAt(a, "every wait is in game time");
    rt.clock().SetTimeScale(1);
    // 30 frames of press and 30 of the move. The 120 frames at time scale 0 must not have used up
    // any of the delay.
    Frames(60);
    ExpectAt((a + b) * 0.5f);
}

TEST_F(TutorialHandTest, OnePositionPressesAndReleasesInPlace) {
    std::vector<host::Vector3> positions{c};
    controller.PressMoveSequenceAndReleaseAnim(positions);
    ExpectAt(c);
    ExpectPressed(true);
    Frames(30);
    ExpectPressed(false);
    ExpectAt(c);
    Frames(15);
    EXPECT_FALSE(hand.activeSelf());
    Frames(30); // 1.25 s a loop
    EXPECT_TRUE(hand.activeSelf());
    ExpectPressed(true);
    ExpectAt(c);
}

// The controller has to read the caller's own vector for the appended position to count, so the
// list must stay alive while frames run. Here b is reached at frame 90 and c at frame 150.
TEST_F(TutorialHandTest, PositionsAppendedWhileMovingAreVisitedInTheSameLoop) {
    std::vector<host::Vector3> positions{a, b};
    controller.PressMoveSequenceAndReleaseAnim(positions);
    Frames(60); // halfway to b
    positions.push_back(c);
    Frames(30);
    ExpectAt(b);
    ExpectPressed(true, "still pressed: another position is waiting");
    Frames(60);
    ExpectAt(c);
    ExpectPressed(false);
    Frames(45); // release and hidden pause
    ExpectAt(a, "the next loop starts at the first position again");
    EXPECT_TRUE(hand.activeSelf());
}

TEST_F(TutorialHandTest, StopHidesTheHandAndEndsTheLoopButLetsTheMoveFinish) {
    std::vector<host::Vector3> positions{a, b, c};
    controller.PressMoveSequenceAndReleaseAnim(positions);
    Frames(60);
    // Frame 60 is 30 frames into the move from a to b, so the 30 frames that follow are just
    // enough to finish it.
    controller.StopAnimation();
    EXPECT_FALSE(hand.activeSelf());
    EXPECT_FALSE(controller.repeating());
    Frames(30);
    ExpectAt(b, "the move under way completes");
    // Longer than a whole loop over three positions, which is 30 + 60 + 60 + 15 + 30 = 195 frames.
    Frames(300);
    ExpectAt(b, "no further move and no new loop");
    EXPECT_FALSE(hand.activeSelf());
    ExpectPressed(true, "the parameters are left as the stop found them");

    controller.PressMoveAndReleaseAnim(c, a);
    EXPECT_TRUE(hand.activeSelf()) << "a stopped controller can start again";
    ExpectAt(c);
}

TEST_F(TutorialHandTest, AnEmptyListEndsAtOnceWithTheHandAsLeft) {
    mover.transform().SetPosition(b);
    std::vector<host::Vector3> positions;
    controller.PressMoveSequenceAndReleaseAnim(positions);
    // A loop with one position lasts 75 frames, so 200 would show any restart, both here and after
    // the append.
    Frames(200);
    EXPECT_FALSE(hand.activeSelf());
    ExpectAt(b);
    positions.push_back(c);
    Frames(200);
    ExpectAt(b, "the ended animation does not come back");
}

} // namespace
