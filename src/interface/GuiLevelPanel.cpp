#include "interface/GuiLevelPanel.h"

#include "core/Messenger.h"

void GuiLevelPanel::OnCreate() {
    _group = gameObject().GetComponent<host::CanvasGroup>();
    Messenger::AddListener(Message::PostGameStateChange, this, &GuiLevelPanel::OnGameStateChange);
    _listening = true;
}

void GuiLevelPanel::OnDisable() {
    StopListening();
}

void GuiLevelPanel::OnDestroy() {
    // A panel created inactive is never disabled: its listener goes here.
    StopListening();
}

void GuiLevelPanel::StopListening() {
    // Listening starts on creation only: once removed, the panel stays deaf.
    if (!_listening) return;
    Messenger::RemoveListener(Message::PostGameStateChange, this, &GuiLevelPanel::OnGameStateChange);
    _listening = false;
}

void GuiLevelPanel::OnGameStateChange(GameState, GameState) {}
