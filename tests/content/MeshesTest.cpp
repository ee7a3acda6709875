// Coin, floor, wall and tray meshes, and the convex hull the bank's pieces are cut by.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "content/HullCorners.h"
#include "content/MeshTestSupport.h"
#include "content/Meshes.h"

using namespace content;
using host::Vector3;
using meshtest::ClosedSurfaceFault;
using meshtest::Inside;
using meshtest::SignedVolume;

namespace {

// Builds coin, box, floor and tray meshes and checks them as geometry instead of against stored
// vertices: closed surface, outward winding, volume, bounds, and points inside or out. Tests that
// use Validate assert or expect it before the meshtest helpers, which index positions and normals
// without range checks. The hull tests feed point sets with known answers to ComputeConvexHull,
// then use its result to measure distances and to judge the smaller corner sets from
// HullCornersWithin. No state is shared between tests, so they can run in any order.
constexpr double kPi = std::numbers::pi;

// One coin size to test. The radius and thickness are full measures in the mesh's own units, and
// segments is the number of sides of the prism that stands in for the round edge.
struct CoinCase {
    float radius, thickness;
    int segments;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing parameter, so it
// has to stay in the same namespace as CoinCase.
void PrintTo(const CoinCase& c, std::ostream* out) {
    *out << "radius " << c.radius << ", thickness " << c.thickness << ", " << c.segments << " segments";
}

class CoinMeshTest : public ::testing::TestWithParam<CoinCase> {};

TEST_P(CoinMeshTest, IsAClosedFlatCylinderOfTheGivenSize) {
    const auto [radius, thickness, segments] = GetParam();
    // The two colours must differ, because the loop at the end tells face vertices from rim
    // vertices by colour alone.
    const host::Color face(0.9f, 0.7f, 0.2f, 1), rim(0.5f, 0.4f, 0.1f, 1);
    const auto mesh = MakeCoinMesh(radius, thickness, segments, face, rim);
    // An assertion, not an expectation: the checks below look up vertices through the indices and
    // would read out of range on a mesh that fails here.
    ASSERT_EQ(mesh->Validate(), "");
    // Corners are matched by position, so vertices doubled at a colour or normal change still
    // count as joined.
    EXPECT_EQ(ClosedSurfaceFault(*mesh), "");
    EXPECT_TRUE(meshtest::WindingFollowsNormals(*mesh));

    // Centred, with the collider's cylinder as its bounds.
    EXPECT_NEAR(mesh->bounds.center.y, 0, 1e-6);
    // Extents are half sizes: a thickness of 0.5 gives 0.25 here.
    EXPECT_NEAR(mesh->bounds.extents.y, thickness / 2, 1e-6);
    // A vertex has to sit exactly on +x, but the opposite side is only bounded. With 3 segments
    // and radius 1 the other two corners reach just x = -0.5.
    EXPECT_NEAR(mesh->bounds.max().x, radius, 1e-6);
    EXPECT_GE(mesh->bounds.min().x, -radius - 1e-6);
    EXPECT_LE(mesh->bounds.extents.z, radius + 1e-6);

    // Between the bevelled inscribed prism and the round cylinder.
    const double prism = 0.5 * segments * radius * radius * std::sin(2 * kPi / segments) * thickness;
    // With radius 1, thickness 0.5 and 3 segments the cylinder holds about 1.571 and the prism
    // about 0.650, so the volume must lie between 0.552 and 1.571. The factor 0.85 leaves room for
    // what the bevel takes off. Inward winding would make the volume negative and fail the lower
    // bound.
    EXPECT_LT(SignedVolume(*mesh), kPi * radius * radius * thickness);
    EXPECT_GT(SignedVolume(*mesh), 0.85 * prism);

    // The faces are flat and carry the face colour and a map of the disc; the rest is rim.
    for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
        const Vector3 p = mesh->positions[i];
        if (mesh->colors[i] == face) {
            EXPECT_NEAR(std::abs(p.y), thickness / 2, 1e-6);
            EXPECT_NEAR(std::abs(mesh->normals[i].y), 1, 1e-6);
            EXPECT_GE(mesh->uvs[i].x, 0);
            EXPECT_LE(mesh->uvs[i].x, 1);
            EXPECT_GE(mesh->uvs[i].y, 0);
            EXPECT_LE(mesh->uvs[i].y, 1);
        } else {
            EXPECT_EQ(mesh->colors[i], rim);
        }
    }
}

// Besides two ordinary coins, these cover the fewest sides a prism can have and a coin so thin
// that its bevel has almost no height to fit in.
INSTANTIATE_TEST_SUITE_P(Sizes, CoinMeshTest,
                         ::testing::Values(CoinCase{0.35f, 0.06f, 32}, CoinCase{0.6f, 0.09f, 48},
                                           CoinCase{1, 0.5f, 3}, CoinCase{0.4f, 0.001f, 16}));

TEST(CoinMesh, LowerFacePrintIsMirroredSoItReadsFromBelow) {
    const auto mesh = MakeCoinMesh(0.5f, 0.1f, 16, host::Colors::Red, host::Colors::Green);
    for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
        // Vertices near the middle are skipped: their u is close to 0.5, so they belong clearly to
        // neither side.
        if (mesh->colors[i] != host::Colors::Red || std::abs(mesh->positions[i].x) < 0.1f) continue;
        // For example, x = 0.3 on top needs u above 0.5, while x = 0.3 underneath has right true
        // and top false, so u must not be above 0.5.
        const bool right = mesh->positions[i].x > 0;
        const bool top = mesh->positions[i].y > 0;
        // Seen from its own side, +x is to the right on the top face and to the left underneath.
        EXPECT_EQ(mesh->uvs[i].x > 0.5f, right == top) << i;
    }
}

TEST(CoinMesh, ATwoMetalCoinHasItsCentreInOneColourAndARingInTheOther) {
    const float radius = 0.8f, thickness = 0.12f;
    const host::Color centre(0.9f, 0.75f, 0.3f, 1), ring(0.85f, 0.86f, 0.9f, 1), rim(0.5f, 0.5f, 0.5f, 1);
    const auto mesh = MakeCoinMesh(radius, thickness, 24, centre, rim, ring);
    ASSERT_EQ(mesh->Validate(), "");
    EXPECT_EQ(ClosedSurfaceFault(*mesh), "") << "the ring joins the centre without a gap";
    EXPECT_TRUE(meshtest::WindingFollowsNormals(*mesh));
    // Both faces: the centre disc out to the ring's inner edge, the ring from there to the bevel,
    // both flat and mapped for the print.
    float centreOut = 0, ringIn = radius, ringOut = 0;
    // Counted per side so that a centre or ring missing from one face shows up as unequal counts.
    int centreUp = 0, centreDown = 0, ringUp = 0, ringDown = 0;
    for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
        const Vector3 p = mesh->positions[i];
        // Distance from the coin's axis, which is y.
        const float r = std::hypot(p.x, p.z);
        const bool up = p.y > 0;
        if (mesh->colors[i] == centre) {
            centreOut = std::max(centreOut, r);
            (up ? centreUp : centreDown)++;
        } else if (mesh->colors[i] == ring) {
            // The minimum starts at the full radius and only falls, so ringIn ends as the inner
            // edge of the ring; the ringUp check below rules out a ring with no vertices.
            ringIn = std::min(ringIn, r);
            ringOut = std::max(ringOut, r);
            (up ? ringUp : ringDown)++;
            EXPECT_NEAR(std::abs(p.y), thickness / 2, 1e-6);
            EXPECT_GE(mesh->uvs[i].x, 0);
            EXPECT_LE(mesh->uvs[i].x, 1);
        } else {
            EXPECT_EQ(mesh->colors[i], rim);
        }
    }
    EXPECT_GT(centreUp, 0);
    EXPECT_EQ(centreUp, centreDown);
    EXPECT_EQ(ringUp, ringDown);
    EXPECT_GT(ringUp, 0);
    EXPECT_NEAR(ringIn, centreOut, 1e-5) << "the ring starts where the centre ends";
    EXPECT_GT(centreOut, radius * 0.5f);
    // With radius 0.8 the centre must end beyond 0.4 and at least 0.12 short of the ring's outer
    // edge, which itself stays inside 0.8 to leave room for the bevel.
    EXPECT_LT(centreOut, ringOut - radius * 0.15f) << "a ring wide enough to see";
    EXPECT_LT(ringOut, radius);
}

// The third argument is the box's centre: size (2, 1, 4) around (1, 2, 3) spans (0, 1.5, 1) to (2,
// 2.5, 5). The floor instead hangs below y = 0, so its top is the ground level.
TEST(BoxMeshes, AreClosedAndWhereAsked) {
    const auto box = MakeBoxMesh(Vector3(2, 1, 4), host::Colors::White, Vector3(1, 2, 3));
    EXPECT_EQ(box->Validate(), "");
    EXPECT_EQ(ClosedSurfaceFault(*box), "");
    EXPECT_NEAR(SignedVolume(*box), 8, 1e-5);
    EXPECT_EQ(box->bounds.min(), Vector3(0, 1.5f, 1));
    EXPECT_EQ(box->bounds.max(), Vector3(2, 2.5f, 5));

    const auto floor = MakeFloorMesh(10, 20, 0.5f);
    EXPECT_EQ(ClosedSurfaceFault(*floor), "");
    EXPECT_NEAR(floor->bounds.max().y, 0, 1e-6);
    EXPECT_NEAR(floor->bounds.min().y, -0.5f, 1e-6);
    EXPECT_NEAR(floor->bounds.size().x, 10, 1e-5);
    EXPECT_NEAR(floor->bounds.size().z, 20, 1e-5);
}

TEST(TrayMesh, IsOneSolidWithAPocketOpenAtTheTop) {
    const Vector3 size(3, 0.6f, 2);
    const float wall = 0.15f, bottom = 0.1f;
    const auto tray = MakeTrayMesh(size, wall, bottom);
    ASSERT_EQ(tray->Validate(), "");
    EXPECT_EQ(ClosedSurfaceFault(*tray), "");
    EXPECT_TRUE(meshtest::WindingFollowsNormals(*tray));
    // The outer block less the pocket: 3 × 0.6 × 2 = 3.6 minus 2.7 × 0.5 × 1.7 = 2.295 leaves
    // 1.305.
    const double solid =
        size.x * size.y * size.z - (size.x - 2 * wall) * (size.y - bottom) * (size.z - 2 * wall);
    EXPECT_NEAR(SignedVolume(*tray), solid, 1e-4);
    EXPECT_NEAR(tray->bounds.min().y, 0, 1e-6);
    EXPECT_NEAR(tray->bounds.max().y, size.y, 1e-6);

    EXPECT_TRUE(Inside(*tray, Vector3(0, bottom / 2, 0)));               // the floor
    EXPECT_TRUE(Inside(*tray, Vector3(size.x / 2 - wall / 2, 0.4f, 0))); // a wall
    EXPECT_FALSE(Inside(*tray, Vector3(0, 0.3f, 0)));                    // the pocket
    // Only 0.01 below the rim, so a lid thicker than that over the pocket would be caught.
    EXPECT_FALSE(Inside(*tray, Vector3(0.3f, 0.59f, -0.2f)));
}

TEST(Mesh, AppendKeepsSurfacesFacingOutEvenThroughAMirror) {
    const auto box = MakeBoxMesh(Vector3(1, 2, 3));
    host::Mesh both;
    both.Append(*box, glm::translate(host::Matrix4(1), Vector3(5, 0, 0)));
    // Mirrored and doubled along x: the copy would turn inside out without flipping its triangles.
    both.Append(*box, glm::scale(glm::translate(host::Matrix4(1), Vector3(-5, 0, 0)), Vector3(-2, 1, 1)));
    EXPECT_EQ(both.Validate(), "");
    EXPECT_EQ(ClosedSurfaceFault(both), "");
    EXPECT_TRUE(meshtest::WindingFollowsNormals(both));
    // The plain copy holds 1 × 2 × 3 = 6 and the doubled one 12. Without the flip the mirrored
    // copy would count as -12 and the sum would be -6.
    EXPECT_NEAR(SignedVolume(both), 6 + 12, 1e-4);
    EXPECT_EQ(both.bounds.min(), Vector3(-6, -1, -1.5f));
    EXPECT_EQ(both.bounds.max(), Vector3(5.5f, 1, 1.5f));
    // Recolouring moves no vertex, yet it must still count as a change of the mesh.
    const auto revision = both.revision();
    both.SetColor(host::Colors::Red);
    EXPECT_GT(both.revision(), revision);

    host::Mesh broken = *box;
    broken.indices.push_back(99);
    EXPECT_EQ(broken.Validate(), "index count 37 is not a multiple of 3");
    // Each fault is undone before the next is made, so every message has a single cause. Dropping
    // back to 36 indices removes the stray one.
    broken.indices.resize(36);
    // The vertices run from 0 to 23, so 24 is the first index out of range.
    broken.indices[4] = 24;
    EXPECT_EQ(broken.Validate(), "index 4 is 24, beyond 24 vertices");
    // Any index in range will do here, since Validate is the only thing run on this copy.
    broken.indices[4] = 0;
    broken.normals.pop_back();
    EXPECT_EQ(broken.Validate(), "normals: 23 for 24 vertices");
}

TEST(ConvexHull, KeepsOnlyTheCorners) {
    std::vector<Vector3> points;
    // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    // Points inside, on faces and edges, and a corner twice.
    std::mt19937 rng(7);
    // Stops short of 1 so that none of the random points can reach the cube's surface and become a
    // corner.
    std::uniform_real_distribution<float> in(-0.9f, 0.9f);
    for (int i = 0; i < 50; ++i)
        points.emplace_back(in(rng), in(rng), in(rng));
    points.emplace_back(0, 0, 1);
    points.emplace_back(1, 0.3f, 0.2f);
    points.emplace_back(1, 1, 0);
    points.emplace_back(1, 1, 1);

    const ConvexHull hull = ComputeConvexHull(points);
    ASSERT_EQ(hull.points.size(), 8u);
    for (const Vector3& p : hull.points)
        EXPECT_EQ(glm::abs(p), Vector3(1));
    // Six square faces of two triangles each.
    EXPECT_EQ(hull.triangles.size(), 12u);

    // The triangles face outward: the hull as a mesh has the cube's volume.
    host::Mesh mesh;
    // The normal is a filler: the two checks below read only positions and indices. The order
    // matters, though, because the triangles index hull.points.
    for (const Vector3& p : hull.points)
        mesh.AddVertex(p, Vector3(0, 1, 0));
    for (const auto& t : hull.triangles)
        mesh.AddTriangle(t[0], t[1], t[2]);
    EXPECT_EQ(ClosedSurfaceFault(mesh), "");
    EXPECT_NEAR(SignedVolume(mesh), 8, 1e-5);
}

// A flat set encloses no volume, so callers must expect points without triangles. The square loses
// its middle point, two equal points become one, and an empty set stays empty.
TEST(ConvexHull, FlatOrTinySetsComeBackAsTheirOutlineWithoutTriangles) {
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 0, 0.5f}};
    EXPECT_TRUE(ComputeConvexHull(square).triangles.empty());
    EXPECT_EQ(ComputeConvexHull(square).points.size(), 4u);
    EXPECT_EQ(ComputeConvexHull({{1, 2, 3}, {1, 2, 3}}).points.size(), 1u);
    EXPECT_TRUE(ComputeConvexHull({}).points.empty());
}

TEST(ConvexHull, DistanceOutsideIsZeroWithinAndToTheNearestFaceEdgeOrCornerBeyond) {
    std::vector<Vector3> cube;
    for (int i = 0; i < 8; ++i)
        cube.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const ConvexHull hull = ComputeConvexHull(cube);
    const struct {
        Vector3 p;
        float distance;
    } cases[] = {
        {{0, 0, 0}, 0},                        // inside
        {{1, 0.5f, -0.2f}, 0},                 // on a face
        {{1.5f, 0.2f, 0.3f}, 0.5f},            // beyond a face
        {{0.3f, -3, 0}, 2},                    // beyond the opposite face
        {{2, 2, 0}, std::sqrt(2.0f)},          // beyond an edge
        {{2, -2, 3}, std::sqrt(1 + 1 + 4.0f)}, // beyond a corner
    };
    // The cube ends at 1 on each axis, so the distance comes from the overshoots: (2, -2, 3) is
    // over by 1, 1 and 2, which gives the root of 6.
    for (const auto& c : cases)
        EXPECT_NEAR(DistanceOutsideHull(hull, c.p), c.distance, 1e-5f)
            << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(ConvexHull, FewerCornersKeepEveryPointWithinTheToleranceAndFewerTheLooserItIs) {
    // A sphere of radius 1 sampled at every 30 degrees.
    std::vector<Vector3> sphere;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j < 12; ++j) {
            const float theta = 3.14159265f * static_cast<float>(i) / 6,
                        phi = 6.2831853f * static_cast<float>(j) / 12;
            sphere.emplace_back(std::sin(theta) * std::cos(phi), std::cos(theta),
                                std::sin(theta) * std::sin(phi));
        }
    // Counted from the hull, not from the 84 samples, because the twelve taken at each pole fall
    // on practically the same place.
    const std::size_t all = ComputeConvexHull(sphere).points.size();
    // One above the full count, so the first tolerance passes even if it drops nothing. The
    // tolerances must stay in rising order for the comparison with the previous count to mean
    // anything.
    std::size_t previous = all + 1;
    for (float tolerance : {0.001f, 0.05f, 0.15f, 0.4f}) {
        SCOPED_TRACE(tolerance);
        const std::vector<Vector3> corners = HullCornersWithin(sphere, tolerance);
        const ConvexHull reduced = ComputeConvexHull(corners);
        ASSERT_GE(corners.size(), 4u);
        EXPECT_EQ(reduced.points.size(), corners.size()) << "each one a corner of its own hull";
        // Measures every original sample against the reduced hull. Samples still inside count as
        // zero, so only the ones cut off can raise it.
        float farthest = 0;
        for (const Vector3& p : sphere)
            farthest = std::max(farthest, DistanceOutsideHull(reduced, p));
        EXPECT_LE(farthest, tolerance);
        EXPECT_LE(corners.size(), previous);
        previous = corners.size();
    }
    EXPECT_EQ(HullCornersWithin(sphere, 0.001f).size(), all);
    EXPECT_LT(HullCornersWithin(sphere, 0.15f).size(), all / 2);
    // A box keeps its eight corners whatever the tolerance below its size, and flat sets stay whole.
    std::vector<Vector3> box;
    for (int i = 0; i < 8; ++i)
        box.emplace_back(i & 1 ? 2 : -2, i & 2 ? 1 : -1, i & 4 ? 0.5f : -0.5f);
    // Lies in the middle of the top face, so it is no corner. Dropping a true corner would leave
    // it about 0.87 outside the rest, far over the tolerance of 0.1.
    box.emplace_back(0, 1, 0);
    EXPECT_EQ(HullCornersWithin(box, 0.1f).size(), 8u);
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(HullCornersWithin(square, 0.1f).size(), 4u);
}

} // namespace
