#pragma once
// The menu screen: the level number, the tap-to-play prompt, and the touch that starts the level
// already prepared behind the menu.
#include <string>

#include "core/GameState.h"
#include "core/SingletonBehaviour.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

class GuiMenuPanel : public SingletonBehaviour<GuiMenuPanel> {
public:
    host::Ref<host::GameObject> TapToPlayPanel;
    host::Ref<host::TextLabel> LevelText;
    host::Ref<host::TextLabel> LevelObjective;
    // Shown on the menu while this run's progress cannot be saved (the save file could not be read,
    // another copy of the game has the data folder), its label saying which.
    host::Ref<host::GameObject> SaveWarning;
    host::Ref<host::TextLabel> SaveWarningText;
    // Part of the authored screen; no behaviour touches it.
    host::Ref<host::GameObject> Blackout;

    void SetLevelObjective(std::string text);
    // "PostGameStateChange": entering Menu shows the prompt and the level number.
    void OnGameStateChange(GameState newState, GameState previousState);

    void OnEnable() override;
    void OnDisable() override;
    // A finger on the screen in Menu starts the level.
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(TapToPlayPanel);
        map(LevelText);
        map(LevelObjective);
        map(SaveWarning);
        map(SaveWarningText);
        map(Blackout);
    }

private:
    // Cleared by any change to a state other than Menu; nothing reads it.
    bool _firstOpen = true;
    host::InterfacePress _interfacePress;
};
