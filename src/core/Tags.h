#pragma once
// Object tags of the scene. The host finds the main camera by MAIN_CAMERA.
#include <string_view>

class Tags {
public:
    static constexpr std::string_view UNTAGGED = "Untagged";
    static constexpr std::string_view RESPAWN = "Respawn";
    static constexpr std::string_view FINISH = "Finish";
    static constexpr std::string_view EDITOR_ONLY = "EditorOnly";
    static constexpr std::string_view MAIN_CAMERA = "MainCamera";
    static constexpr std::string_view PLAYER = "Player";
    static constexpr std::string_view GAME_CONTROLLER = "GameController";
    static constexpr std::string_view MISSILE = "Missile";
    static constexpr std::string_view FX_TEMPORAIRE = "FxTemporaire";
};
