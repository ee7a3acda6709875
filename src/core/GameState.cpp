/*
 * Turns a state into text by using its number as an index into a fixed name table.
 */
#include "core/GameState.h"

#include <array>
#include <string_view>

std::string ToString(GameState state) {
    static constexpr std::array<std::string_view, 10> kNames = {
        "SplashScreen", "Settings", "PreGameplay", "Gameplay",     "PostGameplay",
        "Pause",        "Menu",     "GameOverWin", "GameOverLose", "Yardstick",
    };
    // 7 gives "GameOverWin"; -1 or 10 fails the range test and comes back as digits.
    auto index = static_cast<std::int32_t>(state);
    if (index >= 0 && index < static_cast<std::int32_t>(kNames.size())) return std::string(kNames[index]);
    return std::to_string(index);
}
