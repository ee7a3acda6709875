#pragma once
// The convex hull of a point set, as Bullet's hull computer finds it: for the bank's pieces (their
// colliders and the corners of their drawn solids) and anything else built of a hull.
#include <array>
#include <cstdint>
#include <vector>

#include "host/scene/Transform.h"

namespace host {

// A hull's corners and its outward triangles (indices into points; each planar face of the hull a
// fan of triangles).
struct ConvexHull {
    std::vector<Vector3> points;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// The hull of `points`. Its corners are input points, exactly, in the order they first appear in
// the input; points nearer each other than the computer's grid (about a ten-millionth of the set's
// size) count as one. Fewer than four points, or points all in one plane, give the corners of
// their outline (or the one point) and no triangles.
ConvexHull ComputeConvexHull(const std::vector<Vector3>& points);

} // namespace host
