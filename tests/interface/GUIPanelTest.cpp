// One panel's show and hide: its starting state, the fades and their durations, the events, the
// real-time switch-on of its controls and the timed switch-off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/PanelTestSupport.h"

namespace {

using Events = std::vector<std::string>;
using P = PanelNameID;

// Exercises single panels through show, hide and opacity changes and checks their opacity, active
// state, flags and events at chosen moments. Tests make a panel with MakePanel, call it directly
// and let time pass with RunFrame or RunSeconds, which go on running frames even when the game
// clock is stopped. TakeEvents returns the events since it was last called, so what is raised at
// the call and what is raised on completion can be compared separately. Durations are set in the
// shared config where a test depends on their exact length.
class GUIPanelTest : public uitest::PanelTest {};

TEST_F(GUIPanelTest, CreationSetsTheViewFromTheAuthoredVisibility) {
    GUIPanel& shown = MakePanel({.id = P::Menu, .visible = true});
    EXPECT_TRUE(Active(shown));
    EXPECT_EQ(Alpha(shown), 1);
    EXPECT_TRUE(Interactable(shown));
    EXPECT_EQ(shown.viewGO.get(), &shown.transform().children().at(0)->gameObject()) << "the View child";

    for (bool enabelAndDisableGO : {true, false}) {
        GUIPanel& hidden = MakePanel({.id = P::Gameplay, .enabelAndDisableGO = enabelAndDisableGO});
        EXPECT_FALSE(Active(hidden)) << "deactivated whatever enabelAndDisableGO says";
        EXPECT_EQ(Alpha(hidden), 0);
        EXPECT_FALSE(Interactable(hidden));
    }

    // Made hidden like the panels above, which would have their controls off. With
    // switchInteractable false the panel never touches the flag, so it stays on.
    GUIPanel& untouched = MakePanel({.id = P::Pause, .switchInteractable = false});
    EXPECT_TRUE(Interactable(untouched)) << "the interactable flag is left to the panel data";
    // Setting up the starting state is not a show or a hide, so none of these panels raised an
    // event.
    EXPECT_TRUE(events.empty());
}

TEST_F(GUIPanelTest, APanelWithoutCanvasGroupWarnsIsRegisteredAndNeitherShowsNorHides) {
    GUIPanel& bare = MakePanel({.id = P::Pause, .withGroup = false});
    EXPECT_EQ(LoggedCount("GUI_Panel: CanvasGroup not found"), 1);
    rt.RunFrame();
    // Ends the test if the list is empty, since the next line reads its first entry. The missing
    // group doesn't keep the panel out of the system's list.
    ASSERT_EQ(system.allGuiPanels.size(), 1u);
    EXPECT_EQ(system.allGuiPanels[0].get(), &bare);

    system.OpenPopup(P::Pause);
    bare.HidePanel();
    bare.ChangeVisibilty(true);
    // Leaves time for a fade or a delayed switch-on to show itself, had one of the three calls
    // started it.
    RunSeconds(1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(bare.isPanelVisible);
    EXPECT_FALSE(bare.IsPanelActiveAndVIsible());
    EXPECT_EQ(LoggedCount("GUI_Panel: CanvasGroup not found"), 1) << "nothing more is logged";
}

TEST_F(GUIPanelTest, ShowingAFullyShownPanelDoesNothingButAlmostShownIsShownAgain) {
    GUIPanel& panel = MakePanel({.id = P::Gameplay, .visible = true});
    panel.ShowPanel();
    RunSeconds(1);
    EXPECT_TRUE(events.empty());

    // Being active isn't enough to count as shown: just below full opacity the whole show runs
    // again, with both of its events.
    panel.viewCG->alpha = 0.99f;
    panel.ShowPanel();
    EXPECT_EQ(TakeEvents(), Events{"Gameplay PreShow"});
    RunSeconds(1);
    EXPECT_EQ(Alpha(panel), 1);
    EXPECT_TRUE(panel.IsPanelActiveAndVIsible());
    EXPECT_EQ(TakeEvents(), Events{"Gameplay PostShow"});
}

TEST_F(GUIPanelTest, AShowFadesFromWhereTheOpacityStandsOverTheDurationOfItsType) {
    config->showScreenTime = 0.5f;
    config->showPopupTime = 1.0f;
    struct Case {
        PanelType type;
        double seconds;
    };
    for (const Case c : {Case{PanelType::Screen, 0.5}, Case{PanelType::Popup, 1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        GUIPanel& panel = MakePanel({.id = P::Settings, .type = c.type});
        panel.viewCG->alpha = 0.5f;
        panel.ShowPanel();
        EXPECT_TRUE(Active(panel));
        EXPECT_EQ(TakeEvents(), Events{"Settings PreShow"});
        rt.RunFrame();
        EXPECT_GT(Alpha(panel), 0.5f) << "not reset to 0 first";
        // The fade takes its full configured time even from half opacity. For 0.5 seconds that is
        // 30 frames: one has run, 28 run here, and after these 29 the panel must still be short of
        // full. The frame after that completes it.
        RunSeconds(c.seconds - 2.0 / 60);
        EXPECT_LT(Alpha(panel), 1);
        EXPECT_FALSE(panel.isPanelVisible);
        rt.RunFrame();
        EXPECT_EQ(Alpha(panel), 1);
        EXPECT_TRUE(panel.isPanelVisible);
        EXPECT_EQ(TakeEvents(), Events{"Settings PostShow"});
    }
}

TEST_F(GUIPanelTest, FadesRunInGameTime) {
    GUIPanel& panel = MakePanel({.id = P::Menu});
    rt.clock().SetTimeScale(0);
    panel.ShowPanel();
    // Two seconds of frames would be more than enough for the fade, but it gets no game time and
    // stays at 0. It isn't dropped either: once the clock runs again the show completes.
    RunSeconds(2);
    EXPECT_EQ(Alpha(panel), 0);
    EXPECT_FALSE(panel.isPanelVisible);
    rt.clock().SetTimeScale(1);
    RunSeconds(1);
    EXPECT_TRUE(panel.isPanelVisible);
}

TEST_F(GUIPanelTest, HidingByAnimationType) {
    struct Case {
        GUIPanelAnimType anim;
        bool enabelAndDisableGO;
        bool doneWithinTheCall;
        bool activeAfter;
    };
    // Pop finishes inside HidePanel while Fade needs frames. The second flag has no part in that:
    // it just decides whether the view is deactivated once the hide is done.
    const Case cases[] = {
        {GUIPanelAnimType::Pop, true, true, false},
        {GUIPanelAnimType::Pop, false, true, true},
        {GUIPanelAnimType::Fade, true, false, false},
        {GUIPanelAnimType::Fade, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "anim " << static_cast<int>(c.anim) << ", enabelAndDisableGO "
                                          << c.enabelAndDisableGO);
        GUIPanel& panel = MakePanel(
            {.id = P::Pause, .anim = c.anim, .visible = true, .enabelAndDisableGO = c.enabelAndDisableGO});
        panel.isPanelVisible = true;
        panel.HidePanel();
        EXPECT_FALSE(Interactable(panel)) << "switched off at once";
        if (c.doneWithinTheCall) {
            // The extra parentheses are needed because the preprocessor doesn't treat braces as
            // grouping: the comma between the two names would otherwise split the macro's
            // arguments.
            EXPECT_EQ(TakeEvents(), (Events{"Pause PreHide", "Pause PostHide"}));
            EXPECT_EQ(Alpha(panel), 0);
        } else {
            EXPECT_EQ(TakeEvents(), Events{"Pause PreHide"});
            EXPECT_TRUE(Active(panel));
            // A point in the middle of the fade. The controls are already off, while the opacity,
            // the active state and the visible flag still belong to a panel on screen.
            RunSeconds(0.35);
            EXPECT_GT(Alpha(panel), 0);
            EXPECT_LT(Alpha(panel), 1);
            EXPECT_TRUE(panel.isPanelVisible) << "until the fade completes";
            RunSeconds(0.4);
            EXPECT_EQ(TakeEvents(), Events{"Pause PostHide"});
        }
        EXPECT_EQ(Alpha(panel), 0);
        EXPECT_FALSE(panel.isPanelVisible);
        EXPECT_EQ(Active(panel), c.activeAfter);
    }
}

TEST_F(GUIPanelTest, HidingAHiddenPanelDoesNothingButAnInactiveOpaqueOneIsHidden) {
    GUIPanel& panel = MakePanel({.id = P::Pause, .anim = GUIPanelAnimType::Pop});
    // Transparent and inactive together make a panel count as hidden, so nothing is raised. The
    // two steps below break one condition at a time, and either is enough for a full hide.
    panel.HidePanel();
    EXPECT_TRUE(events.empty());

    panel.viewCG->alpha = 0.3f;
    panel.HidePanel();
    EXPECT_EQ(TakeEvents(), (Events{"Pause PreHide", "Pause PostHide"}));
    EXPECT_EQ(Alpha(panel), 0);

    panel.viewGO->SetActive(true);
    panel.HidePanel();
    EXPECT_EQ(TakeEvents(), (Events{"Pause PreHide", "Pause PostHide"})) << "active though transparent";
}

TEST_F(GUIPanelTest, TheControlsComeOnAfterTheShowTimeOfRealTimeEvenWhenHiddenMeanwhile) {
    GUIPanel& panel = MakePanel({.id = P::Pause, .type = PanelType::Popup, .anim = GUIPanelAnimType::Pop});
    config->showScreenTime = 0.5f; // used whatever the panel's type
    panel.ShowPanel();
    EXPECT_FALSE(Interactable(panel));
    // The show's switch-on is due 0.5 seconds after ShowPanel. The checks come at 0.45 and 0.55
    // seconds, on either side of it, and the hide at 0.2 neither cancels nor moves it.
    RunSeconds(0.2);
    panel.HidePanel();
    EXPECT_FALSE(Active(panel));
    RunSeconds(0.25);
    EXPECT_FALSE(Interactable(panel));
    RunSeconds(0.1);
    EXPECT_TRUE(Interactable(panel)) << "the show's switch-on fires although the panel is hidden";

    // Real time: with the game clock stopped the fade holds, the switch-on does not.
    GUIPanel& frozen = MakePanel({.id = P::Menu});
    rt.clock().SetTimeScale(0);
    frozen.ShowPanel();
    RunSeconds(0.6);
    EXPECT_EQ(Alpha(frozen), 0);
    EXPECT_TRUE(Interactable(frozen));
}

TEST_F(GUIPanelTest, ChangeInteractableOffForTimeTwiceSchedulesTwoSwitchOns) {
    GUIPanel& panel = MakePanel({.id = P::Menu, .visible = true});
    panel.ChangeInteractableOffForTime();
    RunSeconds(1);
    panel.ChangeInteractableOffForTime();
    // Brings the time to 2.95 seconds after the first call and 1.95 after the second, so the
    // controls are still off. The next 0.1 seconds pass the first call's due time; the second call
    // doesn't extend it.
    RunSeconds(1.95);
    EXPECT_FALSE(Interactable(panel));
    RunSeconds(0.1);
    EXPECT_TRUE(Interactable(panel)) << "3 s after the first call";

    // Switched off by hand at 3.05 seconds, so that the second call's own switch-on, due at 4,
    // becomes visible by the check at 4.05.
    panel.ChangeInteractable(false);
    RunSeconds(1.0);
    EXPECT_TRUE(Interactable(panel)) << "the second call's switch-on, 3 s after it";

    // Game time: a stopped clock holds the switch-on.
    panel.ChangeInteractableOffForTime();
    rt.clock().SetTimeScale(0);
    // Longer than the 3 seconds the switch-on takes, but no game time passes.
    RunSeconds(4);
    EXPECT_FALSE(Interactable(panel));
}

TEST_F(GUIPanelTest, AHideStartedDuringAShowTakesOverAndEndsHidden) {
    GUIPanel& panel = MakePanel({.id = P::Gameplay});
    panel.ShowPanel();
    RunSeconds(0.3);
    panel.HidePanel();
    float last = Alpha(panel);
    for (int i = 0; i < 60; ++i) {
        rt.RunFrame();
        // The opacity may not rise in any frame. If the show's fade were still running beside the
        // hide's, it would lift the value again.
        EXPECT_LE(Alpha(panel), last) << "frame " << i;
        last = Alpha(panel);
    }
    EXPECT_FALSE(Active(panel));
    EXPECT_FALSE(panel.isPanelVisible);
    EXPECT_EQ(TakeEvents(), (Events{"Gameplay PreShow", "Gameplay PreHide", "Gameplay PostHide"}))
        << "the show was cut short: it never completes";
}

TEST_F(GUIPanelTest, AShowStartedDuringAHideEndsOnScreen) {
    // Hidden again before a hide's fade is over (a popup closed at once): the panel must not be
    // switched off by the old fade after it has come back.
    GUIPanel& panel = MakePanel({.id = P::Gameplay, .visible = true});
    panel.HidePanel();
    RunSeconds(0.3);
    panel.ShowPanel();
    // Long enough for the old hide to have reached its end as well, so a completion left over from
    // it would have deactivated the view by now.
    RunSeconds(2);
    EXPECT_TRUE(Active(panel));
    EXPECT_EQ(Alpha(panel), 1);
    EXPECT_TRUE(panel.isPanelVisible);
    EXPECT_TRUE(panel.IsPanelActiveAndVIsible());
}

TEST_F(GUIPanelTest, ChangeVisibiltyFadesTheOpacityOnly) {
    config->hidePopusTime = 0.4f;
    GUIPanel& panel = MakePanel({.id = P::Menu, .visible = true});
    // Both directions use hidePopusTime, so half a second covers the 0.4 of either fade.
    panel.ChangeVisibilty(false);
    RunSeconds(0.5);
    EXPECT_EQ(Alpha(panel), 0);
    EXPECT_TRUE(Active(panel));
    // The panel is fully transparent and still counts as visible, active and interactable: those
    // belong to ShowPanel and HidePanel, and no event is raised for this change.
    EXPECT_TRUE(panel.isPanelVisible);
    EXPECT_TRUE(Interactable(panel));

    panel.ChangeVisibilty(true);
    RunSeconds(0.5);
    EXPECT_EQ(Alpha(panel), 1);

    panel.viewGO->SetActive(false);
    panel.ChangeVisibilty(false);
    RunSeconds(0.5);
    EXPECT_EQ(Alpha(panel), 1) << "an inactive view is left alone";
    EXPECT_TRUE(events.empty());
}

// The opacity fade of ChangeVisibilty takes the opacity over but not the show or hide under way:
// that one still ends when it was due, with its flags and its events.
TEST_F(GUIPanelTest, ChangeVisibiltyDuringAShowOrHideLetsItComplete) {
    config->showScreenTime = 0.6f;
    config->hideScreenTime = 0.6f;
    config->hidePopusTime = 0.2f;
    struct Case {
        const char* what;
        bool startVisible;
        bool setVisible;
        Events events;
        bool active, flag;
        float alpha;
    };
    // Timeline of each case: the show or hide starts at 0 and is due at 0.6 seconds,
    // ChangeVisibilty takes the opacity over at 0.2 and is done at 0.4. The checks at 0.5 and 0.7
    // lie on either side of the due time. The third case ends inactive with an opacity of 1, since
    // completion doesn't write the opacity.
    const Case cases[] = {
        {"a show, faded out meanwhile",
         false,
         false,
         {"Gameplay PreShow", "Gameplay PostShow"},
         true,
         true,
         0},
        {"a show, faded in meanwhile", false, true, {"Gameplay PreShow", "Gameplay PostShow"}, true, true, 1},
        {"a hide, faded in meanwhile",
         true,
         true,
         {"Gameplay PreHide", "Gameplay PostHide"},
         false,
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GUIPanel& panel = MakePanel({.id = P::Gameplay, .visible = c.startVisible});
        if (c.startVisible)
            panel.HidePanel();
        else
            panel.ShowPanel();
        RunSeconds(0.2);
        panel.ChangeVisibilty(c.setVisible);
        RunSeconds(0.3);
        EXPECT_EQ(Alpha(panel), c.alpha) << "the opacity is ChangeVisibilty's";
        // The flag changes at completion, so until then it still has its starting value.
        EXPECT_EQ(panel.isPanelVisible, c.startVisible) << "not yet due";
        RunSeconds(0.2);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_EQ(Active(panel), c.active);
        EXPECT_EQ(panel.isPanelVisible, c.flag);
        EXPECT_EQ(Alpha(panel), c.alpha) << "the completion leaves the opacity alone";
        // The cases reuse one panel id, so the old panel goes before the next is made.
        host::DestroyImmediate(panel.gameObject());
    }
}

TEST_F(GUIPanelTest, AShowOrHideStartedAfterChangeVisibiltyCancelsTheOneItHandedOn) {
    config->showScreenTime = 0.6f;
    config->hideScreenTime = 0.6f;
    config->hidePopusTime = 0.2f;
    GUIPanel& panel = MakePanel({.id = P::Gameplay});
    panel.ShowPanel();
    RunSeconds(0.2);
    panel.ChangeVisibilty(true);
    RunSeconds(0.1);
    panel.HidePanel();
    // The hide starts at 0.3 seconds and the show would have completed at 0.6. Running to 1.3
    // passes both ends, so a show that had survived would have left its PostShow in the list.
    RunSeconds(1);
    EXPECT_EQ(TakeEvents(), (Events{"Gameplay PreShow", "Gameplay PreHide", "Gameplay PostHide"}))
        << "the show was cut short by the hide, as without ChangeVisibilty";
    EXPECT_FALSE(panel.isPanelVisible);
    EXPECT_FALSE(Active(panel));
}

} // namespace

TEST_F(GUIPanelTest, APanelShownWithItsControlsOnAtShowTakesPressesFromTheFirstFrame) {
    struct Case {
        bool interactableAtShow;
        bool switchInteractable;
        bool onAtOnce;
    };
    // The controls come on within the call when both flags are set. Without interactableAtShow
    // they wait for the show time, and without switchInteractable the panel leaves them off.
    for (const Case c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "interactableAtShow " << c.interactableAtShow
                                          << ", switchInteractable " << c.switchInteractable);
        GUIPanel& panel = MakePanel({.id = P::Menu, .switchInteractable = c.switchInteractable});
        // Needed for the third case: creation leaves the flag on when switchInteractable is false,
        // and the check right after ShowPanel would then find it on without the show having done
        // anything.
        panel.viewCG->interactable = false;
        panel.interactableAtShow = c.interactableAtShow;
        panel.ShowPanel();
        EXPECT_EQ(Interactable(panel), c.onAtOnce);
        RunSeconds(config->showScreenTime + 0.1);
        EXPECT_EQ(Interactable(panel), c.switchInteractable) << "after the show time";
    }
}
