#include "host/physics/ConvexHull.h"

#include <algorithm>
#include <numeric>

#include <LinearMath/btConvexHullComputer.h>
#include <glm/geometric.hpp>

namespace host {

ConvexHull ComputeConvexHull(const std::vector<Vector3>& input) {
    ConvexHull hull;
    if (input.empty()) return hull;
    btConvexHullComputer computer;
    computer.compute(&input[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(input.size()), 0, 0);

    // The corners in input order, so that the same set of points in the same order always gives the
    // same hull, whatever order the computer visits them in.
    const int count = computer.vertices.size();
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return computer.original_vertex_index[a] < computer.original_vertex_index[b];
    });
    std::vector<uint32_t> remap(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < order.size(); ++i) {
        remap[static_cast<std::size_t>(order[i])] = static_cast<uint32_t>(i);
        hull.points.push_back(input[static_cast<std::size_t>(computer.original_vertex_index[order[i]])]);
    }

    // Each face a fan from its first corner, turning as the computer's faces turn (counter-clockwise
    // seen from outside).
    std::vector<std::array<uint32_t, 3>> triangles;
    double volume = 0;
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const uint32_t a = remap[static_cast<std::size_t>(first->getSourceVertex())];
        for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
             edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace()) {
            const uint32_t b = remap[static_cast<std::size_t>(edge->getSourceVertex())];
            const uint32_t c = remap[static_cast<std::size_t>(edge->getTargetVertex())];
            triangles.push_back({a, b, c});
            const glm::dvec3 pa(hull.points[a]), pb(hull.points[b]), pc(hull.points[c]);
            volume += glm::dot(pa, glm::cross(pb, pc)) / 6;
        }
    }
    // A flat set comes back as its outline on both sides, which closes no volume.
    glm::dvec3 lo(hull.points[0]), hi(hull.points[0]);
    for (const Vector3& p : hull.points) {
        lo = glm::min(lo, glm::dvec3(p));
        hi = glm::max(hi, glm::dvec3(p));
    }
    const double size = glm::length(hi - lo);
    if (count >= 4 && volume > size * size * size * 1e-9) hull.triangles = std::move(triangles);
    return hull;
}

} // namespace host
