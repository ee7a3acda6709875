#include "content/Surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace content {

using host::Color;
using host::Mesh;
using host::Vector2;
using host::Vector3;

namespace {

// Planks: kPlank wide with a dark seam of kSeam between two.
constexpr float kPlank = 0.8f, kSeam = 0.04f;
// Tiles: kTile square with grout of kGrout.
constexpr float kTile = 1.2f, kGrout = 0.05f;
// Wall panels: stiles every kStile, kStileWidth wide; the wainscot's heights from the floor up.
constexpr float kStile = 1.7f, kStileWidth = 0.18f;
constexpr float kBaseboardTop = 0.35f, kPanelBottom = 0.5f, kPanelTop = 1.85f, kRailBottom = 2.0f,
                kRailTop = 2.15f;
// Felt: its fibres are sampled this far apart.
constexpr float kFeltStep = 0.15f;

// A repeatable number in [0, 1) for a pair of integers and a seed.
float Hash(int i, int j, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(i) * 0x8da6b343u ^ static_cast<uint32_t>(j) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

int Floor(float x) {
    return static_cast<int>(std::floor(x));
}

// True when x lies within half of `width` of a multiple of `period`.
bool NearLine(float x, float period, float width) {
    const float d = x - period * std::round(x / period);
    return std::abs(d) < width / 2;
}

// The lines of a repeating pattern between lo and hi: both edges of a band `width` wide around
// every multiple of `period`.
void AddBandCuts(std::vector<float>& cuts, float lo, float hi, float period, float width) {
    for (int k = Floor(lo / period); k <= Floor(hi / period) + 1; ++k) {
        cuts.push_back(k * period - width / 2);
        cuts.push_back(k * period + width / 2);
    }
}

void AddStepCuts(std::vector<float>& cuts, float lo, float hi, float step) {
    for (int k = Floor(lo / step); k <= Floor(hi / step) + 1; ++k)
        cuts.push_back(k * step);
}

// Where the pattern's cells begin and end along u (`alongU`) or v of a surface, lo and hi
// included, in order.
std::vector<float> Cuts(SurfacePattern pattern, bool alongU, float lo, float hi) {
    std::vector<float> cuts;
    switch (pattern) {
    case SurfacePattern::Plain:
        break;
    case SurfacePattern::Wood:
        // Planks run along v, their seams across u.
        if (alongU)
            AddBandCuts(cuts, lo, hi, kPlank, kSeam);
        else
            AddStepCuts(cuts, lo, hi, 0.5f);
        break;
    case SurfacePattern::Felt:
        AddStepCuts(cuts, lo, hi, kFeltStep);
        break;
    case SurfacePattern::Tiles:
        AddBandCuts(cuts, lo, hi, kTile, kGrout);
        break;
    case SurfacePattern::Panels:
        // Upright only: u along the wall, v the height.
        if (alongU) {
            AddBandCuts(cuts, lo, hi, kStile, kStileWidth);
            AddStepCuts(cuts, lo, hi, kStile / 4);
        } else {
            cuts = {kBaseboardTop, kPanelBottom, kPanelTop, kRailBottom, kRailTop};
        }
        break;
    }
    cuts.push_back(lo);
    cuts.push_back(hi);
    std::sort(cuts.begin(), cuts.end());
    std::vector<float> inside;
    for (float c : cuts)
        if (c >= lo && c <= hi && (inside.empty() || c - inside.back() > 1e-4f)) inside.push_back(c);
    if (inside.back() < hi) inside.back() = hi;
    return inside;
}

float WoodShade(Vector2 cell, Vector2 point, uint32_t seed) {
    // a across the planks, b along them.
    const float a = point.x, b = point.y;
    if (NearLine(cell.x, kPlank, kSeam)) return kDarkestShade;
    const int plank = Floor(cell.x / kPlank);
    const float tone = 0.8f + 0.2f * Hash(plank, 7, seed);
    const float phase = 6.2832f * Hash(plank, 11, seed);
    const float grain = 1 + 0.06f * std::sin(b * (1.6f + Hash(plank, 13, seed)) + phase) +
                        0.035f * std::sin(b * 5.1f + a * 9.0f + 2 * phase);
    return tone * grain;
}

float FeltShade(Vector2 point, uint32_t seed) {
    // Shared corners give the same shade, so felt has no lines: only a soft mottle.
    const int i = static_cast<int>(std::lround(point.x / kFeltStep * 4)),
              j = static_cast<int>(std::lround(point.y / kFeltStep * 4));
    return 0.92f + 0.06f * Hash(i, j, seed) + 0.025f * std::sin(point.x * 0.9f) * std::sin(point.y * 1.3f);
}

float TileShade(Vector2 cell, uint32_t seed) {
    if (NearLine(cell.x, kTile, kGrout) || NearLine(cell.y, kTile, kGrout)) return 0.58f;
    return 0.86f + 0.14f * Hash(Floor(cell.x / kTile), Floor(cell.y / kTile), seed);
}

float PanelShade(Vector2 cell) {
    const float height = cell.y;
    if (height < kBaseboardTop) return 0.62f;
    if (height < kPanelBottom || (height > kPanelTop && height < kRailBottom)) return 0.95f;
    if (height < kPanelTop) return NearLine(cell.x, kStile, kStileWidth) ? 0.95f : 0.8f;
    if (height < kRailTop) return 0.68f;
    // Striped paper above the rail.
    return Floor(cell.x / (kStile / 4)) % 2 == 0 ? 1.0f : 0.93f;
}

// One face of a box: the rectangle [u0, u1] x [v0, v1] of the plane through `origin` spanned by
// `uAxis` and `vAxis` (world units), facing `outward`.
struct Face {
    Vector3 origin, uAxis, vAxis, outward;
    float u0, u1, v0, v1;
    bool upright;
};

void AddFace(Mesh& mesh, const Face& f, SurfacePattern pattern, uint32_t seed) {
    const std::vector<float> us = Cuts(pattern, true, f.u0, f.u1);
    const std::vector<float> vs = Cuts(pattern, false, f.v0, f.v1);
    auto at = [&](float u, float v) { return f.origin + f.uAxis * u + f.vAxis * v; };
    for (std::size_t i = 0; i + 1 < us.size(); ++i)
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            const Vector2 cell((us[i] + us[i + 1]) / 2, (vs[j] + vs[j + 1]) / 2);
            const std::array<Vector2, 4> corners = {Vector2(us[i], vs[j]), Vector2(us[i + 1], vs[j]),
                                                    Vector2(us[i + 1], vs[j + 1]), Vector2(us[i], vs[j + 1])};
            uint32_t index[4];
            for (int k = 0; k < 4; ++k) {
                const float shade = PatternShade(pattern, cell, corners[k], seed);
                index[k] =
                    mesh.AddVertex(at(corners[k].x, corners[k].y), f.outward, Color(shade, shade, shade, 1));
            }
            const Vector3 n = glm::cross(mesh.positions[index[1]] - mesh.positions[index[0]],
                                         mesh.positions[index[2]] - mesh.positions[index[0]]);
            if (glm::dot(n, f.outward) >= 0) {
                mesh.AddQuad(index[0], index[1], index[2], index[3]);
            } else {
                mesh.AddQuad(index[0], index[3], index[2], index[1]);
            }
        }
}

} // namespace

float PatternShade(SurfacePattern pattern, Vector2 cell, Vector2 point, uint32_t seed) {
    float shade = 1;
    switch (pattern) {
    case SurfacePattern::Plain:
        break;
    case SurfacePattern::Wood:
        shade = WoodShade(cell, point, seed);
        break;
    case SurfacePattern::Felt:
        shade = FeltShade(point, seed);
        break;
    case SurfacePattern::Tiles:
        shade = TileShade(cell, seed);
        break;
    case SurfacePattern::Panels:
        shade = PanelShade(cell);
        break;
    }
    return std::clamp(shade, kDarkestShade, 1.0f);
}

void AddPatternedBox(Mesh& mesh, Vector3 min, Vector3 max, SurfacePattern pattern, uint32_t seed,
                     bool withTop) {
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    std::vector<Face> faces;
    // Horizontal faces: u along x, v along z.
    if (withTop) faces.push_back({Vector3(0, max.y, 0), X, Z, Y, min.x, max.x, min.z, max.z, false});
    faces.push_back({Vector3(0, min.y, 0), X, Z, -Y, min.x, max.x, min.z, max.z, false});
    // Upright faces: u along the face, v the height.
    faces.push_back({Vector3(min.x, 0, 0), Z, Y, -X, min.z, max.z, min.y, max.y, true});
    faces.push_back({Vector3(max.x, 0, 0), Z, Y, X, min.z, max.z, min.y, max.y, true});
    faces.push_back({Vector3(0, 0, min.z), X, Y, -Z, min.x, max.x, min.y, max.y, true});
    faces.push_back({Vector3(0, 0, max.z), X, Y, Z, min.x, max.x, min.y, max.y, true});
    for (const Face& f : faces) {
        if (pattern == SurfacePattern::Wood && f.upright) {
            // Boards one above the other: the grain along the face, the seams between heights.
            Face turned = f;
            std::swap(turned.uAxis, turned.vAxis);
            std::swap(turned.u0, turned.v0);
            std::swap(turned.u1, turned.v1);
            turned.upright = false;
            AddFace(mesh, turned, pattern, seed);
        } else if (pattern == SurfacePattern::Panels && !f.upright) {
            // Panels are a wall's: their tops and undersides are plain.
            AddFace(mesh, f, SurfacePattern::Plain, seed);
        } else {
            AddFace(mesh, f, pattern, seed);
        }
    }
    mesh.RecalculateBounds();
}

std::shared_ptr<Mesh> MakePatternedBoxMesh(Vector3 min, Vector3 max, SurfacePattern pattern, uint32_t seed) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Patterned Box";
    AddPatternedBox(*mesh, min, max, pattern, seed);
    return mesh;
}

} // namespace content
