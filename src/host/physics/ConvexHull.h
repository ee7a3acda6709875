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

// The hull of `points`. Its corners are input points, exactly, in input order. The computer
// decides on a grid of about a ten-thousandth of the set's extent along each axis: points nearer
// each other than that count as one, and a point that near a face's plane may be taken as lying
// in it. Fewer than four points, or points all in one plane, give the corners of their outline
// (or the one point) and no triangles.
ConvexHull ComputeConvexHull(const std::vector<Vector3>& points);

} // namespace host
