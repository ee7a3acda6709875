#include "content/HullCorners.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

#include <glm/geometric.hpp>

namespace content {

using host::Vector3;

namespace {

// The point of triangle a-b-c closest to p, by the region of the triangle p projects into.
glm::dvec3 ClosestOnTriangle(glm::dvec3 p, glm::dvec3 a, glm::dvec3 b, glm::dvec3 c) {
    const glm::dvec3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::dvec3 bp = p - b;
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::dvec3 cp = p - c;
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// The faces of a solid closed by outward triangles, each with its unit normal and offset.
struct FacePlane {
    glm::dvec3 a, b, c, n;
    double d;
};
std::vector<FacePlane> FacePlanes(const ConvexHull& hull) {
    std::vector<FacePlane> planes;
    for (const auto& t : hull.triangles) {
        const glm::dvec3 a(hull.points[t[0]]), b(hull.points[t[1]]), c(hull.points[t[2]]);
        const glm::dvec3 n = glm::cross(b - a, c - a);
        const double area = glm::length(n);
        if (area > 0) planes.push_back({a, b, c, n / area, glm::dot(n / area, a)});
    }
    return planes;
}

// How far p lies outside the solid of these faces, 0 on or inside it. Outside, the nearest point of
// the solid lies on a face that p sees (in front of its plane): only those are measured. Behind
// every face, or in its plane to a millionth of a unit, p is inside (a corner lies in the planes of
// the faces around it and of coplanar neighbours).
double DistanceOutsideFaces(const std::vector<FacePlane>& planes, glm::dvec3 p) {
    double nearest = std::numeric_limits<double>::max();
    for (const FacePlane& f : planes)
        if (glm::dot(f.n, p) - f.d > 1e-6)
            nearest = std::min(nearest, glm::length(p - ClosestOnTriangle(p, f.a, f.b, f.c)));
    return nearest == std::numeric_limits<double>::max() ? 0 : nearest;
}

// A first tetrahedron of corners far apart: the lowest along x, the corner farthest from it, the
// one farthest from their line and the one farthest from their plane.
std::array<std::size_t, 4> FirstTetrahedron(const std::vector<Vector3>& pts) {
    std::size_t i0 = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i].x < pts[i0].x) i0 = i;
    const glm::dvec3 p0(pts[i0]);
    auto farthest = [&](auto distance) {
        std::size_t best = 0;
        double bestDistance = -1;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (const double d = distance(glm::dvec3(pts[i])); d > bestDistance) {
                bestDistance = d;
                best = i;
            }
        return best;
    };
    const std::size_t i1 = farthest([&](const glm::dvec3& p) { return glm::length(p - p0); });
    const glm::dvec3 lineDir = glm::normalize(glm::dvec3(pts[i1]) - p0);
    const std::size_t i2 = farthest([&](const glm::dvec3& p) {
        const glm::dvec3 d = p - p0;
        return glm::length(d - lineDir * glm::dot(d, lineDir));
    });
    const glm::dvec3 planeNormal =
        glm::normalize(glm::cross(glm::dvec3(pts[i1]) - p0, glm::dvec3(pts[i2]) - p0));
    const std::size_t i3 =
        farthest([&](const glm::dvec3& p) { return std::abs(glm::dot(p - p0, planeNormal)); });
    return {i0, i1, i2, i3};
}

} // namespace

float DistanceOutsideHull(const ConvexHull& hull, Vector3 point) {
    const glm::dvec3 p(point);
    if (!hull.triangles.empty()) return static_cast<float>(DistanceOutsideFaces(FacePlanes(hull), p));
    if (hull.points.empty()) return 0;
    double nearest = std::numeric_limits<double>::max();
    for (const Vector3& q : hull.points)
        nearest = std::min(nearest, glm::length(p - glm::dvec3(q)));
    return static_cast<float>(nearest);
}

std::vector<Vector3> HullCornersWithin(const std::vector<Vector3>& points, float tolerance) {
    const ConvexHull whole = ComputeConvexHull(points);
    const std::vector<Vector3>& corners = whole.points;
    if (whole.triangles.empty()) return corners;
    // Whether the hull of `candidate` closes a solid that every corner lies within the tolerance of.
    auto within = [&](const std::vector<Vector3>& candidate) {
        const std::vector<FacePlane> planes = FacePlanes(ComputeConvexHull(candidate));
        return !planes.empty() && std::all_of(corners.begin(), corners.end(), [&](const Vector3& p) {
            return DistanceOutsideFaces(planes, glm::dvec3(p)) <= tolerance;
        });
    };
    // Grown by the corner farthest outside until none is farther than the tolerance. The whole
    // hull's corners are not in one plane, so neither is the first tetrahedron's.
    std::vector<Vector3> result;
    for (std::size_t i : FirstTetrahedron(corners))
        result.push_back(corners[i]);
    for (;;) {
        const std::vector<FacePlane> planes = FacePlanes(ComputeConvexHull(result));
        std::pair<std::size_t, double> farthest{0, -1};
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (const double d = DistanceOutsideFaces(planes, glm::dvec3(corners[i])); d > farthest.second)
                farthest = {i, d};
        if (farthest.second <= tolerance) break;
        result.push_back(corners[farthest.first]);
    }
    // A corner taken early may have become one that the later ones make up for.
    for (std::size_t i = 0; i < result.size() && result.size() > 4;) {
        std::vector<Vector3> without = result;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        if (within(without))
            result = std::move(without);
        else
            ++i;
    }
    return result;
}

} // namespace content
