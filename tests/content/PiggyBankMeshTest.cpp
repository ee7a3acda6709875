// The piggy bank: the whole mesh, and the convex pieces that together make its hollow shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "content/HullCorners.h"
#include "content/MeshTestSupport.h"
#include "content/Meshes.h"

using namespace content;
using host::Vector3;

namespace {

const PiggyBankModel& Bank() {
    static const PiggyBankModel model = MakePiggyBank();
    return model;
}

// How many pieces of the shell hold `p` (in the bank's space).
int ShellPiecesHolding(Vector3 p) {
    int count = 0;
    for (std::size_t i = 0; i < Bank().shellShardCount; ++i) {
        const PiggyBankShard& shard = Bank().shards[i];
        if (!shard.mesh->bounds.Contains(p - shard.centroid)) continue;
        if (meshtest::Inside(*shard.mesh, p, shard.centroid)) ++count;
    }
    return count;
}

TEST(PiggyBankMesh, WholeBankIsClosedAndStandsOnTheFloor) {
    const host::Mesh& intact = *Bank().intact;
    ASSERT_EQ(intact.Validate(), "");
    // Body, legs, snout, ears, tail, eyes, nostrils and slot are each closed solids.
    EXPECT_EQ(meshtest::ClosedSurfaceFault(intact), "");
    EXPECT_TRUE(meshtest::WindingFollowsNormals(intact));
    EXPECT_GT(meshtest::SignedVolume(intact), 0);

    // Sized for the coins' heap: about 4.5 wide and 2.5 high in the body, snout along +z.
    const host::Bounds b = intact.bounds;
    EXPECT_NEAR(b.min().y, 0, 1e-5);
    EXPECT_NEAR(b.size().x, 4.6f, 0.1f);
    EXPECT_GT(b.max().y, 2.5f);
    EXPECT_LT(b.max().y, 3.0f);
    EXPECT_GT(b.max().z, kPiggyBankShape.halfLength + 0.3f);
    EXPECT_LT(b.max().z, b.max().x + 1.0f);
    EXPECT_GT(b.max().z, -b.min().z); // the snout sticks out further than the tail
    EXPECT_NEAR(b.center.x, 0, 1e-4);
}

TEST(PiggyBankMesh, HollowHoldsTheCoinsHeap) {
    // A level's coins lie around the vertical axis: radius 2 at height 0.5 narrowing to 0.5 at
    // height 2, with their own thickness and size around that.
    const PiggyBankShape& shape = kPiggyBankShape;
    for (float y = 0.5f; y <= 2.0f; y += 0.05f) {
        const float radius = 2 - (y - 0.5f);
        for (int k = 0; k < 72; ++k) {
            const float a = static_cast<float>(k) * 2 * 3.14159265f / 72;
            for (float dy : {-0.05f, 0.05f}) {
                const Vector3 p(radius * std::cos(a), y + dy, radius * std::sin(a));
                EXPECT_LT(shape.InnerLevel(p), 1) << p.x << " " << p.y << " " << p.z;
                EXPECT_EQ(ShellPiecesHolding(p), 0) << p.x << " " << p.y << " " << p.z;
            }
        }
    }
}

TEST(PiggyBankMesh, PiecesAreClosedConvexHullsWithTheirCentreOfMass) {
    const auto& shards = Bank().shards;
    ASSERT_GE(Bank().shellShardCount, 12u);
    ASSERT_GT(shards.size(), Bank().shellShardCount); // legs, snout, ears, tail
    std::mt19937 rng(11);
    std::normal_distribution<float> gauss;
    std::vector<Vector3> directions;
    for (int i = 0; i < 300; ++i)
        directions.push_back(glm::normalize(Vector3(gauss(rng), gauss(rng), gauss(rng))));

    for (std::size_t s = 0; s < shards.size(); ++s) {
        SCOPED_TRACE("shard " + std::to_string(s));
        const PiggyBankShard& shard = shards[s];
        ASSERT_EQ(shard.mesh->Validate(), "");
        EXPECT_EQ(meshtest::ClosedSurfaceFault(*shard.mesh), "");
        EXPECT_TRUE(meshtest::WindingFollowsNormals(*shard.mesh));
        EXPECT_NEAR(meshtest::SignedVolume(*shard.mesh), shard.volume, 1e-4 + 1e-3 * shard.volume);
        EXPECT_GT(shard.volume, 0);
        // The mesh is built around the centre of mass.
        double mx = 0, my = 0, mz = 0, total = 0;
        const auto& m = *shard.mesh;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::dvec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                             c = m.positions[m.indices[i + 2]];
            const double v = glm::dot(a, glm::cross(b, c)) / 6;
            const glm::dvec3 g = v * (a + b + c) / 4.0;
            mx += g.x, my += g.y, mz += g.z, total += v;
        }
        EXPECT_NEAR(mx / total, 0, 1e-3);
        EXPECT_NEAR(my / total, 0, 1e-3);
        EXPECT_NEAR(mz / total, 0, 1e-3);

        // Every hull point is a vertex of the piece, and in every direction the hull reaches as far
        // as the piece's vertices do: the hull is that of the mesh.
        ASSERT_GE(shard.hullPoints.size(), 4u);
        EXPECT_LE(shard.hullPoints.size(), 100u); // the physics engine's advice for hull shapes
        for (const Vector3& h : shard.hullPoints) {
            const bool isVertex = std::any_of(m.positions.begin(), m.positions.end(), [&](Vector3 p) {
                return glm::length(p + shard.centroid - h) < 1e-5f;
            });
            EXPECT_TRUE(isVertex);
        }
        // The collider's points on the piece's object are its points, moved with the mesh.
        const auto local = shard.LocalColliderPoints();
        ASSERT_EQ(local.size(), shard.colliderPoints.size());
        ASSERT_GE(local.size(), 4u);
        EXPECT_LT(glm::length(local[0] + shard.centroid - shard.colliderPoints[0]), 1e-5f);
        for (const Vector3& d : directions) {
            float hullReach = -1e9f, meshReach = -1e9f;
            for (const Vector3& h : shard.hullPoints)
                hullReach = std::max(hullReach, glm::dot(d, h));
            for (const Vector3& p : m.positions)
                meshReach = std::max(meshReach, glm::dot(d, p + shard.centroid));
            EXPECT_NEAR(hullReach, meshReach, 1e-4);
            EXPECT_LT(glm::dot(d, shard.centroid), hullReach);
        }
    }
}

// How far the drawn surface of a piece reaches outside a collider hull: the most that a piece on the
// table or a coin on the piece sinks in. The mesh's faces are flat between its vertices and the
// hull is convex, so the farthest vertex is the farthest point.
float DrawnBeyondCollider(const PiggyBankShard& shard, const std::vector<Vector3>& colliderPoints) {
    const ConvexHull collider = ComputeConvexHull(colliderPoints);
    float farthest = 0;
    for (const Vector3& p : shard.mesh->positions)
        farthest = std::max(farthest, DistanceOutsideHull(collider, p + shard.centroid));
    return farthest;
}

TEST(PiggyBankMesh, PieceCollidersAreFewCornersOfTheHullWithinAFewHundredthsOfTheDrawnPiece) {
    // A coin (0.08 thick) sinking 0.035 into a piece, or a piece that far into the table, does not
    // show at phone size: about 2 pixels at 540 x 960, where the table is 9 units across. (The
    // physics margin, up to 0.01, lays the collider's surface that much further out.)
    const float bound = 0.045f;
    for (std::size_t s = 0; s < Bank().shards.size(); ++s) {
        SCOPED_TRACE("shard " + std::to_string(s));
        const PiggyBankShard& shard = Bank().shards[s];
        // Corners of the piece's hull: the collider never reaches beyond the drawn solid.
        for (const Vector3& c : shard.colliderPoints)
            EXPECT_TRUE(std::any_of(shard.hullPoints.begin(), shard.hullPoints.end(),
                                    [&](Vector3 h) { return glm::length(h - c) < 1e-6f; }));
        EXPECT_LE(DrawnBeyondCollider(shard, shard.colliderPoints), bound);

        // The measure sees a coarse collider: the corners of the piece's hull farthest along the
        // eight diagonals leave its curved faces far outside.
        if (s >= Bank().shellShardCount) continue;
        std::vector<Vector3> coarse;
        for (int k = 0; k < 8; ++k) {
            const Vector3 d(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
            coarse.push_back(
                *std::max_element(shard.hullPoints.begin(), shard.hullPoints.end(),
                                  [&](Vector3 a, Vector3 b) { return glm::dot(a, d) < glm::dot(b, d); }));
        }
        EXPECT_GT(DrawnBeyondCollider(shard, coarse), 2 * bound);
    }
}

// Roughly how far p lies from the surface where `level` is 1: the level's excess over its slope.
template <class Level> float DistanceToSurface(Level level, Vector3 p) {
    const float h = 1e-3f;
    const Vector3 slope((level(p + Vector3(h, 0, 0)) - level(p - Vector3(h, 0, 0))) / (2 * h),
                        (level(p + Vector3(0, h, 0)) - level(p - Vector3(0, h, 0))) / (2 * h),
                        (level(p + Vector3(0, 0, h)) - level(p - Vector3(0, 0, h))) / (2 * h));
    return std::abs(level(p) - 1) / std::max(glm::length(slope), 1e-6f);
}

TEST(PiggyBankMesh, ShellPiecesFillTheShellOnceAndLeaveTheHollowEmpty) {
    const PiggyBankShape& shape = kPiggyBankShape;
    auto outer = [&](Vector3 p) { return shape.OuterLevel(p); };
    auto inner = [&](Vector3 p) { return shape.InnerLevel(p); };
    // The pieces are faceted: points this close to the smooth surfaces may fall either way.
    const float facets = 0.03f;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-shape.halfWidth, shape.halfWidth);
    std::uniform_real_distribution<float> y(shape.center.y - shape.heightDown,
                                            shape.center.y + shape.heightUp);
    std::uniform_real_distribution<float> z(-shape.halfLength, shape.halfLength);
    int inShell = 0, inHollow = 0;
    while (inShell < 1500 || inHollow < 300) {
        const Vector3 p(x(rng), y(rng), z(rng));
        const bool shell = outer(p) < 1 && inner(p) > 1;
        if (shell && inShell < 1500 && DistanceToSurface(outer, p) > facets &&
            DistanceToSurface(inner, p) > facets) {
            ++inShell;
            EXPECT_EQ(ShellPiecesHolding(p), 1) << p.x << " " << p.y << " " << p.z;
        } else if (inner(p) < 1 && inHollow < 300 && DistanceToSurface(inner, p) > facets) {
            ++inHollow;
            EXPECT_EQ(ShellPiecesHolding(p), 0) << p.x << " " << p.y << " " << p.z;
        }
    }
}

} // namespace
