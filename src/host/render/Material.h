#pragma once
// A material shared by renderers: changing its colour changes every renderer that uses it.
#include <memory>
#include <string>

#include "host/math/Color.h"

namespace host {

struct Material {
    std::string name;
    Color color = Colors::White;
    // How shiny the surface is, 0 (matte) to 1 (polished metal).
    float metallic = 0;
    float smoothness = 0.3f;
    bool operator==(const Material&) const = default;
};

using MaterialRef = std::shared_ptr<Material>;

} // namespace host
