#include "interface/TutorialManager.h"

#include "core/Messenger.h"
#include "flow/GameManager.h"

void TutorialManager::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &TutorialManager::OnGameStateChange);
    _listening = true;
}

void TutorialManager::OnDisable() {
    if (!_listening) return;
    Messenger::RemoveListener(Message::PostGameStateChange, this, &TutorialManager::OnGameStateChange);
    _listening = false;
}

void TutorialManager::OnGameStateChange(GameState gameState, GameState) {
    // The level counter rises only after the win's broadcast, so the first level's win still reads 0.
    if (GameManager::instance().Progress.Level != 0 || !L0P0) return;
    if (gameState == GameState::Gameplay)
        L0P0->SetActive(true);
    else if (gameState == GameState::GameOverWin)
        L0P0->SetActive(false);
}
