#pragma once
// Draws a mesh with a shared material at its object's placement. Switching the component off
// (SetEnabled(false)) or deactivating its object stops the drawing; the mesh and the material stay.
// A copy of a template shares the template's mesh and material: changing the material's colour
// changes every renderer that uses it.
#include <memory>
#include <vector>

#include "host/math/Bounds.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/scene/Component.h"

namespace host {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, MaterialRef sharedMaterial);

    // A coarser stand-in for `mesh`, drawn while the mesh's widest extent spans fewer than
    // `belowPixels` pixels on screen (the window build only; bounds and physics keep `mesh`).
    struct CoarserMesh {
        std::shared_ptr<Mesh> mesh;
        float belowPixels = 0;
    };

    std::shared_ptr<Mesh> mesh;
    MaterialRef sharedMaterial;
    bool castShadows = true;
    // From the finest to the coarsest, with falling size limits.
    std::vector<CoarserMesh> coarser;

    // Drawn in this frame: enabled, its object active in the scene (not a template), with a mesh
    // and a material.
    bool isVisible() const;
    // The mesh's bounds at the object's world placement; an empty box at the object's position when
    // there is no mesh.
    Bounds worldBounds() const;
};

} // namespace host
