#pragma once
// A triangle mesh made by code: positions, normals, vertex colours and texture coordinates, 32-bit
// indices and its local bounds. Meshes are shared between renderers (and between copies of a
// template) through std::shared_ptr; the window build uploads each one once and again whenever its
// revision grows.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface, the same
// side as the vertex normals.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/math/Bounds.h"
#include "host/render/Material.h"
#include "host/scene/Transform.h"

namespace host {

struct Mesh {
    std::string name;
    // One entry per vertex in each of the four arrays.
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    // Multiplied with the material's colour: white keeps the material's colour.
    std::vector<Color> colors;
    // (0, 0) where a surface carries no texture.
    std::vector<Vector2> uvs;
    // Three per triangle.
    std::vector<uint32_t> indices;
    // Local axis-aligned bounds of the positions; kept up to date by the functions below.
    Bounds bounds;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Adds a vertex and returns its index.
    uint32_t AddVertex(Vector3 position, Vector3 normal, Color color = Colors::White,
                       Vector2 uv = Vector2(0));
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Two triangles a-b-c and a-c-d.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // Appends the vertices and triangles of `other`, moved by `transform` (normals by its
    // inverse transpose).
    void Append(const Mesh& other, const Matrix4& transform = Matrix4(1));
    // Moves every vertex by `offset`.
    void Translate(Vector3 offset);
    // Paints every vertex.
    void SetColor(Color color);

    void RecalculateBounds();
    // Empty when the mesh is well formed: the attribute arrays as long as the positions, the index
    // count a multiple of 3, every index in range, every normal of unit length. Otherwise the first
    // fault, in words.
    std::string Validate() const;

    // Grows with every change made through the functions above; code that writes the arrays
    // directly calls MarkModified() afterwards.
    uint64_t revision() const { return revision_; }
    void MarkModified() { ++revision_; }

private:
    uint64_t revision_ = 1;
};

} // namespace host
