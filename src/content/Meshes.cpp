/*
 * Builds the game's solid shapes as triangle meshes from a few sizes: coins, boxes, the floor, the
 * tray, and the piggy bank both whole and in pieces. The builders add vertices with their normals
 * and colours, and most pass their triangles to AddFacing, which sets the winding from a wanted
 * direction, so they need not track corner order. The bank's outer and inner surfaces share one
 * set of formulas, in which a level of 1 marks the surface. MakePiggyBank makes the legs, snout,
 * tail and ears once and uses them twice, first in the whole model and then as shards. Each shard
 * must be a closed mesh, because its volume and centre of mass are summed from its triangles.
 */
#include "content/Meshes.h"

#include "content/HullCorners.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>

namespace content {

using host::Color;
using host::Mesh;
using host::Vector2;
using host::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// The fallback covers vectors too short to have a usable direction, where dividing by the length
// would give infinities or NaN.
Vector3 SafeNormalize(Vector3 v, Vector3 fallback) {
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : fallback;
}

// Adds triangle a-b-c facing `outward` (flipped when it winds the other way); slivers of no area
// are left out.
void AddFacing(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    // Points to the side from which a, b, c run counter-clockwise; its length is twice the
    // triangle's area.
    const Vector3 n =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // Grids rely on this: where a row shrinks to a pole, two corners are the same vertex and the
    // triangle vanishes here.
    if (glm::length(n) < 1e-10f) return;
    // Swapping two corners reverses the winding. `outward` needs only a rough direction, but it
    // must not lie in the triangle's plane: a dot product of zero leaves the order as it came.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    mesh.AddTriangle(a, b, c);
}

// A flat quad p0-p1-p2-p3 (in order around its edge) facing `outward`, with vertices of its own.
void AddFlatQuad(Mesh& mesh, const std::array<Vector3, 4>& p, Vector3 outward, Color color,
                 const std::array<Vector2, 4>& uv = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1),
                                                     Vector2(0, 1)}) {
    // The normals of both halves, weighted by area. The sum gives a fair common normal even when
    // the four corners are not quite in one plane, as can happen on the shell's cut faces.
    Vector3 n = glm::cross(p[1] - p[0], p[2] - p[0]) + glm::cross(p[2] - p[0], p[3] - p[0]);
    if (glm::length(n) < 1e-12f) return;
    // The normal is turned before it is stored, and AddFacing then winds both triangles to match
    // it, so shading and winding agree whatever the order of the corners.
    if (glm::dot(n, outward) < 0) n = -n;
    n = glm::normalize(n);
    uint32_t i[4];
    for (int k = 0; k < 4; ++k)
        i[k] = mesh.AddVertex(p[k], n, color, uv[k]);
    AddFacing(mesh, i[0], i[1], i[2], n);
    AddFacing(mesh, i[0], i[2], i[3], n);
}

// Two vectors at right angles to `axis` and to each other.
std::pair<Vector3, Vector3> Perpendiculars(Vector3 axis) {
    // A helper nearly parallel to the axis would make the cross product almost zero, so steep axes
    // use x instead. For axis (0, 1, 0) this gives u = (0, 0, 1) and the second vector (1, 0, 0).
    // The axis must have unit length, or the second vector will not.
    const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 u = glm::normalize(glm::cross(helper, axis));
    return {u, glm::cross(axis, u)};
}

// A closed cylinder from `base` along the unit `axis`.
void AddCylinder(Mesh& mesh, Vector3 base, Vector3 axis, float radius, float length, int segments,
                 Color color) {
    const auto [u, v] = Perpendiculars(axis);
    const Vector3 top = base + axis * length;
    // Caps and side have separate vertices at the same places, because their normals differ;
    // sharing them would smear the shading over the sharp edge. With 16 segments that makes 2 + 4
    // * 16 = 66 vertices.
    const uint32_t baseCentre = mesh.AddVertex(base, -axis, color);
    const uint32_t topCentre = mesh.AddVertex(top, axis, color);
    std::vector<uint32_t> capLow, capHigh, sideLow, sideHigh;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 radial = std::cos(a) * u + std::sin(a) * v;
        capLow.push_back(mesh.AddVertex(base + radius * radial, -axis, color));
        capHigh.push_back(mesh.AddVertex(top + radius * radial, axis, color));
        sideLow.push_back(mesh.AddVertex(base + radius * radial, radial, color));
        sideHigh.push_back(mesh.AddVertex(top + radius * radial, radial, color));
    }
    for (int s = 0; s < segments; ++s) {
        const int t = (s + 1) % segments;
        AddFacing(mesh, baseCentre, capLow[s], capLow[t], -axis);
        AddFacing(mesh, topCentre, capHigh[s], capHigh[t], axis);
        // Twice the base is taken off the sum of two rim points, which leaves radius * (radial s +
        // radial t): the direction in which the middle of this facet looks.
        const Vector3 out = mesh.positions[sideLow[s]] + mesh.positions[sideLow[t]] - 2.0f * base;
        AddFacing(mesh, sideLow[s], sideLow[t], sideHigh[t], out);
        AddFacing(mesh, sideLow[s], sideHigh[t], sideHigh[s], out);
    }
}

// A closed surface over latitudes and longitudes: a pole at the bottom and at the top, `rings` bands
// between them and `around` points on each ring. `vertex(theta, phi)` adds the point at latitude
// theta (-pi/2 at the bottom) and longitude phi and gives its index; `outward(a, b, c)` tells which
// way each triangle faces.
template <class Vertex, class Outward>
void AddLatLongSurface(Mesh& mesh, int around, int rings, Vertex vertex, Outward outward) {
    // Needs `rings` of at least 2, since the fans at both poles use the first and last row. With 6
    // rings there are 5 rows of points: 4 strips of quads between them and a fan at each end.
    const uint32_t bottom = vertex(-kPi / 2, 0);
    std::vector<std::vector<uint32_t>> ring(rings - 1);
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < around; ++j)
            ring[i - 1].push_back(vertex(-kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings),
                                         2 * kPi * static_cast<float>(j) / static_cast<float>(around)));
    const uint32_t top = vertex(kPi / 2, 0);
    for (int j = 0; j < around; ++j) {
        // The last point joins back to the first by index, with no doubled seam, so the surface
        // closes.
        const int k = (j + 1) % around;
        AddFacing(mesh, bottom, ring.front()[j], ring.front()[k],
                  outward(bottom, ring.front()[j], ring.front()[k]));
        AddFacing(mesh, top, ring.back()[j], ring.back()[k], outward(top, ring.back()[j], ring.back()[k]));
        // Joins row i to row i + 1, so it stops one row early; with only one row there is no
        // strip, just the two fans.
        for (int i = 0; i + 1 < rings - 1; ++i) {
            const uint32_t a = ring[i][j], b = ring[i + 1][j], c = ring[i + 1][k], d = ring[i][k];
            AddFacing(mesh, a, b, c, outward(a, b, c));
            AddFacing(mesh, a, c, d, outward(a, c, d));
        }
    }
}

// A closed ellipsoid with smooth normals.
void AddEllipsoid(Mesh& mesh, Vector3 centre, Vector3 radii, int around, int rings, Color color) {
    auto vertex = [&](float theta, float phi) {
        const Vector3 unit(std::cos(theta) * std::cos(phi), std::sin(theta), std::cos(theta) * std::sin(phi));
        const Vector3 p = centre + unit * radii;
        // On an ellipsoid the normal is not the direction from the centre: each component is
        // divided by the squared radius, which is the gradient of the surface's equation.
        const Vector3 n = SafeNormalize((p - centre) / (radii * radii), unit);
        return mesh.AddVertex(p, n, color);
    };
    // From the centre to the triangle's middle. This is enough to tell outside from inside because
    // the shape is convex around its centre.
    AddLatLongSurface(mesh, around, rings, vertex, [&](uint32_t a, uint32_t b, uint32_t c) {
        return (mesh.positions[a] + mesh.positions[b] + mesh.positions[c]) / 3.0f - centre;
    });
}

// The hull as a flat-shaded solid.
void AddHullSolid(Mesh& mesh, const ConvexHull& hull, Color color) {
    // Each triangle gets three vertices of its own, so its normal is not shared and the facets
    // look flat. The winding is taken from the hull as it stands, without AddFacing, so the hull's
    // triangles must already face outward.
    for (const auto& t : hull.triangles) {
        const Vector3 a = hull.points[t[0]], b = hull.points[t[1]], c = hull.points[t[2]];
        const Vector3 n = SafeNormalize(glm::cross(b - a, c - a), Vector3(0, 1, 0));
        mesh.AddTriangle(mesh.AddVertex(a, n, color), mesh.AddVertex(b, n, color),
                         mesh.AddVertex(c, n, color));
    }
}

// Volume and centre of mass of a closed, outward-wound mesh.
std::pair<float, Vector3> VolumeAndCentroid(const Mesh& mesh) {
    // Sums signed tetrahedra between the origin and each triangle. Those seen from the wrong side
    // count negative and cancel what lies outside the mesh, which works only if the mesh is closed
    // and wound one way. Doubles limit the rounding lost in that cancelling.
    double volume = 0;
    glm::dvec3 moment(0);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.positions[mesh.indices[i]];
        const glm::dvec3 b = mesh.positions[mesh.indices[i + 1]];
        const glm::dvec3 c = mesh.positions[mesh.indices[i + 2]];
        // For corners (1, 0, 0), (0, 1, 0) and (0, 0, 1) this is 1/6. The tetrahedron's own centre
        // is (a + b + c) / 4, its fourth corner being the origin.
        const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
        volume += v;
        moment += v * (a + b + c) / 4.0;
    }
    // With next to no volume the division below would blow up, so the middle of the bounds stands
    // in. The bounds must therefore be up to date before this is called.
    if (std::abs(volume) < 1e-12) return {0.0f, mesh.bounds.center};
    return {static_cast<float>(volume), Vector3(moment / volume)};
}

// ---- The bank's body -------------------------------------------------------------------------

// Half-axes of the outer surface, or of the inner one.
struct Ellipsoid {
    Vector3 centre;
    // Half-axes along x and z, then the heights above and below the centre. `power` is the
    // exponent of the lower half only; the upper half is a plain ellipsoid.
    float a, c, up, down, power;
};

Ellipsoid Surface(const PiggyBankShape& s, bool inner) {
    // Every half-axis shrinks by the same amount around the same centre, so the wall has the exact
    // thickness along the axes and about that elsewhere. The thickness must stay below every
    // half-axis, or the inner surface collapses or turns inside out.
    const float t = inner ? s.shellThickness : 0.0f;
    return {s.center, s.halfWidth - t, s.halfLength - t, s.heightUp - t, s.heightDown - t, s.bottomPower};
}

// Gives 1 on the surface, less inside and more outside. Both halves add nothing for height at the
// centre's level, so they join there without a step.
float Level(const Ellipsoid& e, Vector3 p) {
    const Vector3 d = p - e.centre;
    float g;
    if (d.y >= 0) {
        const float q = d.y / e.up;
        g = q * q;
    } else {
        // The sign is turned first because pow needs a base that is not negative here. A power
        // above 2 flattens the belly: halfway down, a power of 4 adds 0.0625 where a square would
        // add 0.25.
        g = std::pow(-d.y / e.down, e.power);
    }
    return (d.x / e.a) * (d.x / e.a) + (d.z / e.c) * (d.z / e.c) + g;
}

// The point at latitude theta (-pi/2 at the bottom, pi/2 at the top) and longitude phi (0 along +x,
// pi/2 along +z, the snout).
Vector3 SurfacePoint(const Ellipsoid& e, float theta, float phi) {
    const float sinTheta = std::sin(theta);
    // Rounding can make the cosine at a pole slightly negative, which would throw the point over
    // to the opposite side.
    const float r = std::max(0.0f, std::cos(theta));
    float y;
    // Both branches land where Level gives 1. At -30 degrees with a power of 4, the sine is -0.5
    // and y is -0.707 * down; Level's height term is then 0.707^4 = 0.25, and the horizontal part
    // adds cos^2 = 0.75.
    if (theta >= 0) {
        y = e.up * sinTheta;
    } else {
        // (d / down)^power = sin^2: the flatter underside.
        y = -e.down * std::pow(-sinTheta, 2 / e.power);
    }
    return e.centre + Vector3(e.a * r * std::cos(phi), y, e.c * r * std::sin(phi));
}

// The outward normal: the gradient of the surface's level.
Vector3 SurfaceNormal(const Ellipsoid& e, Vector3 p) {
    const Vector3 d = p - e.centre;
    // Derivative of Level's height term, so it must change together with Level. With a power above
    // 1 both branches reach zero at the centre's height, where the normal is level and the shading
    // has no crease.
    const float gy =
        d.y >= 0 ? 2 * d.y / (e.up * e.up) : -e.power * std::pow(-d.y / e.down, e.power - 1) / e.down;
    return SafeNormalize(Vector3(2 * d.x / (e.a * e.a), gy, 2 * d.z / (e.c * e.c)),
                         SafeNormalize(d, Vector3(0, 1, 0)));
}

// The outer surface of the body as one closed mesh.
void AddBody(Mesh& mesh, const PiggyBankShape& shape, int around, int rings, Color color) {
    const Ellipsoid e = Surface(shape, false);
    auto vertex = [&](float theta, float phi) {
        const Vector3 p = SurfacePoint(e, theta, phi);
        return mesh.AddVertex(p, SurfaceNormal(e, p), color);
    };
    AddLatLongSurface(mesh, around, rings, vertex, [&](uint32_t a, uint32_t b, uint32_t c) {
        return mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    });
}

// One piece of the shell: longitudes phi0..phi1 in `around` steps, latitudes theta0..theta1 in
// `rings` steps (a latitude of ±pi/2 is a pole: that row is one point). Outer and inner surfaces
// with smooth normals, the four cut faces flat.
Mesh MakeShellPatch(const PiggyBankShape& shape, float phi0, float phi1, int around, float theta0,
                    float theta1, int rings) {
    const Color outerColor = host::Colors::White;
    const Color innerColor(0.78f, 0.78f, 0.78f, 1);
    const Color cutColor(0.88f, 0.88f, 0.88f, 1);
    const Ellipsoid outer = Surface(shape, false);
    const Ellipsoid inner = Surface(shape, true);
    // Uses a tolerance because the rows' latitudes are interpolated and may miss a quarter turn by
    // a rounding error.
    auto isPole = [](float theta) { return std::abs(std::abs(theta) - kPi / 2) < 1e-5f; };

    Mesh mesh;
    using Grid = std::vector<std::vector<uint32_t>>;
    // Adds one surface's vertices row by row, from theta0 to theta1, and keeps their indices. Both
    // surfaces are laid out alike, so equal row and column numbers name facing points, which the
    // cut faces rely on.
    auto grid = [&](const Ellipsoid& e, bool flip, Color color) {
        Grid g(rings + 1);
        for (int i = 0; i <= rings; ++i) {
            const float theta =
                theta0 + (theta1 - theta0) * static_cast<float>(i) / static_cast<float>(rings);
            for (int j = 0; j <= around; ++j) {
                if (isPole(theta) && j > 0) {
                    // The whole row repeats one vertex. The grid keeps its full width for the
                    // loops below, and AddFacing drops the triangles that collapse.
                    g[i].push_back(g[i][0]);
                    continue;
                }
                const float phi = phi0 + (phi1 - phi0) * static_cast<float>(j) / static_cast<float>(around);
                const Vector3 p = SurfacePoint(e, theta, phi);
                const Vector3 n = SurfaceNormal(e, p);
                g[i].push_back(mesh.AddVertex(p, flip ? -n : n, color));
            }
        }
        return g;
    };
    const Grid out = grid(outer, false, outerColor);
    const Grid in = grid(inner, true, innerColor);

    auto surface = [&](const Grid& g, float sign) {
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < around; ++j) {
                const uint32_t a = g[i][j], b = g[i + 1][j], c = g[i + 1][j + 1], d = g[i][j + 1];
                AddFacing(mesh, a, b, c, sign * (mesh.normals[a] + mesh.normals[b] + mesh.normals[c]));
                AddFacing(mesh, a, c, d, sign * (mesh.normals[a] + mesh.normals[c] + mesh.normals[d]));
            }
    };
    // The inner vertices already carry normals toward the hollow.
    surface(out, 1);
    surface(in, 1);

    // The middle of the piece, to tell which way each cut face looks.
    const float midTheta = (theta0 + theta1) / 2;
    const float midPhi = (phi0 + phi1) / 2;
    // Averaging the outer and inner midpoints puts this point within the thickness of the wall, so
    // the way from it to a face's centre leads out of the piece.
    const Vector3 middle =
        (SurfacePoint(outer, midTheta, midPhi) + SurfacePoint(inner, midTheta, midPhi)) / 2.0f;
    // AddFlatQuad gives the cut its own vertices, so the edge stays sharp and the cut colour does
    // not bleed into the smooth surfaces.
    auto cut = [&](uint32_t o0, uint32_t o1, uint32_t i1, uint32_t i0) {
        const std::array<Vector3, 4> p = {mesh.positions[o0], mesh.positions[o1], mesh.positions[i1],
                                          mesh.positions[i0]};
        const Vector3 centre = (p[0] + p[1] + p[2] + p[3]) / 4.0f;
        AddFlatQuad(mesh, p, centre - middle, cutColor);
    };
    // The two sides at phi0 and phi1, from the first row to the last.
    for (int i = 0; i < rings; ++i) {
        cut(out[i][0], out[i + 1][0], in[i + 1][0], in[i][0]);
        cut(out[i][around], out[i + 1][around], in[i + 1][around], in[i][around]);
    }
    for (int j = 0; j < around; ++j) {
        // At a pole the row is a single point, so there is no edge to close: the two side cuts
        // already meet along the line between the outer and inner pole. The piece is thus closed
        // in either case, as VolumeAndCentroid needs.
        if (!isPole(theta0)) cut(out[0][j], out[0][j + 1], in[0][j + 1], in[0][j]);
        if (!isPole(theta1)) cut(out[rings][j], out[rings][j + 1], in[rings][j + 1], in[rings][j]);
    }
    return mesh;
}

// The parts that stand out of the body, each closed and convex.
struct Parts {
    std::vector<Mesh> legs;
    Mesh snout, tail;
    std::vector<Mesh> ears;
};

// Positions follow the shape, but radii and lengths are fixed numbers. After a change to the
// shape, check that the parts still reach into the body.
Parts MakeParts(const PiggyBankShape& shape) {
    const Color legColor(0.9f, 0.9f, 0.9f, 1);
    const Color snoutColor(0.93f, 0.88f, 0.88f, 1);
    Parts parts;
    // Out under the belly's rounded edge, so they show; their tops end just inside the shell.
    const float legX = shape.halfWidth * 0.61f;
    const float legZ = shape.halfLength * 0.6f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            Mesh leg;
            // The feet stand at y = 0 of the bank's own space and the legs rise to 0.47.
            AddCylinder(leg, Vector3(sx * legX, 0, sz * legZ), Vector3(0, 1, 0), 0.3f, 0.47f, 16, legColor);
            parts.legs.push_back(std::move(leg));
        }
    const float snoutY = shape.center.y - 0.25f;
    // Runs from 0.35 inside the body's front end to 0.35 beyond it. MakePiggyBank works out the
    // same height and tip again to place the nostrils, so change both together.
    AddCylinder(parts.snout, Vector3(0, snoutY, shape.halfLength - 0.35f), Vector3(0, 0, 1), 0.5f, 0.7f, 20,
                snoutColor);
    // Centred on the rearmost end of the body, so about half of it is sunk in.
    AddEllipsoid(parts.tail, Vector3(0, shape.center.y + 0.25f, -shape.halfLength),
                 Vector3(0.15f, 0.15f, 0.22f), 8, 6, snoutColor);
    for (float sx : {-1.0f, 1.0f}) {
        // A pyramid leaning outward, its foot sunk into the head.
        const float baseY = shape.center.y + shape.heightUp * 0.6f;
        const float z = shape.halfLength * 0.56f;
        // Four foot corners and a tip. The foot's middle is at x = 0.87 and the tip at 1.05, hence
        // the lean. Mirroring with sx reverses the corner order, which does no harm because the
        // hull is built from the points alone.
        const std::vector<Vector3> corners = {
            {sx * 0.62f, baseY, z - 0.22f},        {sx * 1.12f, baseY, z - 0.22f},
            {sx * 1.12f, baseY, z + 0.16f},        {sx * 0.62f, baseY, z + 0.16f},
            {sx * 1.05f, baseY + 0.72f, z + 0.1f},
        };
        Mesh ear;
        AddHullSolid(ear, ComputeConvexHull(corners), host::Colors::White);
        parts.ears.push_back(std::move(ear));
    }
    return parts;
}

// Turns a closed mesh, given in the bank's coordinates, into a shard. The order matters: bounds
// come first, as VolumeAndCentroid may fall back on them, and the hull and collider points are
// taken before the mesh is moved.
PiggyBankShard MakeShard(Mesh mesh) {
    PiggyBankShard shard;
    mesh.RecalculateBounds();
    shard.hullPoints = ComputeConvexHull(mesh.positions).points;
    shard.colliderPoints = HullCornersWithin(shard.hullPoints, kShardColliderTolerance);
    // Measured on the mesh rather than on its hull, which would also count the space a curved
    // piece encloses on its hollow side.
    std::tie(shard.volume, shard.centroid) = VolumeAndCentroid(mesh);
    // The mesh's origin is now the centre of mass, while hullPoints and colliderPoints stay in the
    // bank's coordinates. LocalColliderPoints makes up the difference.
    mesh.Translate(-shard.centroid);
    mesh.RecalculateBounds();
    shard.mesh = std::make_shared<Mesh>(std::move(mesh));
    return shard;
}

} // namespace

// ---- Coins, floor, walls, tray ---------------------------------------------------------------

std::shared_ptr<Mesh> MakeCoinMesh(float radius, float thickness, int segments, Color faceColor,
                                   Color rimColor, std::optional<Color> ringColor) {
    // With fewer than three points the discs would have no area, and the opposite normals of two
    // rim points would cancel out.
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Coin";
    const float half = thickness / 2;
    // The two limits keep at least 0.9 of the radius for the face and 0.4 of the thickness for the
    // upright rim. Radius 0.5 and thickness 0.3 give a bevel of 0.05, a face radius of 0.45 and a
    // rimHalf of 0.1.
    const float bevel = std::min(thickness * 0.3f, radius * 0.1f);
    const float faceRadius = radius - bevel;
    const float rimHalf = half - bevel;

    for (float side : {1.0f, -1.0f}) {
        const Vector3 up(0, side, 0);
        // The lower face is seen from below: mirror its map so the print reads the right way.
        auto uv = [&](Vector3 p) {
            // The map spans the full diameter, not just the flat face. With radius 0.5, the point
            // x = 0.45 gets u = 0.95 on the upper face and 0.05 on the lower one.
            return Vector2(0.5f + side * p.x / (2 * radius), 0.5f + p.z / (2 * radius));
        };
        const Vector3 centre(0, side * half, 0);
        const uint32_t c = mesh->AddVertex(centre, up, faceColor, uv(centre));
        // Without a ring the centre disc is the whole face.
        const float centreRadius = ringColor ? faceRadius * kCoinRingInner : faceRadius;
        std::vector<uint32_t> face, ringIn, ringOut, bevelIn, bevelOut;
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 radial(std::cos(a), 0, std::sin(a));
            const Vector3 pCentre = radial * centreRadius + Vector3(0, side * half, 0);
            const Vector3 pIn = radial * faceRadius + Vector3(0, side * half, 0);
            const Vector3 pOut = radial * radius + Vector3(0, side * rimHalf, 0);
            // The bevel goes in as far as it goes down, so this 45-degree direction is its true
            // slope.
            const Vector3 bevelNormal = glm::normalize(radial + up);
            face.push_back(mesh->AddVertex(pCentre, up, faceColor, uv(pCentre)));
            if (ringColor) {
                // Same place as the centre disc's edge, but a vertex of its own: a shared one
                // could hold only one colour, and the border would blur.
                ringIn.push_back(mesh->AddVertex(pCentre, up, *ringColor, uv(pCentre)));
                ringOut.push_back(mesh->AddVertex(pIn, up, *ringColor, uv(pIn)));
            }
            bevelIn.push_back(mesh->AddVertex(pIn, bevelNormal, rimColor));
            bevelOut.push_back(mesh->AddVertex(pOut, bevelNormal, rimColor));
        }
        for (int s = 0; s < segments; ++s) {
            const int t = (s + 1) % segments;
            AddFacing(*mesh, c, face[s], face[t], up);
            if (ringColor) {
                AddFacing(*mesh, ringIn[s], ringOut[s], ringOut[t], up);
                AddFacing(*mesh, ringIn[s], ringOut[t], ringIn[t], up);
            }
            if (bevel > 0) {
                const Vector3 out = mesh->normals[bevelIn[s]] + mesh->normals[bevelIn[t]];
                AddFacing(*mesh, bevelIn[s], bevelOut[s], bevelOut[t], out);
                AddFacing(*mesh, bevelIn[s], bevelOut[t], bevelIn[t], out);
            }
        }
    }
    // The rim between the two bevels.
    std::vector<uint32_t> low, high;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 radial(std::cos(a), 0, std::sin(a));
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        low.push_back(
            mesh->AddVertex(radial * radius - Vector3(0, rimHalf, 0), radial, rimColor, Vector2(u, 0)));
        high.push_back(
            mesh->AddVertex(radial * radius + Vector3(0, rimHalf, 0), radial, rimColor, Vector2(u, 1)));
    }
    for (int s = 0; s < segments; ++s) {
        const int t = (s + 1) % segments;
        const Vector3 out = mesh->normals[low[s]] + mesh->normals[low[t]];
        AddFacing(*mesh, low[s], low[t], high[t], out);
        AddFacing(*mesh, low[s], high[t], high[s], out);
    }
    return mesh;
}

std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size, Color color, Vector3 center) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    // Without the absolute value, a negative size would put each face on the side opposite to its
    // normal.
    const Vector3 h = glm::abs(size) / 2.0f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(0);
            n[axis] = side;
            // The other two axes in cyclic order: for y they are z and x. The table below walks
            // the face's four corners around its edge, as AddFlatQuad requires. Where one size is
            // zero, the faces left without area are dropped there.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::array<Vector3, 4> p;
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                Vector3 q(0);
                q[axis] = side * h[axis];
                q[u] = corners[k][0] * h[u];
                q[v] = corners[k][1] * h[v];
                p[k] = center + q;
            }
            AddFlatQuad(*mesh, p, n, color);
        }
    return mesh;
}

std::shared_ptr<Mesh> MakeFloorMesh(float width, float depth, float thickness, Color color) {
    // The box is centred half its thickness down, so the top lies at y = 0 whatever the thickness;
    // a thickness of 3 reaches from -3 to 0.
    auto mesh = MakeBoxMesh(Vector3(width, thickness, depth), color, Vector3(0, -thickness / 2, 0));
    mesh->name = "Floor";
    return mesh;
}

std::shared_ptr<Mesh> MakeTrayMesh(Vector3 outerSize, float wallThickness, float floorThickness,
                                   Color color) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Tray";
    const float x = outerSize.x / 2, z = outerSize.z / 2, h = outerSize.y;
    // Walls thicker than half the tray would turn the hollow inside out, so a sliver of it is
    // always kept.
    const float ix = std::max(x - wallThickness, 0.01f), iz = std::max(z - wallThickness, 0.01f);
    // Keeps the hollow at least a tenth of the height deep: with a height of 0.5, a floor of 0.6
    // is cut to 0.45.
    const float f = std::min(floorThickness, h * 0.9f);
    // Corners counter-clockwise seen from above, starting at (-x, -z).
    auto ring = [](float rx, float rz, float y) {
        return std::array<Vector3, 4>{Vector3(-rx, y, -rz), Vector3(rx, y, -rz), Vector3(rx, y, rz),
                                      Vector3(-rx, y, rz)};
    };
    // All four rings list their corners in the same order, so index k is the same corner in each
    // and the loop below can join them directly.
    const auto bottom = ring(x, z, 0), outerTop = ring(x, z, h), innerTop = ring(ix, iz, h),
               innerFloor = ring(ix, iz, f);
    AddFlatQuad(*mesh, bottom, Vector3(0, -1, 0), color);
    AddFlatQuad(*mesh, innerFloor, Vector3(0, 1, 0), color);
    for (int k = 0; k < 4; ++k) {
        const int l = (k + 1) % 4;
        const Vector3 edgeMiddle = (bottom[k] + bottom[l]) / 2.0f;
        // The tray is centred on the origin, so an edge's middle also gives its outward direction:
        // the first edge, with its middle at (0, 0, -z), looks along (0, 0, -1). The inner wall
        // takes the reverse, toward the hollow.
        const Vector3 outward = SafeNormalize(Vector3(edgeMiddle.x, 0, edgeMiddle.z), Vector3(1, 0, 0));
        AddFlatQuad(*mesh, {bottom[k], bottom[l], outerTop[l], outerTop[k]}, outward, color);
        AddFlatQuad(*mesh, {outerTop[k], outerTop[l], innerTop[l], innerTop[k]}, Vector3(0, 1, 0), color);
        AddFlatQuad(*mesh, {innerTop[k], innerTop[l], innerFloor[l], innerFloor[k]}, -outward, color);
    }
    return mesh;
}

// ---- The piggy bank --------------------------------------------------------------------------

float PiggyBankShape::OuterLevel(Vector3 p) const {
    // Below 1 inside the outer surface. Together with InnerLevel it tells where a point lies: in
    // the wall when this is at most 1 and InnerLevel is at least 1.
    return Level(Surface(*this, false), p);
}

// Below 1 in the hollow of the bank.
float PiggyBankShape::InnerLevel(Vector3 p) const {
    return Level(Surface(*this, true), p);
}

std::vector<Vector3> PiggyBankShard::LocalColliderPoints() const {
    // Works on a copy, moved by the same centroid as the mesh, so collider and picture line up
    // while the stored points keep the bank's coordinates.
    std::vector<Vector3> points = colliderPoints;
    for (Vector3& p : points)
        p -= centroid;
    return points;
}

PiggyBankModel MakePiggyBank(const PiggyBankShape& shape) {
    PiggyBankModel model;
    const Parts parts = MakeParts(shape);
    const Color dark(0.16f, 0.1f, 0.1f, 1);

    auto intact = std::make_shared<Mesh>();
    intact->name = "PiggyBank";
    // Only the outer surface; the inner one exists in the shards alone. The parts appended below
    // simply overlap the body, with their sunk ends left in place.
    AddBody(*intact, shape, 48, 24, host::Colors::White);
    for (const Mesh& leg : parts.legs)
        intact->Append(leg);
    intact->Append(parts.snout);
    intact->Append(parts.tail);
    for (const Mesh& ear : parts.ears)
        intact->Append(ear);
    // Nostrils on the snout's tip, eyes above it, the coin slot across the back.
    const float snoutY = shape.center.y - 0.25f;
    // Must match the snout in MakeParts. Each nostril starts 0.01 behind the tip and is 0.03 long,
    // so it stands out by 0.02.
    const float snoutTip = shape.halfLength + 0.35f;
    for (float sx : {-1.0f, 1.0f})
        AddCylinder(*intact, Vector3(sx * 0.17f, snoutY, snoutTip - 0.01f), Vector3(0, 0, 1), 0.08f, 0.03f,
                    12, dark);
    const Ellipsoid outer = Surface(shape, false);
    for (float sx : {-1.0f, 1.0f}) {
        const Vector3 eye(sx * 0.75f, shape.center.y + 0.45f, 0);
        // On the surface in front: solve the body's equation for z.
        const float rest = 1 - (eye.x / outer.a) * (eye.x / outer.a) - std::pow(0.45f / outer.up, 2.0f);
        // The clamp avoids the root of a negative number if the body is too narrow for the eye's
        // position. The last term sinks the eye slightly.
        const float z = outer.c * std::sqrt(std::max(rest, 0.0f)) - 0.02f;
        AddEllipsoid(*intact, Vector3(eye.x, eye.y, z), Vector3(0.12f, 0.14f, 0.08f), 10, 6, dark);
    }
    const float slotZ = -0.3f;
    // Height of the back at x = 0, from the same equation; slotZ has to stay within halfLength.
    // The box centre lies 0.005 lower, so 0.025 of its 0.06 height shows above the surface there.
    const float slotTop =
        shape.center.y + shape.heightUp * std::sqrt(1 - std::pow(slotZ / shape.halfLength, 2.0f));
    intact->Append(*MakeBoxMesh(Vector3(1.0f, 0.06f, 0.16f), dark, Vector3(0, slotTop - 0.005f, slotZ)));
    // Comes after the last append, so that the bounds take in every part.
    intact->RecalculateBounds();
    model.intact = intact;

    // The shell: 8 pieces around in three bands, each pole cap in four. The cuts are turned by half
    // a piece so that one piece sits square in front, under the snout.
    const float step = 2 * kPi / 8;
    // Pieces are 45 degrees wide and start at -22.5, so the third runs from 67.5 to 112.5 degrees
    // and is centred on 90, the snout's direction.
    const float start = -step / 2;
    const float bands[4] = {Radians(-52.5f), Radians(-15.0f), Radians(22.5f), Radians(60.0f)};
    for (int band = 0; band < 3; ++band)
        for (int k = 0; k < 8; ++k)
            model.shards.push_back(MakeShard(MakeShellPatch(shape, start + step * static_cast<float>(k),
                                                            start + step * static_cast<float>(k + 1), 4,
                                                            bands[band], bands[band + 1], 4)));
    // Each cap piece spans two columns, 90 degrees in 8 steps. That is 11.25 degrees a step, the
    // same as 45 degrees in 4 steps below, so the points along the shared cuts coincide. Change
    // both step counts together.
    for (int k = 0; k < 4; ++k) {
        const float phi0 = start + 2 * step * static_cast<float>(k);
        const float phi1 = phi0 + 2 * step;
        model.shards.push_back(MakeShard(MakeShellPatch(shape, phi0, phi1, 8, -kPi / 2, bands[0], 3)));
        model.shards.push_back(MakeShard(MakeShellPatch(shape, phi0, phi1, 8, bands[3], kPi / 2, 3)));
    }
    // Taken before the solid parts are added: 24 band pieces and 8 cap pieces make 32, so shards
    // with a lower index are shell and the rest are parts. Keep the shell pieces first.
    model.shellShardCount = model.shards.size();
    for (const Mesh& leg : parts.legs)
        model.shards.push_back(MakeShard(leg));
    model.shards.push_back(MakeShard(parts.snout));
    model.shards.push_back(MakeShard(parts.tail));
    for (const Mesh& ear : parts.ears)
        model.shards.push_back(MakeShard(ear));
    // Names follow the final order, 0 to 39: 32 shell pieces, 4 legs, the snout, the tail and 2
    // ears.
    for (std::size_t i = 0; i < model.shards.size(); ++i)
        model.shards[i].mesh->name = "PiggyBankShard" + std::to_string(i);
    return model;
}

} // namespace content
