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
    _state = newGameState;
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

// The panel system's own closing of the others leaves alone a panel still fading in, which would
// then finish over the new screen (a win screen whose Next was pressed before its fade ended, a lose
// screen coming in as Retry starts the level again): a screen takes the place of all of them.
void GUIManager::OpenScreen(PanelNameID id) {
    GUISystem& system = *GUISystem::instance;
    system.OpenPanel(id, true, true);
    for (std::size_t i = 0; i < system.allGuiPanels.size(); ++i) {
        GUIPanel* panel = system.allGuiPanels[i].get();
        if (panel && panel->nameID != id && panel->viewGO && panel->viewGO->activeSelf() &&
            !panel->isPanelVisible)
            panel->HidePanel();
    }
}

void GUIManager::OpenMenuPanel() {
    OpenScreen(PanelNameID::Menu);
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
    OpenScreen(PanelNameID::Gameplay);
}

void GUIManager::OpenGameOverWinPanel() {
    OpenScreen(PanelNameID::GameoverWin);
}

void GUIManager::OpenGameOverLoosePanel() {
    // On the manager's own sequence: destroying it, or deactivating its object, drops the call. A
    // game that has left the lost state meanwhile (the HUD's restart, the menu) is not told it lost.
    BehaviourExtensions::Invoke(
        *this,
        [self = host::Ref<GUIManager>(this)] {
            if (self && self->_state == GameState::GameOverLose) self->OpenScreen(PanelNameID::GameoverLose);
        },
        GUIConfiguration::instance()->losePanelDelay);
}

void GUIManager::CloseSettingsPanel() {
    GUISystem::instance->ClosePanelSafe(PanelNameID::Settings, false);
    OpenScreen(PanelNameID::Menu);
}

void GUIManager::ClosePausePanel() {
    GUISystem::instance->ClosePanelSafe(PanelNameID::Pause, false);
    OpenScreen(PanelNameID::Gameplay);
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
