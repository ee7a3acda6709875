#pragma once
// An axis-aligned box in world space: a collider's bounds, a query volume.
#include <glm/common.hpp>

#include "host/math/Vector.h"

namespace host {

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0}; // half the size along each axis, never negative

    Bounds() = default;
    Bounds(Vector3 center, Vector3 size)
        : center(center)
        , extents(glm::abs(size) * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    // Inside or on the surface.
    bool Contains(Vector3 p) const { return glm::all(glm::lessThanEqual(glm::abs(p - center), extents)); }
    // The point of the box nearest to p: p itself when it lies inside.
    Vector3 ClosestPoint(Vector3 p) const { return glm::clamp(p, min(), max()); }
    bool Intersects(const Bounds& other) const {
        return glm::all(glm::lessThanEqual(glm::abs(other.center - center), extents + other.extents));
    }
    // Grows the box to take in p.
    void Encapsulate(Vector3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

} // namespace host
