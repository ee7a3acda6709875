#pragma once
// What the OpenGL renderer's passes share: program building, uniforms, vertex arrays over packed
// floats, buffer offsets and the layouts of the vertices and instances they upload.
#include <cstddef>
#include <initializer_list>

#include <glm/mat4x4.hpp>

namespace host::gl {

// Interleaved mesh vertex: position, normal, colour.
inline constexpr int kMeshFloats = 10;

// Per-instance mesh data: model matrix, then normal matrix (both column by column).
inline constexpr int kInstanceFloats = 16 + 9;

// Interleaved text vertex: position, uv, colour.
inline constexpr int kTextFloats = 8;

// Coin-face text vertex: world position, uv, colour.
inline constexpr int kFaceFloats = 9;

// Mesh instance attributes: the model matrix's columns at 3..6, the normal matrix's at 7..9.
inline constexpr int kModelLocation = 3;
inline constexpr int kNormalLocation = 7;

// Particle vertex: world position, corner (-1..1 across the quad), colour, look.
inline constexpr int kParticleFloats = 10;

// A linked program of the two stages; throws std::runtime_error with the compiler's log on failure.
unsigned Link(const char* vertex, const char* fragment, const char* name);
void SetMatrix(int location, const glm::mat4& m);
// A byte offset into the bound buffer, in the pointer type that GL's attribute calls take for it.
const void* BufferOffset(std::size_t bytes);
// A vertex array over a new buffer of tightly packed float attributes, one attribute per entry of
// `components` at locations 0, 1, …; with `perInstance` each attribute advances once an instance.
unsigned MakeFloatVertexArray(unsigned& buffer, std::initializer_list<int> components,
                              bool perInstance = false);

} // namespace host::gl
