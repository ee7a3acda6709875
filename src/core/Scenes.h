/*
 * Holds the scene's name as a compile-time constant.
 */
#pragma once
// Scene names.
#include <string_view>

class Scenes {
public:
    static constexpr std::string_view MAIN = "Main";
};
