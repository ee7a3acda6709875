#include "interface/GuiMenuPanel.h"

#include "core/Messenger.h"
#include "flow/GameManager.h"
#include "flow/PlayerProgressHelper.h"
#include "host/Runtime.h"
#include "host/ui/EventSystem.h"

void GuiMenuPanel::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &GuiMenuPanel::OnGameStateChange);
}

void GuiMenuPanel::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this, &GuiMenuPanel::OnGameStateChange);
}

void GuiMenuPanel::SetLevelObjective(std::string text) {
    if (LevelObjective) LevelObjective->text = std::move(text);
}

void GuiMenuPanel::OnGameStateChange(GameState newState, GameState) {
    if (newState != GameState::Menu) {
        _firstOpen = false;
        return;
    }
    if (TapToPlayPanel) TapToPlayPanel->SetActive(true);
    if (LevelText) LevelText->text = "Level " + std::to_string(GameManager::instance().Progress.GUILevel());
    if (SaveWarning) SaveWarning->SetActive(!PlayerProgressHelper::CanSave());
    if (SaveWarningText && !PlayerProgressHelper::CanSave())
        SaveWarningText->text = PlayerProgressHelper::SaveWarning();
}

void GuiMenuPanel::OnUpdate() {
    GameManager& game = GameManager::instance();
    const host::Input& input = host::CurrentInput();
    // A press that began on one of the screen's controls (the settings button, an open popup) is no
    // tap to play, wherever it slides: it would start the level under the control it meant.
    const bool pressOnInterface = _interfacePress.Track(gameObject().scene(), input);
    if (game.GameState() != GameState::Menu || !input.pointerHeld() || pressOnInterface) return;
    if (TapToPlayPanel) TapToPlayPanel->SetActive(false);
    game.StartFirstLevel();
}
