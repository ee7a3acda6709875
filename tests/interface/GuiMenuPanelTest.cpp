// The menu screen: its level number and the touch that starts the prepared level.
#include <gtest/gtest.h>

#include "host/ui/Button.h"
#include "interface/GameTestSupport.h"
#include "interface/GuiMenuPanel.h"

namespace {

class GuiMenuPanelTest : public uitest::GameInterfaceTest {
protected:
    GameManager& game = Game();
    host::GameObject& prompt = rt.scene().CreateObject("TapToPlayPanel", &canvas.transform());
    GuiMenuPanel& menu = MakeMenu();

    GuiMenuPanel& MakeMenu() {
        GuiMenuPanel& m = canvas.AddComponent<GuiMenuPanel>();
        m.TapToPlayPanel = prompt;
        m.LevelText = Label("LevelText");
        m.LevelObjective = Label("LevelObjective");
        return m;
    }
    void Press() { platform().Feed({host::PointerEvent::Kind::Down, {360, 300}}); }
};

TEST_F(GuiMenuPanelTest, EnteringTheMenuShowsThePromptAndTheLevelNumberFromOne) {
    struct Case {
        int32_t level;
        const char* text;
    };
    for (Case c : {Case{0, "Level 1"}, Case{4, "Level 5"}, Case{99, "Level 100"}}) {
        prompt.SetActive(false);
        game.Progress.Level = c.level;
        game.SetGameState(GameState::Menu);
        EXPECT_EQ(menu.LevelText->text, c.text);
        EXPECT_TRUE(prompt.activeSelf());
    }
    prompt.SetActive(false);
    game.SetGameState(GameState::Gameplay);
    EXPECT_FALSE(prompt.activeSelf()) << "other states leave the screen alone";
}

TEST_F(GuiMenuPanelTest, AFingerAlreadyRestingStartsTheLevelInTheFirstMenuFrame) {
    game.SetGameState(GameState::GameOverWin);
    Press();
    Frames(3); // held since, without effect outside the menu
    EXPECT_EQ(game.GameState(), GameState::GameOverWin);
    game.SetGameState(GameState::Menu);
    rt.RunFrame();
    EXPECT_FALSE(prompt.activeSelf());
    EXPECT_EQ(game.GameState(), GameState::PreGameplay) << "the start sequence ran from this frame";
    rt.RunFrame();
    EXPECT_EQ(game.GameState(), GameState::Gameplay);
}

TEST_F(GuiMenuPanelTest, WithoutATouchTheMenuWaits) {
    game.SetGameState(GameState::Menu);
    Frames(30);
    EXPECT_EQ(game.GameState(), GameState::Menu);
    EXPECT_TRUE(prompt.activeSelf());
    Press();
    rt.RunFrame();
    EXPECT_EQ(game.GameState(), GameState::PreGameplay);
}

TEST_F(GuiMenuPanelTest, AFingerOnAControlOfTheScreenDoesNotStartTheLevel) {
    host::GameObject& settings = rt.scene().CreateObject("SettingsButton", &canvas.transform());
    settings.AddComponent<host::RectTransform>().Place({0, 0}, {540, 450},
                                                       {300, 300}); // screen (360, 300) in reference pixels
    settings.AddComponent<host::Image>();
    settings.AddComponent<host::Button>();
    game.SetGameState(GameState::Menu);
    Press(); // on the button
    Frames(5);
    EXPECT_EQ(game.GameState(), GameState::Menu);
    EXPECT_TRUE(prompt.activeSelf());
    // The press belongs to the control until it ends: sliding off the button, or the control
    // going away under the finger, makes no tap to play of it.
    platform().Feed({host::PointerEvent::Kind::Move, {100, 1000}});
    Frames(3);
    settings.SetActive(false);
    Frames(3);
    EXPECT_EQ(game.GameState(), GameState::Menu);
    platform().Feed({host::PointerEvent::Kind::Up, {100, 1000}});
    rt.RunFrame();
    EXPECT_EQ(game.GameState(), GameState::Menu);
    Press(); // a new press, with the control gone, is one
    rt.RunFrame();
    EXPECT_EQ(game.GameState(), GameState::PreGameplay);
}

TEST_F(GuiMenuPanelTest, SetLevelObjectiveWritesTheObjective) {
    menu.SetLevelObjective("Make $1");
    EXPECT_EQ(menu.LevelObjective->text, "Make $1");
}

} // namespace
