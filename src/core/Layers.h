#pragma once
// The game's physics layers: names for masks, numbers for moving objects between layers. The same
// names and numbers are registered with the host by RegisterGameLayers().
#include <string_view>

class Layers {
public:
    static constexpr std::string_view DEFAULT = "Default";
    static constexpr std::string_view TRANSPARENT_FX = "TransparentFX";
    static constexpr std::string_view IGNORE_RAYCAST = "Ignore Raycast";
    static constexpr std::string_view COIN = "Coin";
    static constexpr std::string_view WATER = "Water";
    static constexpr std::string_view UI = "UI";
    static constexpr std::string_view FLOOR = "Floor";
    static constexpr std::string_view PIG = "Pig";

    static constexpr int DEFAULT_INT = 0;
    static constexpr int TRANSPARENT_FX_INT = 1;
    static constexpr int IGNORE_RAYCAST_INT = 2;
    static constexpr int COIN_INT = 3;
    static constexpr int WATER_INT = 4;
    static constexpr int UI_INT = 5;
    static constexpr int FLOOR_INT = 6;
    static constexpr int PIG_INT = 7;
};

// Names the game's own layers (Coin, Floor, Pig) in the host's layer table. Called once at start-up,
// before any mask is built; calling it again changes nothing.
void RegisterGameLayers();
