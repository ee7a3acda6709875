#pragma once
// The bank's pieces collide as a few corners of their hull: the hull thinned to what keeps the
// collider within a tolerance of the drawn piece, and the measure of how far a point lies outside a
// hull.
#include <vector>

#include "host/physics/ConvexHull.h"

namespace content {

using host::ComputeConvexHull;
using host::ConvexHull;

// How far p lies outside the solid that a hull's triangles close: 0 on or inside it. A hull
// without triangles (flat or tiny) counts as its points only.
float DistanceOutsideHull(const ConvexHull& hull, host::Vector3 p);

// A few corners of the points' hull whose own hull comes within `tolerance` of every point: a
// physics collider that costs little and stays close to the solid. Grown from a tetrahedron of far
// apart corners by the corner farthest outside, then thinned of corners the bound does not need.
// The hull's corners as they are when the points are flat or fewer than four.
std::vector<host::Vector3> HullCornersWithin(const std::vector<host::Vector3>& points, float tolerance);

} // namespace content
