#pragma once
// Tells the publisher's analytics of level starts and level ends.
#include "core/GameState.h"
#include "core/SingletonBehaviour.h"

class ZqAnalyticsManager : public SingletonBehaviour<ZqAnalyticsManager> {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);
    float GetLevelScore() const { return 0; }
    // A level won without passing through GameOverWin (left for the menu as it ended, under the
    // pause popup): reported as a completed level all the same.
    void ReportLevelWon();
};
