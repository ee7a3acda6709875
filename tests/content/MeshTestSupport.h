#pragma once
// Shared by the mesh tests: whether a triangle mesh is a closed, outward-wound surface, its volume,
// and whether a point lies inside it.
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>

#include "host/render/Mesh.h"

namespace meshtest {

using host::Mesh;
using host::Vector3;

// Vertices at the same place (within 1e-5) are one corner.
inline std::tuple<long, long, long> Key(Vector3 p) {
    auto q = [](float v) { return std::lround(static_cast<double>(v) * 1e5); };
    return {q(p.x), q(p.y), q(p.z)};
}

// Empty when every edge of the surface is shared by exactly two triangles that run along it in
// opposite directions (closed, no seams, consistently wound); otherwise what is wrong.
inline std::string ClosedSurfaceFault(const Mesh& mesh, Vector3 offset = Vector3(0)) {
    std::map<std::tuple<long, long, long>, int> corner;
    auto id = [&](uint32_t index) {
        auto [it, added] =
            corner.emplace(Key(mesh.positions[index] + offset), static_cast<int>(corner.size()));
        return it->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const int v[3] = {id(mesh.indices[i]), id(mesh.indices[i + 1]), id(mesh.indices[i + 2])};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            return "triangle " + std::to_string(i / 3) + " is degenerate";
        for (int k = 0; k < 3; ++k)
            ++edges[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        if (count != 1) return "an edge is run " + std::to_string(count) + " times in one direction";
        auto back = edges.find({edge.second, edge.first});
        if (back == edges.end()) return "an edge has a triangle on one side only";
    }
    return {};
}

// Positive for an outward-wound closed surface.
inline double SignedVolume(const Mesh& mesh) {
    double volume = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.positions[mesh.indices[i]];
        const glm::dvec3 b = mesh.positions[mesh.indices[i + 1]];
        const glm::dvec3 c = mesh.positions[mesh.indices[i + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

// Inside a closed mesh (moved by offset): an odd number of crossings along a fixed ray.
inline bool Inside(const Mesh& mesh, Vector3 point, Vector3 offset = Vector3(0)) {
    const glm::dvec3 o = glm::dvec3(point - offset);
    const glm::dvec3 dir = glm::normalize(glm::dvec3(0.2113, 0.9137, 0.3473));
    int crossings = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.positions[mesh.indices[i]];
        const glm::dvec3 e1 = glm::dvec3(mesh.positions[mesh.indices[i + 1]]) - a;
        const glm::dvec3 e2 = glm::dvec3(mesh.positions[mesh.indices[i + 2]]) - a;
        const glm::dvec3 p = glm::cross(dir, e2);
        const double det = glm::dot(e1, p);
        if (std::abs(det) < 1e-14) continue;
        const glm::dvec3 s = o - a;
        const double u = glm::dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const glm::dvec3 q = glm::cross(s, e1);
        const double v = glm::dot(dir, q) / det;
        if (v < 0 || u + v > 1) continue;
        if (glm::dot(e2, q) / det > 0) ++crossings;
    }
    return crossings % 2 == 1;
}

// Every triangle winds the way its vertex normals point.
inline bool WindingFollowsNormals(const Mesh& mesh) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.positions[mesh.indices[i]];
        const Vector3 b = mesh.positions[mesh.indices[i + 1]];
        const Vector3 c = mesh.positions[mesh.indices[i + 2]];
        const Vector3 n = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                          mesh.normals[mesh.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) <= 0) return false;
    }
    return true;
}

} // namespace meshtest
