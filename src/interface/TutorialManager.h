#pragma once
// Shows the first level's tutorial object while that level is played and hides it when it is won.
#include "core/GameState.h"
#include "core/SingletonBehaviour.h"

class TutorialManager : public SingletonBehaviour<TutorialManager> {
public:
    // The first level's tutorial object, switched by the game state.
    host::Ref<host::GameObject> L0P0;
    // A second tutorial object of the first level; nothing switches it.
    host::Ref<host::GameObject> L0P1;

    // "PostGameStateChange": in level 0, Gameplay shows L0P0 and GameOverWin hides it.
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(L0P0);
        map(L0P1);
    }

private:
    bool _listening = false;
};
