// The screen flow: the panel of each new game state (the lose panel late), the close actions, the
// whole-interface visibility, the input lock after a click, and the stand-alone canvas-group fader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messenger.h"
#include "flow/GameManager.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"
#include "interface/GUICanvasGroupAnimator.h"
#include "interface/GUIEventSystemLock.h"
#include "interface/GUIManager.h"
#include "interface/PanelTestSupport.h"

namespace {

using Events = std::vector<std::string>;
using H = std::vector<PanelNameID>;
using P = PanelNameID;

// The panels are built before the manager and the event system, and nothing is opened until Begin
// runs the first frame. Panels without a type here are full screens, which replace each other;
// settings and pause are popups, which lie over the screen below. Tests drive the flow by
// broadcasting state changes and read the result from the history, the event log and the panels.
class GUIManagerTest : public uitest::PanelTest {
protected:
    GUIPanel& menu = MakePanel({.id = P::Menu});
    GUIPanel& settings = MakePanel({.id = P::Settings, .type = PanelType::Popup});
    GUIPanel& gameplay = MakePanel({.id = P::Gameplay});
    GUIPanel& win = MakePanel({.id = P::GameoverWin});
    GUIPanel& lose = MakePanel({.id = P::GameoverLose});
    GUIPanel& pause = MakePanel({.id = P::Pause, .type = PanelType::Popup});
    // On the interface's root, above every panel.
    GUIManager& manager = canvas.AddComponent<GUIManager>();
    host::GameObject& eventObject = rt.scene().CreateObject("EventSystem");
    host::EventSystem& eventSystem = eventObject.AddComponent<host::EventSystem>();
    GUIEventSystemLock& lock = eventObject.AddComponent<GUIEventSystemLock>();

    // The first frame (panels report, the manager starts), then the menu as the game opens it.
    void Begin() {
        // This frame must come before the first broadcast: a message sent before the manager has
        // started would open nothing.
        rt.RunFrame();
        Enter(GameState::Menu);
        Settle();
    }
    // Only sends the message and leaves the game manager alone, so its own state does not change.
    // Tests that check the stored game state have to go through SetGameState.
    static void Enter(GameState state, GameState previous = GameState::SplashScreen) {
        Messenger::Broadcast<GameState, GameState>(Message::PreGameStateChange, state, previous);
    }
    // Lets every running fade and delayed call end.
    void Settle() {
        // Emptying the log afterwards means that a later TakeEvents returns only what the step
        // under test caused.
        RunSeconds(1);
        TakeEvents();
    }
    // The counter is captured by reference and must outlive the button. The panel's own click
    // handler is bound as well, because that is the call that locks the event system after a
    // click.
    host::Button& ButtonIn(GUIPanel& panel, int& clicks) {
        host::GameObject& o = rt.scene().CreateObject("Button", &panel.viewGO->transform());
        o.AddComponent<host::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {300, 150});
        o.AddComponent<host::Image>();
        host::Button& button = o.AddComponent<host::Button>();
        button.onClick.Add(panel, &GUIPanel::ButtonOnClick);
        button.onClick.Add([&clicks] { ++clicks; });
        return button;
    }
    // The buttons made above sit in the middle of the screen, so this point hits them. Press and
    // release are handled in one frame.
    void Tap() {
        const host::Vector2 centre{360, 640};
        platform().Feed({host::PointerEvent::Kind::Down, centre});
        platform().Feed({host::PointerEvent::Kind::Up, centre});
        rt.RunFrame();
    }
};

TEST_F(GUIManagerTest, EachStateOpensItsPanel) {
    Begin();
    struct Case {
        GameState state;
        Events atOnce;
        H history;
        GUIPanel* shown;
    };
    // Starting from the history Menu, Gameplay: a popup adds nothing, and a screen is appended
    // even if it is already shown, in which case no event follows. The menu cuts the history back
    // to itself. The lose state does nothing at once because its panel is delayed, and states
    // without a panel, even a value outside the enumeration, change nothing.
    const Case cases[] = {
        {GameState::Settings, {"Settings PreShow"}, {P::Menu, P::Gameplay}, &settings},
        {GameState::Gameplay, {}, {P::Menu, P::Gameplay, P::Gameplay}, &gameplay},
        {GameState::Pause, {"Pause PreShow"}, {P::Menu, P::Gameplay}, &pause},
        {GameState::Menu, {"Menu PreShow", "Gameplay PreHide"}, {P::Menu}, &menu},
        {GameState::GameOverWin,
         {"GameoverWin PreShow", "Gameplay PreHide"},
         {P::Menu, P::Gameplay, P::GameoverWin},
         &win},
        {GameState::GameOverLose, {}, {P::Menu, P::Gameplay}, nullptr},
        {GameState::SplashScreen, {}, {P::Menu, P::Gameplay}, nullptr},
        {GameState::PreGameplay, {}, {P::Menu, P::Gameplay}, nullptr},
        {GameState::PostGameplay, {}, {P::Menu, P::Gameplay}, nullptr},
        {GameState::Yardstick, {}, {P::Menu, P::Gameplay}, nullptr},
        {static_cast<GameState>(42), {}, {P::Menu, P::Gameplay}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        // From the gameplay screen, fully shown, every other panel hidden.
        for (GUIPanel* p : {&menu, &settings, &gameplay, &win, &lose, &pause})
            p->PopOut();
        // The history grows with every screen, so it is reset for each case. With the gameplay
        // screen entered next, each one starts from Menu, Gameplay.
        system.panelHistory = {P::Menu};
        Enter(GameState::Gameplay);
        Settle();

        Enter(c.state, GameState::Gameplay);
        EXPECT_EQ(TakeEvents(), c.atOnce);
        EXPECT_EQ(system.panelHistory, c.history);
        // Null stands for a state that opens no panel at once; the unchanged history and the empty
        // log above are then the whole check.
        if (c.shown) {
            RunSeconds(1);
            EXPECT_TRUE(c.shown->IsPanelActiveAndVIsible());
            // A screen hides every other visible panel; a popup leaves the screen under it up.
            const bool popup = c.shown == &settings || c.shown == &pause;
            EXPECT_EQ(Active(gameplay), c.shown == &gameplay || popup);
        }
        RunSeconds(2); // the lose panel's delayed call, for one, is over before the next case
    }
}

TEST_F(GUIManagerTest, TheLosePanelOpensAfterTheDelayOnlyIfTheGameIsStillLost) {
    Begin();
    Enter(GameState::Gameplay);
    Settle();
    Enter(GameState::GameOverLose, GameState::Gameplay);
    EXPECT_TRUE(events.empty());
    // Stops one frame short of the 1.5 s delay, so the single frame that follows is the one in
    // which the panel has to appear.
    RunSeconds(1.5 - 1.0 / 60);
    EXPECT_FALSE(Active(lose));
    rt.RunFrame(); // 1.5 s of game time
    EXPECT_EQ(TakeEvents(), (Events{"GameoverLose PreShow", "Gameplay PreHide"}));
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay, P::GameoverLose}));
    EXPECT_EQ(system.currentPanel, P::GameoverLose);

    // Retried within the delay: the lost screen must not come over the level played again.
    Enter(GameState::Gameplay, GameState::GameOverLose);
    Settle();
    Enter(GameState::GameOverLose, GameState::Gameplay);
    RunSeconds(0.5);
    // The game leaves the lost state 0.5 s into the delay. The two seconds below run well past the
    // moment the panel would have opened, so a call that did not check the state again would show
    // it.
    Enter(GameState::PreGameplay, GameState::GameOverLose);
    Enter(GameState::Gameplay, GameState::PreGameplay);
    RunSeconds(2);
    EXPECT_FALSE(Active(lose));
    EXPECT_TRUE(gameplay.IsPanelActiveAndVIsible());
}

TEST_F(GUIManagerTest, AScreenTakesDownAnotherStillFadingIn) {
    Begin();
    Enter(GameState::Gameplay);
    Settle();
    Enter(GameState::GameOverWin, GameState::Gameplay);
    RunSeconds(0.3); // the win screen half faded in, its visible flag not set yet
    ASSERT_FALSE(win.isPanelVisible);
    // Hiding only panels whose visible flag is set would miss the win screen here, and it would
    // finish fading in over the game.
    Enter(GameState::Gameplay, GameState::GameOverWin);
    RunSeconds(1);
    EXPECT_FALSE(Active(win));
    EXPECT_TRUE(gameplay.IsPanelActiveAndVIsible());
}

TEST_F(GUIManagerTest, TheLosePanelDelayRunsInGameTimeAndDiesWithTheManagersObject) {
    config->losePanelDelay = 0.5f;
    Begin();
    rt.clock().SetTimeScale(0);
    Enter(GameState::GameOverLose);
    // Two seconds of frames, four times the delay, but no game time passes. Once the clock runs
    // again, the full 0.5 s is still to come.
    RunSeconds(2);
    EXPECT_FALSE(Active(lose)) << "a stopped clock holds the delay";
    rt.clock().SetTimeScale(1);
    RunSeconds(0.5);
    EXPECT_TRUE(Active(lose));

    Enter(GameState::GameOverLose);
    RunSeconds(0.25);
    canvas.SetActive(false);
    canvas.SetActive(true);
    RunSeconds(1);
    system.panelHistory = {P::Menu};
    Settle();
    EXPECT_EQ(system.panelHistory, (H{P::Menu})) << "the pending call was dropped";

    Enter(GameState::Gameplay); // listening again after the reactivation
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay}));
}

TEST_F(GUIManagerTest, CloseSettingsReturnsToTheMenuAndLeavesTheGameState) {
    Begin();
    // This test uses the real game manager instead of a bare broadcast, because its stored state
    // is checked at the end.
    GameManager& game = GameManager::instance();
    game.SetEnabled(false); // held out of its own start-up flow
    game.SetGameState(GameState::Settings);
    Settle();
    ASSERT_TRUE(settings.isPanelVisible);
    ASSERT_TRUE(menu.IsPanelActiveAndVIsible()) << "the menu stays under its popup";
    // With the log emptied, the message checked below can come only from the close call.
    host::ClearLogHistory();

    manager.CloseSettingsPanel();
    EXPECT_TRUE(Logged("Close Settings"));
    // The popup was never in the history, so closing it leaves the menu as the single entry.
    EXPECT_EQ(system.panelHistory, (H{P::Menu}));
    Settle();
    EXPECT_TRUE(menu.IsPanelActiveAndVIsible());
    EXPECT_FALSE(Active(settings));
    // Closing the panel is a matter of the interface alone: the game still counts as being in its
    // settings, and changing that is up to the caller.
    EXPECT_EQ(game.GameState(), GameState::Settings);
}

TEST_F(GUIManagerTest, ClosePauseReopensTheGameplayPanelIntoTheHistory) {
    Begin();
    Enter(GameState::Gameplay);
    Settle();
    Enter(GameState::Pause);
    Settle();
    ASSERT_TRUE(gameplay.IsPanelActiveAndVIsible()) << "the HUD stays under the popup";

    manager.ClosePausePanel();
    // The gameplay screen is opened again, not just uncovered, so it stands in the history twice
    // even though it was visible all along. Code that steps back through the history will meet it
    // twice.
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay, P::Gameplay}));
    Settle();
    EXPECT_TRUE(gameplay.IsPanelActiveAndVIsible());
    EXPECT_FALSE(Active(pause));
}

TEST_F(GUIManagerTest, CloseWinTakesTheWinPanelOffTheHistory) {
    Begin();
    Enter(GameState::Gameplay);
    Enter(GameState::GameOverWin);
    Settle();
    // Closing takes the last entry off, and both the history and the current panel are right at
    // once. The win panel itself is still fading out, so its object is checked only after Settle.
    manager.CloseGameOverWinPanel();
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay}));
    EXPECT_EQ(system.currentPanel, P::Gameplay);
    Settle();
    EXPECT_FALSE(Active(win));
}

TEST_F(GUIManagerTest, ASecondClickWithinTheLockTimeIsNotDelivered) {
    Begin();
    int clicks = 0;
    ButtonIn(menu, clicks);
    // Guards the test: if the menu did not take input, the second tap would be ignored for the
    // wrong reason.
    ASSERT_TRUE(Interactable(menu));

    Tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(lock.locked);
    EXPECT_FALSE(eventSystem.enabled());
    RunSeconds(0.1);
    // This tap falls 0.1 s into the 0.2 s lock. It is lost, not kept for later: after the unlock
    // one more tap brings the count to two, not three.
    Tap();
    EXPECT_EQ(clicks, 1) << "the event system is off";
    RunSeconds(0.1);
    EXPECT_FALSE(lock.locked);
    EXPECT_TRUE(eventSystem.enabled());
    Tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(GUIManagerTest, TheTimedLockIsNeitherExtendedNorRestartedAndHeldByAStoppedClock) {
    Begin();
    lock.LockForTime();
    RunSeconds(0.1);
    // The second call comes halfway through the first lock. Had it restarted the timer, the lock
    // would last until 0.3 s and the check at 0.2 s would fail.
    lock.LockForTime();
    RunSeconds(0.1);
    EXPECT_FALSE(lock.locked) << "0.2 s after the first call";

    rt.clock().SetTimeScale(0);
    // The timer counts game time, so with the clock stopped the lock holds until time runs again
    // or something unlocks it.
    lock.LockForTime();
    RunSeconds(1);
    EXPECT_TRUE(lock.locked);
    EXPECT_FALSE(eventSystem.enabled());
}

TEST_F(GUIManagerTest, LockThenLockForTimeStaysLockedUntilUnlock) {
    Begin();
    lock.Lock();
    // A timed lock on top of a held one must not start a timer, or that timer would release a lock
    // that its owner still needs.
    lock.LockForTime();
    RunSeconds(1);
    EXPECT_TRUE(lock.locked);
    EXPECT_FALSE(eventSystem.enabled());
    lock.Unlock();
    EXPECT_FALSE(lock.locked);
    EXPECT_TRUE(eventSystem.enabled());
}

TEST_F(GUIManagerTest, GuiVisibleSetsTheInterfaceOpacityOnly) {
    // Set before Begin so that the manager finds it when it starts and applies it without a change
    // notice.
    config->GuiVisible = false;
    Begin();
    const auto groups = canvas.GetComponents<host::CanvasGroup>();
    ASSERT_EQ(groups.size(), 1u) << "a group added to the manager's object";
    EXPECT_EQ(groups[0]->alpha, 0);
    EXPECT_TRUE(groups[0]->interactable);
    EXPECT_TRUE(groups[0]->blocksRaycasts);
    EXPECT_EQ(Alpha(menu), 1) << "the panels' own state is left alone";
    // The effective alpha is the product up the hierarchy: the panel's own 1 times the 0 on the
    // root. A panel can therefore be invisible while its own group says it is fully shown.
    EXPECT_EQ(host::CanvasGroup::AlphaAt(*menu.viewGO), 0);

    int clicks = 0;
    ButtonIn(menu, clicks);
    Tap();
    EXPECT_EQ(clicks, 1) << "the transparent interface still takes input";

    config->GuiVisible = true;
    // Writing the field does nothing by itself; this call passes the new value on to the manager,
    // which reuses the group it added before.
    config->OnGuiVisibleValueChanged();
    EXPECT_EQ(groups[0]->alpha, 1);
    EXPECT_EQ(canvas.GetComponents<host::CanvasGroup>().size(), 1u);

    host::DestroyImmediate(canvas);
    // The hook is shared by the whole program and leads to this manager, so it has to be cleared
    // when the manager goes or a later change would call into a destroyed object.
    EXPECT_FALSE(GUIConfiguration::ApplyGuiVisible) << "the hook goes with the manager";
}

TEST_F(GUIManagerTest, SecondManagerAndLockRemoveThemselvesAndTheFirstKeepServing) {
    host::GameObject& other = rt.scene().CreateObject("OtherGUI");
    // A Ref turns false once its component is destroyed, so it can be tested after the duplicate
    // has removed itself, which a plain reference could not.
    const host::Ref<GUIManager> second(other.AddComponent<GUIManager>());
    other.AddComponent<host::EventSystem>();
    const host::Ref<GUIEventSystemLock> secondLock(other.AddComponent<GUIEventSystemLock>());
    Begin();
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondLock);
    EXPECT_EQ(GUIManager::instance.get(), &manager);
    EXPECT_EQ(GUIEventSystemLock::instance.get(), &lock);

    Enter(GameState::Gameplay);
    // If the second manager were still listening, the same message would open the gameplay screen
    // twice and the history would end with two such entries.
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay})) << "opened once";
    // The click finds the lock through the shared instance, so this also shows that the duplicate
    // did not take the first one's place or clear it.
    menu.ButtonOnClick();
    EXPECT_TRUE(lock.locked);
}

// Runs without a manager: the fader works alone on a root with one child. The child is declared
// before the fader so that it already exists when the fader is added and takes it as its view. Its
// group starts non-interactable so that a change by the fader would show.
class GUICanvasGroupAnimatorTest : public uitest::PanelTest {
protected:
    host::GameObject& root = rt.scene().CreateObject("Fader", &canvas.transform());
    host::GameObject& view = MakeView();
    GUICanvasGroupAnimator& fader = root.AddComponent<GUICanvasGroupAnimator>();

    host::GameObject& MakeView() {
        host::GameObject& v = rt.scene().CreateObject("View", &root.transform());
        v.AddComponent<host::RectTransform>();
        v.AddComponent<host::CanvasGroup>().interactable = false;
        return v;
    }
    float alpha() const { return fader.viewCG->alpha; }
};

TEST_F(GUICanvasGroupAnimatorTest, OpeningFromHalfwayDropsToZeroAndFadesOverTheWholeTime) {
    ASSERT_EQ(fader.viewGO.get(), &view);
    config->showPopupTime = 0.5f;
    // An alpha of one half on an inactive view imitates a fade that was broken off. Opening must
    // start again from zero, or the fade would begin with a jump to half opacity.
    fader.viewCG->alpha = 0.5f;
    view.SetActive(false);
    fader.OpenPanel(false);
    EXPECT_EQ(alpha(), 0);
    EXPECT_TRUE(view.activeSelf());
    rt.RunFrame();
    EXPECT_LT(alpha(), 0.5f);
    // The fade takes 30 frames. One has run and this adds 28, so the view is still short of full
    // opacity, and the next single frame completes it and sets the visible flag.
    RunSeconds(0.5 - 2.0 / 60);
    EXPECT_LT(alpha(), 1);
    EXPECT_FALSE(fader.isPanelVisible);
    rt.RunFrame();
    EXPECT_EQ(alpha(), 1);
    EXPECT_TRUE(fader.isPanelVisible);
    EXPECT_FALSE(fader.viewCG->interactable) << "never touched";

    // Opening a shown view does nothing. Without that check the alpha would drop to zero again and
    // the view would flash.
    fader.OpenPanel(false);
    EXPECT_EQ(alpha(), 1) << "already shown";

    config->hidePopusTime = 0.3f;
    fader.ClosePanel();
    // Slightly longer than the 0.3 s hiding time. The view is switched off only when the fade is
    // over.
    RunSeconds(0.35);
    EXPECT_EQ(alpha(), 0);
    EXPECT_FALSE(view.activeSelf());
    EXPECT_FALSE(fader.isPanelVisible);
    // Unlike the panels, the fader reports no show or hide events, so nothing that waits for them
    // will hear of it.
    EXPECT_TRUE(events.empty());
}

TEST_F(GUICanvasGroupAnimatorTest, TheIndependentTimerFadesInThroughAStoppedClockTheCloseDoesNot) {
    rt.clock().SetTimeScale(0);
    fader.viewCG->alpha = 0;
    // The argument selects real time, which lets the view appear while the game is paused.
    fader.OpenPanel(true);
    RunSeconds(1);
    EXPECT_EQ(alpha(), 1);
    EXPECT_TRUE(fader.isPanelVisible);

    // Closing takes no such argument and runs in game time even after a real-time opening. The
    // view stays fully visible until the clock runs again, so a view closed during a pause remains
    // on the screen.
    fader.ClosePanel();
    RunSeconds(1);
    EXPECT_EQ(alpha(), 1);
    rt.clock().SetTimeScale(1);
    RunSeconds(1);
    EXPECT_FALSE(view.activeSelf());
}

} // namespace
