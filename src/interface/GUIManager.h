#pragma once
// The screen flow: opens the panel that belongs to each new game state, offers the close actions of
// the settings, pause and win panels, shows or hides the whole interface, and locks the interface's
// input for a moment on every button click that a panel forwards.
#include "core/GameState.h"
#include "host/scene/Component.h"
#include "interface/PanelNameID.h"

class GUIManager : public host::Component {
public:
    // The one live manager; a second one removes its own object.
    static inline host::Ref<GUIManager> instance;

    // "PreGameStateChange": the panel of the new state (the lose panel after a delay).
    void OnGameStatePreChange(GameState newGameState, GameState previousGameState);
    void OpenMenuPanel();
    void OpenSettingsPanel();
    void OpenPausePanel();
    void OpenGameplayPanel();
    void OpenGameOverWinPanel();
    // The lose panel after the configured delay of game time, if the game is still lost by then.
    void OpenGameOverLoosePanel();
    void CloseSettingsPanel();
    void ClosePausePanel();
    void CloseGameOverWinPanel();
    // Locks the interface's input for a moment.
    void ButtonOnClick();
    // Applies the configuration's GuiVisible to the interface's opacity (nothing else).
    void OnGUIChangeVisibility();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Shows a screen and hides every other panel on view, those still fading in included.
    void OpenScreen(PanelNameID id);

    bool _listening = false;
    // The state of the latest change heard.
    GameState _state = GameState::SplashScreen;
};
