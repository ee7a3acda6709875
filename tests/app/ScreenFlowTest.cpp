// A whole session through the screens, with the real scene, the real physics and a finger on the
// real buttons: each step shows its panel, hides the others and leaves the history the flow keeps.
#include <gtest/gtest.h>

#include <fstream>

#include "app/AutoplayBot.h"
#include "content/ScreenControls.h"
#include "core/Palette.h"
#include "feedback/AudioManager.h"
#include "feedback/EffectsManager.h"
#include "flow/GameManager.h"
#include "host/platform/Analytics.h"
#include "host/platform/Haptics.h"
#include "host/platform/Preferences.h"
#include "host/render/ResolutionScale.h"
#include "host/ui/Button.h"
#include "host/ui/Graphic.h"
#include "interface/GUISystem.h"
#include "interface/TutorialManager.h"
#include "support/ScreenFixture.h"

namespace {

// Plays whole sessions through the fixture: a bot wins a level and moves on to the next, a finger
// works the settings across two runs, and a level is paused, resumed and left. Each step triggers
// a change, lets time pass until the screens have settled, then compares the panels shown, the
// game state and the screen history. What has to outlast a screen or a run is read from outside
// the scene, in the analytics outbox and the saved preferences.
class ScreenFlowTest : public ScreenFixture {
protected:
    // Counts outbox lines that mention a level start. It reads the whole file, so the exact counts
    // expected below hold only if the outbox has no starts from an earlier test. A file that can't
    // be opened gives 0.
    int Starts() {
        std::ifstream in(host::Analytics::OutboxPath());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("level_started") != std::string::npos;
        return n;
    }
};

TEST_F(ScreenFlowTest, MenuGameplayWinNextAndTheSecondLevelEachShowTheirScreen) {
    StartGame();
    Frames(2);
    EXPECT_EQ(History(), std::vector<P>{P::Menu});
    ASSERT_TRUE(TutorialManager::instance().L0P0);
    EXPECT_FALSE(TutorialManager::instance().L0P0->activeSelf()) << "the hand waits for play";

    // The bot taps the bank at once, while the menu is still fading in.
    auto& bot = runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    bot.levelsToPlay = 2;
    // Until stops as soon as the state changes, which lets the next check catch the menu in
    // mid-fade; a fixed wait could miss it.
    Until([&] { return State() == GameState::Gameplay; }, 5, "the tap on the bank starts the level");
    EXPECT_LT(Panel(P::Menu).viewCG->alpha, 1.0f) << "tapped before the menu was fully shown";
    Seconds(1);
    ExpectOnly({P::Gameplay});
    EXPECT_EQ(History(), (std::vector<P>{P::Menu, P::Gameplay}));
    EXPECT_TRUE(TutorialManager::instance().L0P0->activeSelf()) << "the first level teaches itself";

    // The limit is generous because the bot has to play the level out under real physics.
    Until([&] { return State() == GameState::GameOverWin; }, 120, "the first level is won");
    EXPECT_TRUE(EffectsManager::instance().ConfettiParticle->activeSelf());
    EXPECT_FALSE(TutorialManager::instance().L0P0->activeSelf());
    Seconds(1);
    ExpectOnly({P::GameoverWin});
    EXPECT_EQ(History(), (std::vector<P>{P::Menu, P::Gameplay, P::GameoverWin}));
    const int32_t wallet = GameManager::instance().Progress.coins;
    EXPECT_GT(wallet, 0);

    // The bot presses Next on the win screen.
    Until([&] { return State() == GameState::Gameplay; }, 12, "Next starts the second level");
    // The counter is zero-based: 0 during the first level, 1 once it is won.
    EXPECT_EQ(GameManager::instance().Progress.Level, 1);
    Seconds(1);
    ExpectOnly({P::Gameplay});
    // Going on to the next level appends a second Gameplay entry instead of returning to the first
    // one.
    EXPECT_EQ(History(), (std::vector<P>{P::Menu, P::Gameplay, P::GameoverWin, P::Gameplay}));
    EXPECT_FALSE(TutorialManager::instance().L0P0->activeSelf()) << "level 2 has no hand";
    // With the second already waited above, at least 4 s have passed since the win, more than the
    // confetti's 3.
    Seconds(3);
    EXPECT_FALSE(EffectsManager::instance().ConfettiParticle->activeSelf()) << "confetti for 3 s only";
    EXPECT_EQ(Starts(), 2);
}

TEST_F(ScreenFlowTest, SettingsOpenOverTheMenuKeepTheirSwitchesAndCloseBackToIt) {
    StartGame();
    Seconds(1);
    Tap("SettingsButton");
    Seconds(1);
    ExpectOnly({P::Menu, P::Settings}); // the menu stays under its popup
    EXPECT_EQ(State(), GameState::Menu) << "the settings button is no tap to play";
    // A popup leaves no entry in the history, unlike the screens of the win path.
    EXPECT_EQ(History(), std::vector<P>{P::Menu});

    // A switch shows whether it is on by its face as well as its caption: green on, slate off.
    // (Through the settings' own references: the screen is shut when the next run starts.)
    auto face = [&](const std::string& name) {
        // The scene is looked up on each call, so the same lambda still works after the runtime is
        // replaced further down.
        for (auto* switches : runtime->scene().FindObjectsOfType<content::SettingsSwitches>()) {
            host::Image* image = name == "SfxSwitch"         ? switches->SfxFace.get()
                                 : name == "VibrationSwitch" ? switches->VibrationFace.get()
                                                             : switches->AutoResolutionFace.get();
            // Any unknown name falls through to the resolution face above; comparing the object's
            // name rejects it, so a misspelt switch fails the test instead of reading the wrong
            // face.
            if (image && image->gameObject().name == name) return image->color;
        }
        ADD_FAILURE() << "no switch " << name;
        return host::Color(0);
    };
    EXPECT_EQ(face("SfxSwitch"), palette::Success);
    EXPECT_EQ(face("VibrationSwitch"), palette::Success);
    EXPECT_EQ(face("AutoResolutionSwitch"), palette::Success);
    EXPECT_TRUE(host::ResolutionScale::Running().enabled());
    Tap("SfxSwitch");
    Seconds(0.3f);
    EXPECT_EQ(face("SfxSwitch"), palette::Off);
    EXPECT_EQ(face("VibrationSwitch"), palette::Success) << "each switch its own";
    Tap("VibrationSwitch");
    EXPECT_EQ(face("VibrationSwitch"), palette::Off);
    EXPECT_FALSE(AudioManager::instance().sfxIsOn);
    EXPECT_FALSE(host::Haptics::enabled());
    // The fallback is 1, so reading 0 proves the key was really written; a missing key would read
    // as on.
    EXPECT_EQ(host::Preferences::GetInt(content::SettingsSwitches::kSfxKey, 1), 0);
    host::Preferences::Reload();
    EXPECT_EQ(host::Preferences::GetInt(content::SettingsSwitches::kVibrationKey, 1), 0) << "saved at once";
    // A click locks the buttons for a moment, so time must pass before the next tap.
    Seconds(0.3f);
    Tap("AutoResolutionSwitch");
    EXPECT_EQ(face("AutoResolutionSwitch"), palette::Off);
    EXPECT_EQ(face("SfxSwitch"), palette::Off) << "each switch its own";
    EXPECT_FALSE(host::ResolutionScale::Running().enabled());
    EXPECT_FLOAT_EQ(host::ResolutionScale::Running().scale(), 1.0f);
    host::Preferences::Reload();
    EXPECT_EQ(host::Preferences::GetInt(content::SettingsSwitches::kAutoResolutionKey, 1), 0);

    Seconds(0.3f);
    Tap("CloseSettingsButton");
    Seconds(1);
    ExpectOnly({P::Menu});
    EXPECT_EQ(History(), std::vector<P>{P::Menu});
    EXPECT_EQ(State(), GameState::Menu);

    // The next run starts with the switches as they were left.
    runtime->Quit();
    // The old runtime is gone before the new one starts, so the switches can only come back from
    // the preferences.
    runtime.reset();
    StartGame();
    Seconds(0.5f);
    EXPECT_FALSE(AudioManager::instance().sfxIsOn);
    EXPECT_FALSE(host::Haptics::enabled()) << "a new runtime starts switched on; the preference turns it off";
    EXPECT_EQ(face("SfxSwitch"), palette::Off) << "and the switches show it";
    EXPECT_EQ(face("VibrationSwitch"), palette::Off);
    EXPECT_EQ(face("AutoResolutionSwitch"), palette::Off);
    EXPECT_FALSE(host::ResolutionScale::Running().enabled());
}

TEST_F(ScreenFlowTest, PauseHoldsTheLevelResumeGoesOnAndMenuLeavesIt) {
    StartGame();
    Seconds(1);
    GameManager::instance().StartFirstLevel();
    Until([&] { return State() == GameState::Gameplay; }, 2, "the level starts");
    Seconds(1);

    Tap("PauseButton");
    Seconds(1);
    EXPECT_EQ(State(), GameState::Pause);
    // Pause is a popup, so the HUD stays up beneath it.
    ExpectOnly({P::Gameplay, P::Pause});
    Tap("ResumeButton");
    Seconds(1);
    EXPECT_EQ(State(), GameState::Gameplay);
    ExpectOnly({P::Gameplay});
    EXPECT_EQ(Starts(), 1) << "a resume is no new start";

    Tap("PauseButton");
    Seconds(1);
    Tap("MenuButton");
    Seconds(1);
    EXPECT_EQ(State(), GameState::Menu);
    ExpectOnly({P::Menu});
    // Returning to the menu leaves it as the only entry: the history starts over and Gameplay is
    // dropped.
    EXPECT_EQ(History(), std::vector<P>{P::Menu});
}

} // namespace
