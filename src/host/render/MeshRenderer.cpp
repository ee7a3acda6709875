/*
 * Decides whether a mesh can be drawn and computes its world box, from the mesh's local bounds and
 * the object's current transform on each call.
 */
#include "host/render/MeshRenderer.h"

#include <utility>

namespace host {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, MaterialRef sharedMaterial)
    : mesh(std::move(mesh))
    , sharedMaterial(std::move(sharedMaterial)) {}

bool MeshRenderer::isVisible() const {
    return mesh && sharedMaterial && isActiveAndEnabled();
}

Bounds MeshRenderer::worldBounds() const {
    const Transform& t = transform();
    if (!mesh) return Bounds(t.position(), Vector3(0));
    const Matrix4 m = t.localToWorldMatrix();
    const Vector3 lo = mesh->bounds.min();
    const Vector3 hi = mesh->bounds.max();
    Bounds out;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the number picks low or high on one axis: corner 5 (binary 101) is hi.x,
        // lo.y, hi.z. All eight are needed because rotation can make any of them the extreme.
        const Vector3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                            (corner & 4) ? hi.z : lo.z);
        const Vector3 world = Vector3(m * glm::vec4(local, 1));
        if (corner == 0) {
            out = Bounds(world, Vector3(0));
        } else {
            out.Encapsulate(world);
        }
    }
    return out;
}

} // namespace host
