#pragma once
// The root of the game: owns the player's progress, holds the game state and announces every change
// on the event bus, and drives the flow of levels (start, restart, menu, win) and the saving.
#include <cstdint>

#include "core/GameState.h"
#include "core/SingletonBehaviour.h"
#include "flow/PlayerProgress.h"

class GameManager : public SingletonBehaviour<GameManager> {
public:
    PlayerProgress Progress;

    ::GameState PreviousGameState() const { return _previousGameState; }
    ::GameState GameState() const { return _gameState; }
    // The one way the state changes: "PreGameStateChange" while the old state still reads, then
    // "PostGameStateChange", both with (new, previous), then the log line.
    void SetGameState(::GameState value);

    // Starts the level already prepared behind the menu.
    void StartFirstLevel();
    // Replaces the current level with the one the progress points to now.
    void StartLevel();
    void RestartLevel();
    void GoToMenu();
    void OnLevelWin();
    // A win counted without the win screen (a level that ended under the pause popup and is left):
    // analytics hears of it, the level counter advances and the progress is saved.
    void CountWin();
    void OnPostGameplay();
    void OnLevelLose();
    void DestroyCurrentLevel();
    void LoadLevel();
    // The index into the level list of a level counter: past the last level the game cycles from
    // the repeat start. -1 when the configuration leaves no index to give.
    int32_t GetReapitingLevelIndex(int32_t index) const;
    void UpdateProgress();
    void OnQuitTimeSave();
    void AddCoins(int32_t coins);
    void AddBonusCoins(float multiplier);
    // Takes `coins` out of the wallet when it holds that many; a negative amount is refused.
    bool SpendCoins(int32_t coins);

    bool levelLoading() const { return _levelLoading; }
    int32_t coinsThisLevel() const { return _coinsThisLvl; }

    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    // SetGameState's two halves: the broadcasts, then the log line.
    void BroadcastGameState(::GameState value);
    void LogGameStateChange();
    host::Sequence StartLevelSequence(bool needToLoadLevel);
    host::Sequence RestartLevelSequence();
    host::Sequence GoToMenuSequence();

    ::GameState _previousGameState = ::GameState::SplashScreen;
    ::GameState _gameState = ::GameState::SplashScreen;
    bool _levelLoading = false;
    int32_t _coinsThisLvl = 0;
    bool _duplicate = false;
};
