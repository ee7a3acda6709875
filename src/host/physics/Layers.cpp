/*
 * Translates between layer names and numbers, and builds masks from names. Reads go to the current
 * runtime's table, or to a constant built-in one when there is none; renaming needs a runtime.
 */
#include "host/physics/Layers.h"

#include <array>
#include <stdexcept>

#include "host/RuntimeAccess.h"

namespace host {
namespace {
const LayerNames& Names() {
    static const LayerNames builtIn;
    return Runtime::HasCurrent() ? Runtime::Current().layerNames() : builtIn;
}
} // namespace

LayerNames::LayerNames() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void LayerNames::Set(int layer, std::string name) {
    if (layer < 0 || layer >= LayerMask::kLayerCount) throw std::out_of_range("layer must be within 0..31");
    names_[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // such as layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    // When two layers share a name, the lower number wins.
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (names[layer] == name) return layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // "Default" and "Water" under the built-in names give 1 | 16 = 17.
        if (layer >= 0) mask = mask | Of(layer);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    Runtime::Current().layerNames().Set(layer, std::move(name));
}

} // namespace host
