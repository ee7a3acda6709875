#pragma once
// Colours as the renderer and the interface take them.
#include <glm/glm.hpp>

namespace host {

// r, g, b, a in 0..1.
using Color = glm::vec4;
namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Black{0, 0, 0, 1};
} // namespace Colors

} // namespace host
