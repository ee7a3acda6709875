/*
 * Keeps the sound and vibration choices in the preference store, and guards the HUD's pause and
 * restart by the level's state. A toggle writes the flipped value, saves, then calls Apply, which
 * reads the store again and passes the result on, so the component holds no copy that could drift.
 * The two label classes read their numbers afresh on each Refresh.
 */
#include "content/ScreenControls.h"

#include "core/Palette.h"
#include "feedback/AudioManager.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "host/platform/Haptics.h"
#include "host/platform/Preferences.h"
#include "interface/GUIGameplayPanel.h"

namespace content {

bool SettingsSwitches::SfxOn() {
    return host::Preferences::GetInt(kSfxKey, 1) != 0;
}

bool SettingsSwitches::VibrationOn() {
    return host::Preferences::GetInt(kVibrationKey, 1) != 0;
}

void SettingsSwitches::ToggleSfx() {
    // With no stored value SfxOn falls back to 1, so the first toggle writes 0.
    host::Preferences::SetInt(kSfxKey, SfxOn() ? 0 : 1);
    host::Preferences::Save();
    Apply();
}

void SettingsSwitches::ToggleVibration() {
    host::Preferences::SetInt(kVibrationKey, VibrationOn() ? 0 : 1);
    host::Preferences::Save();
    Apply();
}

void SettingsSwitches::Apply() {
    const bool sfx = SfxOn(), vibration = VibrationOn();
    AudioManager::instance().sfxIsOn = sfx;
    host::Haptics::SetEnabled(vibration);
    // Unset labels and faces are skipped; the settings above still take effect.
    if (SfxLabel) SfxLabel->text = std::string("Sound: ") + (sfx ? "On" : "Off");
    if (VibrationLabel) VibrationLabel->text = std::string("Vibration: ") + (vibration ? "On" : "Off");
    if (SfxFace) SfxFace->color = sfx ? palette::Success : palette::Off;
    if (VibrationFace) VibrationFace->color = vibration ? palette::Success : palette::Off;
}

void PauseLevel() {
    GameManager& game = GameManager::instance();
    // Outside Gameplay this does nothing, so a second press cannot set Pause again.
    if (game.GameState() == GameState::Gameplay && !LevelManager::instance()._levelEnded)
        game.SetGameState(GameState::Pause);
}

void RestartLevelInPlay() {
    if (LevelManager::instance()._levelEnded) return;
    GameManager::instance().RestartLevel();
}

void LevelNumberLabel::Refresh() {
    if (Label) Label->text = "Level " + std::to_string(GameManager::instance().Progress.GUILevel());
}

void WinRewardLabel::Refresh() {
    if (Label) Label->text = "+" + GUIGameplayPanel::WalletText(LevelManager::instance().CoinsAddedThisLevel);
}

} // namespace content
