#pragma once
// The game's procedural art: coins, the floor, walls and tray, and the piggy bank, whole and in
// pieces. Every mesh is closed, its triangles wind outward (see host::Mesh) and its vertex colours
// multiply the material's colour, so the pig's and the floor's tints come from the colour theme.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/scene/Transform.h"

namespace content {

// A coin lying flat: a cylinder along y centred on the origin, its faces flat discs at
// y = ±thickness / 2 and the edges of its rim bevelled. The faces carry faceColor and texture
// coordinates that map the coin's disc onto [0, 1]² (the value is printed there; on the lower face
// the map is mirrored so the print reads from below); bevels and rim carry rimColor. The shape fits
// a CylinderCollider(radius, thickness). segments: around the rim, at least 3. With ringColor the
// coin is of two metals: faceColor covers the centre of each face out to kCoinRingInner of the flat
// face's radius, and ringColor the ring around it.
inline constexpr float kCoinRingInner = 0.66f;
std::shared_ptr<host::Mesh> MakeCoinMesh(float radius, float thickness, int segments,
                                         host::Color faceColor = host::Colors::White,
                                         host::Color rimColor = host::Colors::White,
                                         std::optional<host::Color> ringColor = std::nullopt);

// A box of `size` around `center`: a wall, a post, a tray's collider stand-in.
std::shared_ptr<host::Mesh> MakeBoxMesh(host::Vector3 size, host::Color color = host::Colors::White,
                                        host::Vector3 center = host::Vector3(0));

// The floor: a slab of width (x) by depth (z) whose top face lies at y = 0.
std::shared_ptr<host::Mesh> MakeFloorMesh(float width, float depth, float thickness = 0.2f,
                                          host::Color color = host::Colors::White);

// The tray: one solid standing on y = 0, outerSize wide (x), high (y) and deep (z), with a pocket
// open at the top: walls of wallThickness around a floor of floorThickness.
std::shared_ptr<host::Mesh> MakeTrayMesh(host::Vector3 outerSize, float wallThickness, float floorThickness,
                                         host::Color color = host::Colors::White);

// The piggy bank's measures, in the bank's local space: it stands on y = 0, its snout points
// along +z. The body is a closed shell whose outer surface is
//   (x / halfWidth)² + (z / halfLength)² + g(y - center.y) = 1,
//   g(d) = (d / heightUp)² above the centre, |d / heightDown|^bottomPower below it
// (round on top, flatter underneath so the coins' heap fits low down); the inner surface is the
// same with every half-axis shortened by shellThickness. The hollow holds the coins a level hides:
// a heap around the vertical axis from y = 0.5 (radius 2) to y = 2 (radius 0.5). Legs, snout, ears
// and tail stand out of the body.
struct PiggyBankShape {
    host::Vector3 center{0, 1.3f, 0};
    float halfWidth = 2.3f;  // x
    float halfLength = 2.5f; // z
    float heightUp = 1.25f;
    float heightDown = 1.25f;
    float bottomPower = 8;
    float shellThickness = 0.12f;

    // The left side of the surface equation at p: 1 on the outer surface, below 1 inside it.
    float OuterLevel(host::Vector3 p) const;
    // The same for the inner surface: below 1 in the hollow.
    float InnerLevel(host::Vector3 p) const;
};
inline constexpr PiggyBankShape kPiggyBankShape{};

// How far inside a piece's drawn surface its collider's surface may lie (world units; a coin is
// 0.08 thick): a piece on the table or a coin on a piece sinks in by no more than this.
inline constexpr float kShardColliderTolerance = 0.045f;

// One piece of the broken bank. The piece's object goes at `centroid` in the bank's space; its
// mesh is built around that point, so shrinking the piece shrinks it in place.
struct PiggyBankShard {
    // Positions relative to centroid.
    std::shared_ptr<host::Mesh> mesh;
    // The corners of the convex hull of the mesh's vertices, in the bank's space.
    std::vector<host::Vector3> hullPoints;
    // A few of those corners, in the bank's space, whose hull stays within
    // kShardColliderTolerance of the mesh: the piece's collider (take away centroid for a
    // collider on the piece's object).
    std::vector<host::Vector3> colliderPoints;
    // Centre of mass of the piece's solid, in the bank's space.
    host::Vector3 centroid{0};
    float volume = 0;

    // colliderPoints around centroid: the points of a collider on the piece's object.
    std::vector<host::Vector3> LocalColliderPoints() const;
};

struct PiggyBankModel {
    // The whole bank, in its own space: body, snout with nostrils, eyes, ears, four legs, tail and
    // the coin slot on top.
    std::shared_ptr<host::Mesh> intact;
    // The pieces: the body's shell cut along meridians and parallels (8 around, 3 bands, each pole
    // cap in 4), then the legs, snout, ears and tail, each whole.
    std::vector<PiggyBankShard> shards;
    // How many of `shards`, from the first, are pieces of the shell.
    std::size_t shellShardCount = 0;
};

PiggyBankModel MakePiggyBank(const PiggyBankShape& shape = kPiggyBankShape);

} // namespace content
