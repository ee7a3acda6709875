// The panel registry and its history: registration, opening and closing by identifier, the history
// rules and the step back through them, and the back key's press of the top panel's back button.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "interface/PanelTestSupport.h"

namespace {

using H = std::vector<PanelNameID>;
using P = PanelNameID;

// Runs a panel system with four registered panels and checks which of them it shows or hides, what
// it writes to the history and where a back press lands. Panels enter allGuiPanels when they
// start, and opening or closing looks them up there by identifier; panelHistory and currentPanel
// are then updated by separate rules. Tests often write the history directly to set up a case.
// SetUp must run a frame first, since the panels cannot be found until they have started, and
// pending events are dropped so that a test sees its own.
class GUISystemTest : public uitest::PanelTest {
protected:
    // Members are initialised in the order they are declared, and the registry keeps that order:
    // gameplay, third here, is expected at index 2.
    GUIPanel& menu = MakePanel({.id = P::Menu});
    GUIPanel& settings = MakePanel({.id = P::Settings, .type = PanelType::Popup});
    GUIPanel& gameplay = MakePanel({.id = P::Gameplay});
    GUIPanel& win = MakePanel({.id = P::GameoverWin});

    void SetUp() override {
        rt.RunFrame(); // the panels report themselves on start
        TakeEvents();
    }
    // Shows a panel and lets its fade finish.
    void Shown(GUIPanel& p) {
        p.ShowPanel();
        RunSeconds(config->showScreenTime + 0.1);
        // The flag is set at the end of the fade, so this also confirms that the wait was long
        // enough. A failed assertion leaves this helper, not the test that called it.
        ASSERT_TRUE(p.isPanelVisible);
        TakeEvents();
    }
    // A button in the middle of the panel's view, named as the panel's back button.
    host::Button& BackButtonOf(GUIPanel& panel, int& clicks) {
        // Made a child of the view so that it shows, hides and fades with the panel. The image
        // gives the button an area that a press can hit.
        host::GameObject& o = rt.scene().CreateObject("Back", &panel.viewGO->transform());
        o.AddComponent<host::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {300, 150});
        o.AddComponent<host::Image>();
        host::Button& button = o.AddComponent<host::Button>();
        // The counter is captured by reference, so the caller's variable must live as long as the
        // button can still be pressed.
        button.onClick.Add([&clicks] { ++clicks; });
        panel.backButton = host::Ref<host::Button>(button);
        return button;
    }
};

TEST_F(GUISystemTest, PanelsReportOnStartOnceAndTheLogNamesTheirIdentifier) {
    EXPECT_EQ(system.allGuiPanels.size(), 4u);
    EXPECT_EQ(system.allGuiPanels[2].get(), &gameplay);
    EXPECT_TRUE(Logged("NewPanelReported: Menu"));
    EXPECT_TRUE(Logged("NewPanelReported: GameoverWin"));

    // A second report of the same panel must neither add an entry nor write another log line.
    system.ReportNewPanel(gameplay);
    EXPECT_EQ(system.allGuiPanels.size(), 4u);
    EXPECT_EQ(LoggedCount("NewPanelReported: Gameplay"), 1);
}

TEST_F(GUISystemTest, APanelListedInTheSceneDataBeforeItsStartKeepsOneEntry) {
    // Hidden with its group on its own object, the panel deactivates itself on creation and never
    // starts: the scene data must list it.
    GUIPanel& pause = MakePanel({.id = P::Pause, .groupOnRoot = true});
    // Listed by hand before the frame and reported again after it, the panel must still count
    // once: four from the fixture plus this one make five.
    system.allGuiPanels.push_back(pause);
    rt.RunFrame();
    system.ReportNewPanel(pause);
    EXPECT_EQ(system.allGuiPanels.size(), 5u);

    system.OpenPopup(static_cast<int>(P::Pause));
    EXPECT_TRUE(Active(pause));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Pause PreShow"});
}

TEST_F(GUISystemTest, TheHistoryStepBackShowsThePanelBelowTheTop) {
    struct Case {
        const char* what;
        H before;
        GUIPanel* shownBefore;
        H after;
        std::vector<std::string> eventsAtOnce;
    };
    const Case cases[] = {
        {"empty history: the menu shows, the history stays empty", {}, nullptr, {}, {"Menu PreShow"}},
        {"[Menu] with the menu fully shown: nothing fires, the history empties", {P::Menu}, &menu, {}, {}},
        {"[Menu, Gameplay, GameoverWin]: the gameplay panel shows, the win panel stays",
         {P::Menu, P::Gameplay, P::GameoverWin},
         &win,
         {P::Menu, P::Gameplay},
         {"Gameplay PreShow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the panels back to hidden before each case, as they are shared by all of them.
        // The controls are switched off separately, since a switch-on from an earlier show may
        // have left them on.
        for (GUIPanel* p : {&menu, &gameplay, &win}) {
            p->PopOut();
            p->viewCG->interactable = false;
        }
        if (c.shownBefore) Shown(*c.shownBefore);
        TakeEvents();
        system.panelHistory = c.before;

        // Drops the top entry, then shows the panel of the entry now on top, which stays in the
        // history. From [Menu, Gameplay, GameoverWin] it goes to [Menu, Gameplay] and shows
        // Gameplay without hiding GameoverWin.
        system.OpenLastPanel();
        EXPECT_EQ(system.panelHistory, c.after);
        EXPECT_EQ(TakeEvents(), c.eventsAtOnce);
        RunSeconds(1);
        if (c.shownBefore) {
            EXPECT_EQ(Alpha(*c.shownBefore), 1) << "the back step hides nothing";
            EXPECT_TRUE(c.shownBefore->isPanelVisible);
        }
    }
    EXPECT_EQ(system.currentPanel, P::Gameplay);
    EXPECT_EQ(Alpha(gameplay), 1);
}

TEST_F(GUISystemTest, ASecondSystemRemovesItselfAndTheFirstKeepsServing) {
    rt.scene().CreateObject("EventSystem").AddComponent<host::EventSystem>();
    int clicks = 0;
    BackButtonOf(gameplay, clicks);
    Shown(gameplay);
    const host::Ref<GUISystem> other(MakeSystem());
    // Hands the second system the same panels, so that it could find the button too. Had it still
    // been serving, the press would have counted twice.
    other->allGuiPanels = system.allGuiPanels;
    PressBack();
    EXPECT_FALSE(other);
    EXPECT_EQ(GUISystem::instance.get(), &system);
    EXPECT_EQ(clicks, 1) << "one press, by the first system";
}

TEST_F(GUISystemTest, TheBackKeyIsIgnoredWhenTheConfigurationSwitchesItOff) {
    host::Destroy(system.gameObject());
    // Lets the destruction take effect before a new system is made; with the first one still
    // registered as the instance, the new one would remove itself. From here on the fixture's
    // system must not be used.
    rt.RunFrame();
    config->physicalBackButtonEnable = false;
    GUISystem& fresh = MakeSystem();
    EXPECT_EQ(GUISystem::instance.get(), &fresh);
    EXPECT_FALSE(fresh.physicalBackButtonEnable);
    rt.scene().CreateObject("EventSystem").AddComponent<host::EventSystem>();
    int clicks = 0;
    BackButtonOf(menu, clicks);
    // The panel reported itself to the destroyed system when it started and will not start again,
    // so the new one has to be told. Without this, the missing click would prove nothing about the
    // setting.
    fresh.ReportNewPanel(menu);
    Shown(menu);
    PressBack();
    EXPECT_EQ(clicks, 0);
}

TEST_F(GUISystemTest, TheBackKeyPressesTheBackButtonOfThePanelOnTopAsAFingerWould) {
    // A popup drawn over the screens, on a shade that takes every press, as the game's popups are.
    GUIPanel& pause = MakePanel({.id = P::Pause, .type = PanelType::Popup});
    // Added before the popup's back button, so the button is the later sibling and lies over the
    // shade instead of under it.
    host::GameObject& shade = rt.scene().CreateObject("Shade", &pause.viewGO->transform());
    shade.AddComponent<host::RectTransform>().Stretch();
    shade.AddComponent<host::Image>();
    host::EventSystem& events = rt.scene().CreateObject("EventSystem").AddComponent<host::EventSystem>();
    int screenClicks = 0, popupClicks = 0, hiddenClicks = 0;
    // The buttons sit in the middle of their views and overlap, so the counters show which one a
    // press at that spot really reached.
    BackButtonOf(gameplay, screenClicks);
    BackButtonOf(pause, popupClicks);
    BackButtonOf(win, hiddenClicks);
    rt.RunFrame();

    struct Case {
        const char* what;
        std::function<void()> arrange;
        int screen, popup;
    };
    const Case cases[] = {
        {"a screen alone: its button", [&] { Shown(gameplay); }, 1, 0},
        {"a popup over the screen: the popup's, never the covered one",
         [&] {
             Shown(gameplay);
             Shown(pause);
         },
         0, 1},
        {"a popup still coming in: nothing, and not the screen under its shade",
         [&] {
             Shown(gameplay);
             pause.ShowPanel();
             rt.RunFrame();
         },
         0, 0},
        {"a screen on its way out: nothing",
         [&] {
             Shown(gameplay);
             // Hiding switches the controls off at once, so although the screen is still visible
             // after one frame, its button no longer accepts a press.
             gameplay.HidePanel();
             rt.RunFrame();
         },
         0, 0},
        {"the interface locked after a click: nothing",
         [&] {
             Shown(gameplay);
             events.SetEnabled(false);
         },
         0, 0},
        {"a screen without a back button on top: nothing", [&] { Shown(menu); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (GUIPanel* p : {&menu, &gameplay, &win, &pause}) {
            p->PopOut();
            p->viewCG->interactable = false;
        }
        RunSeconds(1); // delayed switch-ons of earlier cases are over
        // Undoes the locked case, which would otherwise make the case after it pass for the wrong
        // reason.
        events.SetEnabled(true);
        screenClicks = popupClicks = 0;
        c.arrange();
        PressBack();
        EXPECT_EQ(screenClicks, c.screen);
        EXPECT_EQ(popupClicks, c.popup);
        EXPECT_EQ(hiddenClicks, 0) << "a hidden panel's button is never pressed";
    }
}

TEST_F(GUISystemTest, OpeningAddsToTheHistoryByTheRules) {
    system.panelHistory = {P::Menu, P::Gameplay, P::GameoverWin};
    // Opening Menu clears what was there before adding itself, so three entries become one.
    system.OpenPanel(static_cast<int>(P::Menu));
    EXPECT_EQ(system.panelHistory, (H{P::Menu})) << "Menu resets the history";

    system.OpenPanel(static_cast<int>(P::Gameplay));
    // The first show has not advanced a frame, so the panel is not yet fully opaque and the second
    // call gets past the guard that skips a fully shown panel. This is why its PreShow appears
    // twice below.
    system.OpenPanel(static_cast<int>(P::Gameplay));
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay, P::Gameplay})) << "no duplicate check";
    EXPECT_EQ(system.currentPanel, P::Gameplay);
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"Menu PreShow", "Gameplay PreShow", "Gameplay PreShow"}))
        << "a panel still fading in is shown again";

    // An identifier without a panel changes nothing, not even currentPanel, so the history cannot
    // gain an entry that has no panel to show.
    system.OpenPanel(P::Pause, true, true); // nothing registered under Pause
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay, P::Gameplay}));
    EXPECT_EQ(system.currentPanel, P::Gameplay);
    EXPECT_TRUE(TakeEvents().empty());

    // Removal looks at the top entry alone. Menu lies at the bottom here, so the call leaves all
    // three in place.
    system.RemoveFromHistory(P::Menu); // not on top
    EXPECT_EQ(system.panelHistory.size(), 3u);
    system.panelHistory.clear();
    EXPECT_EQ(system.GetLastFromHistory(), P::Menu);
}

TEST_F(GUISystemTest, AnIdentifierRegisteredTwiceShowsBothAndEntersTheHistoryTwice) {
    GUIPanel& second = MakePanel({.id = P::Gameplay});
    rt.RunFrame();
    // The lookup does not stop at the first match: both panels are shown, and an entry is added
    // for each one.
    system.OpenPanel(P::Gameplay, true, false);
    EXPECT_TRUE(Active(gameplay));
    EXPECT_TRUE(Active(second));
    EXPECT_EQ(system.panelHistory, (H{P::Gameplay, P::Gameplay}));
}

TEST_F(GUISystemTest, APopupHidesTheVisiblePanelsButNotOneStillFadingIn) {
    Shown(menu);
    // Opening a popup picks the panels to hide by isPanelVisible. At 0.2 s this one's flag is
    // still false, so it is passed over and its fade runs to the end beside the popup.
    gameplay.ShowPanel(); // fading in: its visible flag is not set yet
    RunSeconds(0.2);
    TakeEvents();
    system.panelHistory = {P::Menu};

    system.OpenPopup(P::Settings);
    // The order matters: the popup begins to show before the covered panel is told to hide.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Settings PreShow", "Menu PreHide"}));
    EXPECT_FALSE(Interactable(menu));
    EXPECT_EQ(system.panelHistory, (H{P::Menu})) << "a popup stays out of the history";

    RunSeconds(1);
    EXPECT_FALSE(Active(menu));
    EXPECT_TRUE(gameplay.isPanelVisible);
    EXPECT_EQ(Alpha(gameplay), 1);
    EXPECT_TRUE(settings.isPanelVisible);
}

TEST_F(GUISystemTest, ClosingSetsTheCurrentPanelFromTheHistoryAndRemovesOnlyTheTop) {
    struct Case {
        H before;
        P current;
        H after;
    };
    const Case cases[] = {
        {{P::Menu, P::Settings}, P::Menu, {P::Menu}},
        {{P::Menu, P::Settings, P::Gameplay}, P::Settings, {P::Menu, P::Settings, P::Gameplay}},
    };
    for (const Case& c : cases) {
        Shown(settings);
        system.panelHistory = c.before;
        // Set to a value that neither case expects, so a close that failed to assign it would be
        // noticed.
        system.currentPanel = P::GameoverWin;
        host::ClearLogHistory();

        system.ClosePanel(P::Settings, true);
        EXPECT_EQ(system.currentPanel, c.current);
        EXPECT_EQ(system.panelHistory, c.after);
        EXPECT_EQ(host::LogHistory(), std::vector<std::string>{"Close Settings"});
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Settings PreHide"});
        RunSeconds(1);
    }
}

TEST_F(GUISystemTest, TheButtonAndPopupOverloadsCloseWithAndWithoutTheHistory) {
    Shown(gameplay);
    system.panelHistory = {P::Menu, P::Gameplay};
    system.ClosePopup(static_cast<int>(P::Gameplay));
    EXPECT_EQ(system.panelHistory, (H{P::Menu, P::Gameplay}));
    // Lets the hide finish, so that the panel is really shown anew below and the second close has
    // something to hide.
    RunSeconds(1);
    EXPECT_FALSE(Active(gameplay));

    Shown(gameplay);
    system.ClosePanel(static_cast<int>(P::Gameplay));
    EXPECT_EQ(system.panelHistory, (H{P::Menu}));

    host::ClearLogHistory();
    system.ClosePopup(P::Pause); // nothing registered under Pause: no log line either
    system.ClosePanelSafe(P::Pause, true);
    EXPECT_TRUE(host::LogHistory().empty());
}

} // namespace
