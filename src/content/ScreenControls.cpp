/*
 * Connects the screens' controls to the game's shared managers and to the preference store. A
 * switch's toggle writes its flipped value to the store, then Apply reads all the switches back
 * and passes them to the game and the widgets. The pause and restart functions check that the
 * level has not ended before they act. The remaining behaviours rewrite a label when Refresh is
 * called, or adjust opacity or position on each update.
 */
#include "content/ScreenControls.h"

#include <algorithm>

#include "core/Palette.h"
#include "feedback/AudioManager.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "host/Runtime.h"
#include "host/platform/Haptics.h"
#include "host/platform/Preferences.h"
#include "host/render/Camera.h"
#include "host/render/ResolutionScale.h"
#include "host/ui/CanvasGroup.h"
#include "interface/GUIGameplayPanel.h"

namespace content {

bool SettingsSwitches::SfxOn() {
    // A key never stored reads as 1, so sound starts on and the first toggle stores 0.
    return host::Preferences::GetInt(kSfxKey, 1) != 0;
}

bool SettingsSwitches::VibrationOn() {
    return host::Preferences::GetInt(kVibrationKey, 1) != 0;
}

bool SettingsSwitches::AutoResolutionOn() {
    return host::Preferences::GetInt(kAutoResolutionKey, 1) != 0;
}

void SettingsSwitches::ToggleSfx() {
    host::Preferences::SetInt(kSfxKey, SfxOn() ? 0 : 1);
    host::Preferences::Save();
    Apply();
}

void SettingsSwitches::ToggleVibration() {
    host::Preferences::SetInt(kVibrationKey, VibrationOn() ? 0 : 1);
    host::Preferences::Save();
    Apply();
}

void SettingsSwitches::ToggleAutoResolution() {
    host::Preferences::SetInt(kAutoResolutionKey, AutoResolutionOn() ? 0 : 1);
    host::Preferences::Save();
    Apply();
}

// Works from the stored values alone, so it can run at any time and repeatedly. Labels and faces
// are optional; the three settings take effect without them.
void SettingsSwitches::Apply() {
    const bool sfx = SfxOn(), vibration = VibrationOn(), autoResolution = AutoResolutionOn();
    AudioManager::instance().sfxIsOn = sfx;
    host::Haptics::SetEnabled(vibration);
    host::ResolutionScale::Running().SetEnabled(autoResolution);
    if (SfxLabel) SfxLabel->text = std::string("Sound: ") + (sfx ? "On" : "Off");
    if (VibrationLabel) VibrationLabel->text = std::string("Vibration: ") + (vibration ? "On" : "Off");
    if (SfxFace) SfxFace->color = sfx ? palette::Success : palette::Off;
    if (VibrationFace) VibrationFace->color = vibration ? palette::Success : palette::Off;
    if (AutoResolutionLabel)
        AutoResolutionLabel->text = std::string("Auto quality: ") + (autoResolution ? "On" : "Off");
    if (AutoResolutionFace) AutoResolutionFace->color = autoResolution ? palette::Success : palette::Off;
}

void PauseLevel() {
    GameManager& game = GameManager::instance();
    // Requiring Gameplay also makes a second call during a pause do nothing.
    if (game.GameState() == GameState::Gameplay && !LevelManager::instance().LevelEnded())
        game.SetGameState(GameState::Pause);
}

void RestartLevelInPlay() {
    if (LevelManager::instance().LevelEnded()) return;
    GameManager::instance().RestartLevel();
}

void GivesWayTo::GiveWay() {
    if (auto* group = gameObject().GetComponent<host::CanvasGroup>()) group->alpha = 0;
}

// Hides at once but returns gradually: at 0.2 seconds, a 0.05 second frame adds 0.25. Unscaled
// time keeps the fade independent of the game's time scale, and a FadeSeconds of 0 or less skips
// the division and shows the control at once.
void GivesWayTo::OnUpdate() {
    auto* group = gameObject().GetComponent<host::CanvasGroup>();
    if (!group) return;
    // On screen, even at no opacity yet: a screen that shows starts its fade from there.
    if (Other && Other->activeInHierarchy())
        group->alpha = 0;
    else if (group->alpha < 1)
        group->alpha = FadeSeconds > 0
                           ? std::min(1.0f, group->alpha + host::Time().unscaledDeltaTime() / FadeSeconds)
                           : 1.0f;
}

void AboveTheGoal::OnUpdate() {
    host::Camera* camera = host::Camera::main();
    if (!Block || !camera) return;
    const float screenHeight = host::Runtime::Current().screenSize().y;
    const float scale = Block->scaleFactor();
    if (scale <= 0) return;
    // Reference pixels below the screen's top.
    const float goalTop = (screenHeight - camera->WorldToScreenPoint(GoalFarEdge).y) / scale;
    // With goalTop 700, Gap 12 and a block 300 high, top is 388 and the centre goes to -538. With
    // goalTop 400 the sum gives 88, so TopLimit's 190 wins and the gap is given up.
    const float top = std::max(TopLimit, goalTop - Gap - Block->sizeDelta.y);
    Block->anchoredPosition.y = -(top + Block->sizeDelta.y * 0.5f);
}

void LevelNumberLabel::Refresh() {
    if (Label) Label->text = "Level " + std::to_string(GameManager::instance().Progress.GUILevel());
}

void WinRewardLabel::Refresh() {
    // Reads the reward at the moment of the call, so it must already be counted by then.
    if (Label) Label->text = "+" + GUIGameplayPanel::WalletText(LevelManager::instance().CoinsAddedThisLevel);
}

} // namespace content
