#pragma once
// The room's surfaces with a pattern drawn into their vertex colours: planks of wood, felt, tiles,
// wall panels. The pattern is brightness only (grey vertex colours from kDarkestShade to 1), so the
// material's colour gives the surface its hue and a theme recolours it by its material alone. Each
// cell of a pattern (a plank, a tile, a seam) has vertices of its own, so the lines between them are
// sharp; the geometry follows the pattern's lines, so nothing is drawn on top of the surface.
#include <cstdint>
#include <memory>

#include "flow/ColorThemeSO.h"
#include "host/render/Mesh.h"
#include "host/scene/Transform.h"

namespace content {

// The darkest a pattern makes its surface (its seams and grout).
inline constexpr float kDarkestShade = 0.5f;

// The brightness of the pattern at (u, v), in world units across a surface: for a horizontal
// surface u runs along x and v along z, for an upright one u runs along the surface and v is the
// height (wood's planks run along v; on an upright face they are boards one above the other, u
// the height). `cell` is the centre of the pattern's cell that the point belongs to. `seed` varies the
// planks' and tiles' tones between surfaces.
float PatternShade(SurfacePattern pattern, host::Vector2 cell, host::Vector2 point, uint32_t seed);

// Adds an axis-aligned box from `min` to `max`, its faces cut along the pattern's lines and shaded
// by it; with `withTop` false the top face is left out (another mesh covers it).
void AddPatternedBox(host::Mesh& mesh, host::Vector3 min, host::Vector3 max, SurfacePattern pattern,
                     uint32_t seed, bool withTop = true);

std::shared_ptr<host::Mesh> MakePatternedBoxMesh(host::Vector3 min, host::Vector3 max, SurfacePattern pattern,
                                                 uint32_t seed);

} // namespace content
