#pragma once
// A material shared by renderers: changing its colour changes every renderer that uses it.
#include <memory>
#include <string>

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

struct Material {
    std::string name;
    Color color = Colors::White;
    // How shiny the surface is, 0 (matte) to 1 (polished metal).
    float metallic = 0;
    float smoothness = 0.3f;
};

using MaterialRef = std::shared_ptr<Material>;

} // namespace host
