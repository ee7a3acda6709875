#pragma once
// Sorting layers of 2D renderers.
#include <string_view>

class SortingLayers {
public:
    static constexpr std::string_view DEFAULT = "Default";
    static constexpr int DEFAULT_ID = 0;
};
