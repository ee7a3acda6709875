/*
 * Enters three layer names in the host's table, copying each string_view constant into a string
 * for the call.
 */
#include "core/Layers.h"

#include <string>

#include "host/physics/Layers.h"

void RegisterGameLayers() {
    host::LayerMask::SetLayerName(Layers::COIN_INT, std::string(Layers::COIN));
    host::LayerMask::SetLayerName(Layers::FLOOR_INT, std::string(Layers::FLOOR));
    host::LayerMask::SetLayerName(Layers::PIG_INT, std::string(Layers::PIG));
}
