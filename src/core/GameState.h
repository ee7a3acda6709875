#pragma once
// The game-state machine's states. Every state change is broadcast on the event bus.
#include <cstdint>
#include <string>

enum class GameState : std::int32_t {
    SplashScreen = 0,
    Settings = 1,
    PreGameplay = 2,
    Gameplay = 3,
    PostGameplay = 4,
    Pause = 5,
    Menu = 6,
    GameOverWin = 7,
    GameOverLose = 8,
    Yardstick = 9,
};

// The member's name ("GameOverWin"), as the state-change log line shows it; the plain number for a
// value outside the enumeration.
std::string ToString(GameState state);
