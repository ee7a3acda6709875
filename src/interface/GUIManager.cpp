#include "interface/GUIManager.h"

#include "core/BehaviourExtensions.h"
#include "core/Messenger.h"
#include "flow/GUIConfiguration.h"
#include "host/Runtime.h"
#include "host/ui/CanvasGroup.h"
#include "interface/GUIEventSystemLock.h"
#include "interface/GUISystem.h"

void GUIManager::OnCreate() {
    _listening = false; // a copy of a live manager starts unsubscribed
    if (instance) {
        host::Destroy(gameObject());
        return;
    }
    instance = this;
    GUIConfiguration::ApplyGuiVisible = [] {
        if (instance) instance->OnGUIChangeVisibility();
    };
}

void GUIManager::OnDestroy() {
    if (instance == host::Ref<GUIManager>(this)) GUIConfiguration::ApplyGuiVisible = nullptr;
}

void GUIManager::OnEnable() {
    // A second manager, waiting for its removal at the end of the frame, opens nothing.
    if (_listening || instance != host::Ref<GUIManager>(this)) return;
    Messenger::AddListener<GameState, GameState>(Message::PreGameStateChange, this,
                                                 &GUIManager::OnGameStatePreChange);
    _listening = true;
}

void GUIManager::OnDisable() {
    if (!_listening) return;
    Messenger::RemoveListener<GameState, GameState>(Message::PreGameStateChange, this,
                                                    &GUIManager::OnGameStatePreChange);
    _listening = false;
}

void GUIManager::OnStart() {
    if (instance == host::Ref<GUIManager>(this)) OnGUIChangeVisibility();
}

void GUIManager::OnGameStatePreChange(GameState newGameState, GameState) {
    switch (newGameState) {
    case GameState::Settings:
        OpenSettingsPanel();
        break;
    case GameState::Gameplay:
        OpenGameplayPanel();
        break;
    case GameState::Pause:
        OpenPausePanel();
        break;
    case GameState::Menu:
        OpenMenuPanel();
        break;
    case GameState::GameOverWin:
        OpenGameOverWinPanel();
        break;
    case GameState::GameOverLose:
        OpenGameOverLoosePanel();
        break;
    default:
        break;
    }
}

void GUIManager::OpenMenuPanel() {
    GUISystem::instance->OpenPanel(PanelNameID::Menu, true, true);
}

// Popups open over the screen they belong to and leave it up, dimmed under their shade: closing
// every other panel would leave a popup over no screen at all. A screen's own opening closes popups.
void GUIManager::OpenSettingsPanel() {
    GUISystem::instance->OpenPanel(PanelNameID::Settings, false, false);
}

void GUIManager::OpenPausePanel() {
    GUISystem::instance->OpenPanel(PanelNameID::Pause, false, false);
}

void GUIManager::OpenGameplayPanel() {
    GUISystem::instance->OpenPanel(PanelNameID::Gameplay, true, true);
}

void GUIManager::OpenGameOverWinPanel() {
    GUISystem::instance->OpenPanel(PanelNameID::GameoverWin, true, true);
}

void GUIManager::OpenGameOverLoosePanel() {
    // On the manager's own sequence: destroying it, or deactivating its object, drops the call.
    BehaviourExtensions::Invoke(
        *this, [] { GUISystem::instance->OpenPanel(PanelNameID::GameoverLose, true, true); },
        GUIConfiguration::instance()->losePanelDelay);
}

void GUIManager::CloseSettingsPanel() {
    GUISystem::instance->ClosePanelSafe(PanelNameID::Settings, false);
    GUISystem::instance->OpenPanel(PanelNameID::Menu, true, true);
}

void GUIManager::ClosePausePanel() {
    GUISystem::instance->ClosePanelSafe(PanelNameID::Pause, false);
    GUISystem::instance->OpenPanel(PanelNameID::Gameplay, true, true);
}

void GUIManager::CloseGameOverWinPanel() {
    GUISystem::instance->ClosePanel(PanelNameID::GameoverWin, true);
}

void GUIManager::ButtonOnClick() {
    if (GUIEventSystemLock::instance) GUIEventSystemLock::instance->LockForTime();
}

void GUIManager::OnGUIChangeVisibility() {
    host::CanvasGroup* group = gameObject().GetComponent<host::CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<host::CanvasGroup>();
    group->alpha = GUIConfiguration::instance()->GuiVisible ? 1.0f : 0.0f;
}
