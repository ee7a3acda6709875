/*
 * Builds and edits triangle meshes held as parallel vertex arrays plus an index list. AddQuad and
 * Append go through AddVertex and AddTriangle, which keep the arrays equally long, the bounds
 * current and the revision rising. Code that writes the arrays itself has to restore the bounds
 * with RecalculateBounds, and Validate reports the first broken rule.
 */
#include "host/render/Mesh.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace host {

uint32_t Mesh::AddVertex(Vector3 position, Vector3 normal, Color color, Vector2 uv) {
    const auto index = static_cast<uint32_t>(positions.size());
    if (positions.empty()) {
        // The first vertex replaces the box, so earlier bounds do not leak into it.
        bounds = Bounds(position, Vector3(0));
    } else {
        bounds.Encapsulate(position);
    }
    positions.push_back(position);
    normals.push_back(normal);
    colors.push_back(color);
    uvs.push_back(uv);
    ++revision_;
    return index;
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    ++revision_;
}

void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The corners must run around the outline, since both triangles share the diagonal a-c.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void Mesh::Append(const Mesh& other, const Matrix4& transform) {
    // Taken before any vertex is added: with 4 vertices here, index 2 of the other mesh becomes 6.
    const auto base = static_cast<uint32_t>(positions.size());
    // Keeps normals perpendicular under uneven scale: stretching x by 2 halves a normal's x before
    // it is rescaled to unit length.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the surface inside out: keep the triangles facing outward.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        const Vector3 p = Vector3(transform * glm::vec4(other.positions[i], 1));
        Vector3 n = normalMatrix * other.normals[i];
        const float length = glm::length(n);
        // A zero normal stays zero instead of becoming NaN.
        if (length > 0) n /= length;
        AddVertex(p, n, other.colors[i], other.uvs[i]);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        if (mirrored) {
            // Swapping the last two corners reverses the winding.
            AddTriangle(base + other.indices[i], base + other.indices[i + 2], base + other.indices[i + 1]);
        } else {
            AddTriangle(base + other.indices[i], base + other.indices[i + 1], base + other.indices[i + 2]);
        }
    }
}

void Mesh::Translate(Vector3 offset) {
    for (Vector3& p : positions)
        p += offset;
    bounds.center += offset;
    ++revision_;
}

void Mesh::SetColor(Color color) {
    for (Color& c : colors)
        c = color;
    ++revision_;
}

// Starts from scratch, so the box can also shrink; AddVertex only ever grows it.
void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = Bounds();
    } else {
        Vector3 lo = positions[0];
        Vector3 hi = positions[0];
        for (const Vector3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds = Bounds::FromMinMax(lo, hi);
    }
    ++revision_;
}

std::string Mesh::Validate() const {
    const std::size_t n = positions.size();
    // The length checks come first because the last loop reads normals by vertex number.
    if (normals.size() != n)
        return "normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " vertices";
    if (colors.size() != n)
        return "colors: " + std::to_string(colors.size()) + " for " + std::to_string(n) + " vertices";
    if (uvs.size() != n)
        return "uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(n) + " vertices";
    if (indices.size() % 3 != 0)
        return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", beyond " +
                   std::to_string(n) + " vertices";
    for (std::size_t i = 0; i < n; ++i)
        if (std::abs(glm::length(normals[i]) - 1.0f) > 1e-3f)
            return "normal " + std::to_string(i) + " does not have unit length";
    return {};
}

} // namespace host
