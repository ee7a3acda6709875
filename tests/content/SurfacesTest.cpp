// The room's patterned surfaces: every pattern covers its box exactly once, wound outward, in grey
// shades only (the material gives the hue), with the lines a player sees where the pattern puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/MeshTestSupport.h"
#include "content/Surfaces.h"

namespace {

using host::Vector2;
using host::Vector3;

const SurfacePattern kPatterns[] = {SurfacePattern::Plain, SurfacePattern::Wood, SurfacePattern::Felt,
                                    SurfacePattern::Tiles, SurfacePattern::Panels};

const char* Name(SurfacePattern p) {
    switch (p) {
    case SurfacePattern::Plain:
        return "Plain";
    case SurfacePattern::Wood:
        return "Wood";
    case SurfacePattern::Felt:
        return "Felt";
    case SurfacePattern::Tiles:
        return "Tiles";
    case SurfacePattern::Panels:
        return "Panels";
    }
    return "?";
}

// The shades of the box's top face along a line of constant z, sampled at the vertices.
std::map<float, std::set<float>> TopShadesAlongX(const host::Mesh& mesh, float topY) {
    std::map<float, std::set<float>> shades;
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i)
        if (std::abs(mesh.positions[i].y - topY) < 1e-5f && mesh.normals[i].y > 0.5f)
            shades[mesh.positions[i].x].insert(mesh.colors[i].x);
    return shades;
}

TEST(PatternedBox, EachPatternCoversTheBoxOnceInGreyShades) {
    // A wall-sized box away from the origin, so lines fall at odd places on its faces.
    const Vector3 min(-7.5f, 0, -9.5f), max(-4.5f, 5, 9.5f);
    const double volume = double(max.x - min.x) * (max.y - min.y) * (max.z - min.z);
    for (SurfacePattern pattern : kPatterns) {
        SCOPED_TRACE(Name(pattern));
        auto mesh = content::MakePatternedBoxMesh(min, max, pattern, 3);
        EXPECT_EQ(mesh->Validate(), "");
        // Faces that left a gap or covered a part twice, or a cell wound inward, change the volume.
        EXPECT_NEAR(meshtest::SignedVolume(*mesh), volume, volume * 1e-4);
        std::set<float> shades;
        for (const host::Color& c : mesh->colors) {
            EXPECT_EQ(c.x, c.y);
            EXPECT_EQ(c.y, c.z);
            EXPECT_GE(c.x, content::kDarkestShade);
            EXPECT_LE(c.x, 1.0f);
            shades.insert(std::round(c.x * 100));
        }
        if (pattern == SurfacePattern::Plain) {
            EXPECT_EQ(shades.size(), 1u);
        } else {
            EXPECT_GE(shades.size(), 3u) << "a pattern shows";
        }
        EXPECT_EQ(mesh->bounds.min(), min);
        EXPECT_EQ(mesh->bounds.max(), max);
    }
}

TEST(PatternedBox, LeavingTheTopOutLeavesNoFaceOnTop) {
    host::Mesh mesh;
    content::AddPatternedBox(mesh, Vector3(0), Vector3(2, 1, 2), SurfacePattern::Tiles, 1, false);
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i)
        EXPECT_FALSE(mesh.positions[i].y == 1 && mesh.normals[i].y > 0.5f) << "a top vertex";
    EXPECT_GT(mesh.vertexCount(), 0u);
}

TEST(PatternedBox, TheTablesLinesFallWhereThePatternPutsThem) {
    // On a table, wood's seams run along z, one every plank's width, dark across their whole
    // length; tiles have grout both ways; felt has no sharp lines at all.
    const Vector3 min(-5.5f, -0.5f, -7.5f), max(5.5f, 0, 7.5f);
    auto wood = content::MakePatternedBoxMesh(min, max, SurfacePattern::Wood, 2);
    int seams = 0;
    for (const auto& [x, shades] : TopShadesAlongX(*wood, 0))
        if (shades.count(content::kDarkestShade)) ++seams;
    // Each seam is a band with two edges; 11 units hold 13 or 14 plank edges of 0.8.
    EXPECT_GE(seams, 2 * 13);
    EXPECT_LE(seams, 2 * 15);

    auto felt = content::MakePatternedBoxMesh(min, max, SurfacePattern::Felt, 2);
    for (const auto& [x, shades] : TopShadesAlongX(*felt, 0))
        EXPECT_GE(*shades.begin(), 0.85f) << "felt has no dark lines, at x = " << x;

    for (float x : {0.0f, 1.2f, 2.4f})
        for (float z : {0.6f, 3.0f})
            EXPECT_LT(content::PatternShade(SurfacePattern::Tiles, Vector2(x, z), Vector2(x, z), 2), 0.6f)
                << "grout at x = " << x;
    EXPECT_GT(content::PatternShade(SurfacePattern::Tiles, Vector2(0.6f, 0.6f), Vector2(0.6f, 0.6f), 2),
              0.85f)
        << "a tile's middle";
}

TEST(PatternedBox, PanelsAreAWallsPatternWithABaseboardAndARail) {
    // Upright: dark baseboard at the foot, a darker rail at chair height, light paper above.
    const float baseboard = content::PatternShade(SurfacePattern::Panels, Vector2(0.9f, 0.1f), {}, 1);
    const float rail = content::PatternShade(SurfacePattern::Panels, Vector2(0.9f, 2.07f), {}, 1);
    const float paper = content::PatternShade(SurfacePattern::Panels, Vector2(0.2f, 3.5f), {}, 1);
    EXPECT_LT(baseboard, 0.7f);
    EXPECT_LT(rail, 0.75f);
    EXPECT_GT(paper, 0.9f);
    // On a table the pattern is plain.
    auto top =
        content::MakePatternedBoxMesh(Vector3(-2, -1, -2), Vector3(2, 0, 2), SurfacePattern::Panels, 1);
    for (const auto& [x, shades] : TopShadesAlongX(*top, 0))
        EXPECT_EQ(shades, std::set<float>{1.0f}) << x;
}

} // namespace
