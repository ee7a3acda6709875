/*
 * Turns game state changes into analytics reports of level starts, wins and losses while its
 * listener is registered, between OnEnable and OnDisable; ReportLevelWon sends a win directly,
 * without a state change.
 */
#include "flow/ZqAnalyticsManager.h"

#include <string>

#include "core/Messenger.h"
#include "flow/GameManager.h"
#include "host/platform/Analytics.h"

void ZqAnalyticsManager::OnEnable() {
    Messenger::AddListener<GameState, GameState>(Message::PostGameStateChange, this,
                                                 &ZqAnalyticsManager::OnGameStateChange);
}

void ZqAnalyticsManager::OnDisable() {
    Messenger::RemoveListener<GameState, GameState>(Message::PostGameStateChange, this,
                                                    &ZqAnalyticsManager::OnGameStateChange);
}

void ZqAnalyticsManager::OnGameStateChange(GameState gameState, GameState previousGameState) {
    // Read at the moment of the change: a Level of 4 is reported as "5", and once AdvanceLevel has
    // run the number is already the next level's.
    const std::string level = std::to_string(GameManager::instance().Progress.GUILevel());
    switch (gameState) {
    case GameState::GameOverLose:
        host::Analytics::LevelFinished(false, GetLevelScore(), level);
        break;
    case GameState::GameOverWin:
        host::Analytics::LevelFinished(true, GetLevelScore(), level);
        break;
    case GameState::Gameplay:
        // Back from the pause screen the level goes on: that is no new start.
        if (previousGameState != GameState::Pause) host::Analytics::LevelStarted(level);
        break;
    default:
        break;
    }
}

// Keeps no record of earlier reports, so a call for a level that also entered GameOverWin would
// send its win twice.
void ZqAnalyticsManager::ReportLevelWon() {
    host::Analytics::LevelFinished(true, GetLevelScore(),
                                   std::to_string(GameManager::instance().Progress.GUILevel()));
}
