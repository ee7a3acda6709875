// A finger on the interface stays on the interface, and the back key steps back: the real scene, the
// real physics, a finger on the real buttons and the back key, checked by what a player sees (the
// panels up, the game state, the bank, the coins).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Layers.h"
#include "flow/GameManager.h"
#include "flow/LevelsConfiguration.h"
#include "flow/PlayerProgressHelper.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "host/physics/Rigidbody.h"
#include "support/ScreenFixture.h"

namespace {

class ScreenInputTest : public ScreenFixture {
protected:
    // The game in the menu, the first level prepared behind it and the menu fully shown.
    void AtTheMenu() {
        StartGame();
        Seconds(1.2f);
        ASSERT_TRUE(Shown(P::Menu));
    }
    // The first level started by the game's own start sequence, the HUD fully shown, the bank whole.
    void Playing() {
        AtTheMenu();
        GameManager::instance().StartFirstLevel();
        Until([&] { return State() == GameState::Gameplay; }, 1, "the level starts");
        Seconds(1);
        ASSERT_TRUE(Shown(P::Gameplay));
    }
    bool BankWhole() { return !LevelManager::instance().IsPiggyBankDestroyed; }
    // Whether a finger at `at` would tap the bank if nothing of the interface lay over it.
    bool OverTheBank(host::Vector2 at) {
        LevelManager& level = LevelManager::instance();
        return level.PerformRaycast(host::Vector3(at, 0), host::LayerMask::GetMask({Layers::PIG})).collider !=
               nullptr;
    }
    // Moves a resting coin of the field so that it lies under `at` on the screen.
    Coin& CoinUnder(host::Vector2 at) {
        LevelManager& level = LevelManager::instance();
        const host::RaycastHit floor =
            level.PerformRaycast(host::Vector3(at, 0), host::LayerMask::GetMask({Layers::FLOOR}));
        EXPECT_NE(floor.collider, nullptr);
        Coin* coin = CoinsInPlay().front();
        coin->Rigidbody->SetPosition(host::Vector3(floor.point.x, 0.2f, floor.point.z));
        coin->Rigidbody->SetVelocity(host::Vector3(0));
        Seconds(0.5f);
        EXPECT_EQ(level.GetCoinFromPos(host::Vector3(at, 0)), coin) << "the coin lies under the finger";
        return *coin;
    }
    // Ends the run and forgets its save, for the next case of a table.
    void StartOver() {
        runtime->Quit();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    // Waits out the popup's fade-in and the lock of the last click, as a player's next tap would.
    void Settle() { Seconds(1); }
};

TEST_F(ScreenInputTest, PressesOnTheSettingsPopupOverTheMenuNeitherBreakTheBankNorStartTheLevel) {
    AtTheMenu();
    Tap("SettingsButton");
    Settle();
    ASSERT_TRUE(Shown(P::Settings));

    // Every control of the card, the card itself and the shade beside it; at least one lies over
    // the bank, or the test would prove nothing.
    int overTheBank = 0;
    for (const std::string control : {"SfxSwitch", "VibrationSwitch", "Card", "Shade"}) {
        SCOPED_TRACE(control);
        host::Vector2 at{0};
        if (control == "Card" || control == "Shade") {
            const host::Vector2 sfx = Centre("SfxSwitch");
            // Between the two switches on the card; at the bottom left corner of the screen on the shade.
            at = control == "Card" ? (sfx + Centre("VibrationSwitch")) * 0.5f : host::Vector2(20, 20);
        } else {
            at = Centre(control);
        }
        overTheBank += OverTheBank(at);
        TapAt(at);
        Settle();
        EXPECT_TRUE(BankWhole());
        EXPECT_EQ(State(), GameState::Menu);
        EXPECT_EQ(ShownPanels(), (std::vector<P>{P::Menu, P::Settings}));
    }
    EXPECT_GT(overTheBank, 0);

    Tap("CloseSettingsButton");
    Settle();
    EXPECT_TRUE(BankWhole());
    EXPECT_EQ(State(), GameState::Menu);
    EXPECT_EQ(ShownPanels(), std::vector<P>{P::Menu});

    // The bank still breaks and the level still starts from a tap on it.
    TapAt(Screen(host::Vector3(0, 1.2f, 0)));
    Seconds(0.5f);
    EXPECT_FALSE(BankWhole());
    EXPECT_EQ(State(), GameState::Gameplay);
}

TEST_F(ScreenInputTest, PressesOnThePausePopupLeaveTheBankWholeAndTheCoinsWhereTheyLie) {
    Playing();
    Tap("PauseButton");
    Settle();
    ASSERT_EQ(State(), GameState::Pause);
    const host::Vector2 resume = Centre("ResumeButton");
    const host::Vector2 card = (resume + Centre("MenuButton")) * 0.5f; // between the buttons
    ASSERT_TRUE(OverTheBank(resume) || OverTheBank(card));
    TapAt(card);
    Settle();
    EXPECT_EQ(State(), GameState::Pause);
    Tap("ResumeButton");
    Settle();
    EXPECT_TRUE(BankWhole()) << "Resume is not a tap on the bank";
    EXPECT_EQ(State(), GameState::Gameplay);
    EXPECT_EQ(ShownPanels(), std::vector<P>{P::Gameplay});

    // With the bank broken, a coin under Resume is not picked by the press that resumes, nor
    // dragged by the finger that slides off the button afterwards.
    BreakBank();
    Coin& coin = CoinUnder(resume);
    const host::Vector3 before = coin.transform().position();
    Tap("PauseButton");
    Settle();
    ASSERT_EQ(State(), GameState::Pause);
    Drag(resume, resume + host::Vector2(-150, -300));
    Seconds(0.5f);
    EXPECT_EQ(State(), GameState::Pause) << "released off the button: no click";
    EXPECT_FALSE(coin.Rigidbody->isKinematic());
    EXPECT_LT(glm::distance(coin.transform().position(), before), 0.05f) << "the coin was not dragged";
    Tap("ResumeButton");
    Pointer(host::PointerEvent::Kind::Down, resume); // the next press, on the coin, is the level's
    Frames(1);
    EXPECT_FALSE(coin.Rigidbody->isKinematic()) << "inside the click's lock the press is still no pick";
    Pointer(host::PointerEvent::Kind::Up, resume);
    Settle();
    Pointer(host::PointerEvent::Kind::Down, resume);
    Frames(1);
    EXPECT_TRUE(coin.Rigidbody->isKinematic()) << "with the popup gone the coin is picked";
    Pointer(host::PointerEvent::Kind::Up, resume);
    Frames(1);
}

TEST_F(ScreenInputTest, ADragFromTheTableOverAButtonClicksNothingAndADragFromAButtonMovesNoCoin) {
    Playing();
    BreakBank();
    // Begun on the floor, ended on the pause button: still play, no pause.
    const host::Vector2 floor = Screen(host::Vector3(-3, 0, 2));
    Drag(floor, Centre("PauseButton"));
    Settle();
    EXPECT_EQ(State(), GameState::Gameplay);
    EXPECT_EQ(ShownPanels(), std::vector<P>{P::Gameplay});

    // Begun on the restart button, ended over a coin: the level is not restarted (released off the
    // button) and the coin is not picked on the way.
    const host::Vector2 target = Screen(host::Vector3(2, 0, -1));
    Coin& coin = CoinUnder(target);
    const host::Vector3 before = coin.transform().position();
    Pointer(host::PointerEvent::Kind::Down, Centre("RestartButton"));
    Frames(1);
    for (int i = 1; i <= 20; ++i) {
        Pointer(host::PointerEvent::Kind::Move,
                Centre("RestartButton") + (target - Centre("RestartButton")) * (i / 20.0f));
        Frames(1);
    }
    Seconds(0.5f); // held over the coin
    EXPECT_FALSE(coin.Rigidbody->isKinematic());
    Pointer(host::PointerEvent::Kind::Up, target);
    Seconds(0.5f);
    EXPECT_LT(glm::distance(coin.transform().position(), before), 0.05f);
    EXPECT_FALSE(BankWhole()) << "not restarted";
    EXPECT_EQ(State(), GameState::Gameplay);
}

TEST_F(ScreenInputTest, TheBackKeyStepsBackFromEachScreen) {
    struct Step {
        enum Kind { Back, Tap, Win, Lose } kind;
        const char* button = "";
    };
    struct Case {
        const char* what;
        bool playing; // from a started level, or from the menu
        std::vector<Step> steps;
        std::vector<P> shown;
        GameState state;
        int level; // the progress's level counter at the end
    };
    using S = Step;
    const Case cases[] = {
        {"menu: nothing", false, {{S::Back}}, {P::Menu}, GameState::Menu, 0},
        {"menu, twice: nothing", false, {{S::Back}, {S::Back}}, {P::Menu}, GameState::Menu, 0},
        {"settings over the menu: closed",
         false,
         {{S::Tap, "SettingsButton"}, {S::Back}},
         {P::Menu},
         GameState::Menu,
         0},
        {"settings, back, back: the menu",
         false,
         {{S::Tap, "SettingsButton"}, {S::Back}, {S::Back}},
         {P::Menu},
         GameState::Menu,
         0},
        {"play: the pause popup over the HUD",
         true,
         {{S::Back}},
         {P::Gameplay, P::Pause},
         GameState::Pause,
         0},
        {"play, back, back: playing again",
         true,
         {{S::Back}, {S::Back}},
         {P::Gameplay},
         GameState::Gameplay,
         0},
        {"pause by its button, back: playing again",
         true,
         {{S::Tap, "PauseButton"}, {S::Back}},
         {P::Gameplay},
         GameState::Gameplay,
         0},
        {"pause, menu, back: the menu",
         true,
         {{S::Back}, {S::Tap, "MenuButton"}, {S::Back}},
         {P::Menu},
         GameState::Menu,
         0},
        {"win screen: Next", true, {{S::Win}, {S::Back}}, {P::Gameplay}, GameState::Gameplay, 1},
        {"win screen, Next, back: the pause popup of the next level",
         true,
         {{S::Win}, {S::Back}, {S::Back}},
         {P::Gameplay, P::Pause},
         GameState::Pause,
         1},
        {"lose screen: Retry", true, {{S::Lose}, {S::Back}}, {P::Gameplay}, GameState::Gameplay, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.playing)
            Playing();
        else
            AtTheMenu();
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case S::Back:
                ScreenFixture::Back();
                break;
            case S::Tap:
                ScreenFixture::Tap(step.button);
                break;
            case S::Win:
                GameManager::instance().OnLevelWin();
                break;
            case S::Lose:
                GameManager::instance().OnLevelLose();
                Seconds(1.5f); // the lose screen comes after its delay
                break;
            }
            Seconds(1.5f);
        }
        EXPECT_EQ(ShownPanels(), c.shown);
        for (P id : {P::Menu, P::Settings, P::Gameplay, P::GameoverWin, P::GameoverLose, P::Pause})
            if (std::find(c.shown.begin(), c.shown.end(), id) == c.shown.end()) {
                EXPECT_TRUE(Hidden(id)) << ToString(id) << " hidden";
            }
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(GameManager::instance().Progress.Level, c.level);
        if (c.state == GameState::Gameplay) {
            EXPECT_TRUE(BankWhole()) << "a fresh level, or the one left";
        }
        StartOver();
    }
}

TEST_F(ScreenInputTest, BackPressedFastWhileTheScreensChangeLeavesOneScreenAndAtMostOnePopup) {
    Playing();
    // Back in every frame for two seconds: the popup opens once it can be pressed, closes once its
    // Resume can be, and so on; at no settled moment is more than one screen or popup up.
    for (int i = 0; i < 120; ++i) {
        ScreenFixture::Back();
        int screens = 0, popups = 0;
        for (P id : kScreens)
            screens += Shown(id);
        for (P id : kPopups)
            popups += Shown(id);
        EXPECT_LE(screens, 1) << "frame " << i;
        EXPECT_LE(popups, 1) << "frame " << i;
    }
    Seconds(1.5f);
    const std::vector<P> shown = ShownPanels();
    EXPECT_TRUE(shown == std::vector<P>{P::Gameplay} || shown == (std::vector<P>{P::Gameplay, P::Pause}));
    EXPECT_EQ(State() == GameState::Pause, shown.size() == 2) << "the state follows the popup";
    EXPECT_TRUE(BankWhole());
}

TEST_F(ScreenInputTest, AHeldCoinIsLetGoWhenTheBackKeyPausesThePlay) {
    Playing();
    BreakBank();
    const host::Vector2 at = Screen(host::Vector3(2, 0, 1));
    Coin& coin = CoinUnder(at);
    Pointer(host::PointerEvent::Kind::Down, at);
    Frames(1);
    ASSERT_TRUE(coin.Rigidbody->isKinematic());
    Pointer(host::PointerEvent::Kind::Move, at + host::Vector2(0, 100));
    Frames(10);
    ScreenFixture::Back();
    Seconds(1);
    EXPECT_EQ(State(), GameState::Pause);
    EXPECT_FALSE(coin.Rigidbody->isKinematic()) << "dropped, not hanging in the air";
    Pointer(host::PointerEvent::Kind::Up, at);
    Frames(1);
    ScreenFixture::Back();
    Seconds(2);
    EXPECT_EQ(State(), GameState::Gameplay);
    EXPECT_FALSE(coin.Rigidbody->isKinematic());
    EXPECT_LT(coin.transform().position().y, 0.5f) << "lying on the table";
}

// Whatever the player presses on the pause popup, a level that a merge ended under it is won: the
// reward is in the wallet, the level counter has moved on and both are in the save file.
TEST_F(ScreenInputTest, AMergeThatEndsTheLevelUnderThePauseIsWonWhateverThePopupIsToldNext) {
    struct Case {
        const char* what;
        const char* button; // pressed on the pause popup once the merge has ended the level
        GameState state;
        int level;
        int32_t paid;
    };
    const Case cases[] = {
        {"Resume: the win follows", "ResumeButton", GameState::GameOverWin, 1, 10},
        {"Menu: the win is counted on the way there", "MenuButton", GameState::Menu, 1, 10},
        {"the game closed instead: the quit saves the win", nullptr, GameState::Pause, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play(LevelType::GetCoins, {}, {10});
        Seconds(1);
        BreakBank(0.1f);
        const int32_t walletBefore = GameManager::instance().Progress.coins;
        const host::Vector3 tray = TrayCenter();
        Spawn(5, tray + host::Vector3(-0.3f, 0.3f, 0));
        Spawn(5, tray + host::Vector3(0.3f, 0.3f, 0));
        Tap("PauseButton");
        ASSERT_EQ(State(), GameState::Pause);
        Until([&] { return LevelManager::instance().LevelEnded(); }, 5,
              "the merge under the pause ends the level");
        Seconds(3);
        EXPECT_EQ(State(), GameState::Pause) << "the win waits for the player";
        EXPECT_EQ(ShownPanels(), (std::vector<P>{P::Gameplay, P::Pause}));
        if (c.button) {
            Tap(c.button);
            Seconds(4);
        } else {
            runtime->Quit();
        }
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(GameManager::instance().Progress.Level, c.level);
        EXPECT_EQ(GameManager::instance().Progress.coins, walletBefore + c.paid);
        const PlayerProgress saved = PlayerProgressHelper::ReadPlayerProgress();
        EXPECT_EQ(saved.Level, c.level) << "saved with the win, before any pause or quit";
        EXPECT_EQ(saved.coins, walletBefore + c.paid);
        if (c.state == GameState::Menu) {
            EXPECT_EQ(ShownPanels(), std::vector<P>{P::Menu}) << "the menu, not the win screen";
            EXPECT_EQ(LevelManager::instance().CurrentLevel()->name,
                      LevelsConfiguration::instance()->AllLevels[1]->name)
                << "the next level stands behind the menu";
        }
        StartOver();
    }
}

TEST_F(ScreenInputTest, TheHudsButtonsDoNothingToALevelThatIsEnding) {
    Play(LevelType::GetCoins, {}, {10});
    Seconds(1);
    BreakBank(0.1f);
    const host::Vector3 tray = TrayCenter();
    Spawn(5, tray + host::Vector3(-0.3f, 0.3f, 0));
    Spawn(5, tray + host::Vector3(0.3f, 0.3f, 0));
    Until([&] { return LevelManager::instance().LevelEnded(); }, 5, "the merge ends the level");
    Tap("PauseButton");
    EXPECT_EQ(State(), GameState::Gameplay) << "nothing left to pause";
    Seconds(0.3f);
    Tap("RestartButton");
    EXPECT_TRUE(LevelManager::instance().LevelEnded()) << "nothing left to restart: the level is won";
    Until([&] { return State() == GameState::GameOverWin; }, 3, "the win comes all the same");
    EXPECT_EQ(GameManager::instance().Progress.Level, 1);
    EXPECT_EQ(GameManager::instance().Progress.coins, 10);
}

// A level torn down while it is being paid for (a restart from the game's own code) takes its
// level end with it: the level played next is not won by the old one's end.
TEST_F(ScreenInputTest, ALevelTornDownDuringItsPayoutDoesNotWinTheNextOne) {
    Play(LevelType::GetCoins, {}, {10});
    Seconds(1);
    BreakBank(0.1f);
    const host::Vector3 tray = TrayCenter();
    Spawn(5, tray + host::Vector3(-0.3f, 0.3f, 0));
    Spawn(5, tray + host::Vector3(0.3f, 0.3f, 0));
    Until([&] { return LevelManager::instance().LevelEnded(); }, 5, "the merge ends the level");
    Seconds(0.3f);
    GameManager::instance().RestartLevel();
    Until([&] { return State() == GameState::Gameplay && !LevelManager::instance().LevelEnded(); }, 2,
          "the level restarts");
    Seconds(4);
    EXPECT_EQ(State(), GameState::Gameplay) << "the restarted level is not won by the old one's end";
    EXPECT_EQ(GameManager::instance().Progress.Level, 0);
    EXPECT_TRUE(BankWhole());
}

} // namespace
