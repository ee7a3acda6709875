// The coin contact test against Bullet's own convex test: over a table of poses and random ones,
// the two give the same contact (distance, normal, point) or both none; for the bank's pieces
// (hulls), the very same contacts, step after step.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "host/physics/BulletSupport.h"
#include "host/physics/CoinContacts.h"

namespace {

using host::bullet::FaceContacts;

struct Contact {
    btVector3 normalOnB;
    btVector3 pointOnB;
    btScalar distance;
};

// One pair of bodies as a world meets it step after step: the same algorithm and manifold throughout.
class PairRun {
public:
    PairRun(btCollisionDispatcher& dispatcher, const btCollisionShape& shapeA, const btCollisionShape& shapeB)
        : dispatcher_(dispatcher) {
        a_.setCollisionShape(const_cast<btCollisionShape*>(&shapeA));
        b_.setCollisionShape(const_cast<btCollisionShape*>(&shapeB));
        btCollisionObjectWrapper wrapA(nullptr, &shapeA, &a_, a_.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wrapB(nullptr, &shapeB, &b_, b_.getWorldTransform(), -1, -1);
        algorithm_ = dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    ~PairRun() {
        algorithm_->~btCollisionAlgorithm();
        dispatcher_.freeCollisionAlgorithm(algorithm_);
    }
    PairRun(const PairRun&) = delete;
    PairRun& operator=(const PairRun&) = delete;

    // Every contact the pair's manifold holds after one step at these poses, seen from a to b.
    std::vector<Contact> Step(const btTransform& poseA, const btTransform& poseB) {
        a_.setWorldTransform(poseA);
        b_.setWorldTransform(poseB);
        btCollisionObjectWrapper wrapA(nullptr, a_.getCollisionShape(), &a_, poseA, -1, -1);
        btCollisionObjectWrapper wrapB(nullptr, b_.getCollisionShape(), &b_, poseB, -1, -1);
        btManifoldResult result(&wrapA, &wrapB);
        btDispatcherInfo info;
        algorithm_->processCollision(&wrapA, &wrapB, info, &result);
        btManifoldArray manifolds;
        algorithm_->getAllContactManifolds(manifolds);
        std::vector<Contact> contacts;
        for (int m = 0; m < manifolds.size(); ++m) {
            const btPersistentManifold& manifold = *manifolds[m];
            bool swapped = manifold.getBody0() != &a_;
            for (int i = 0; i < manifold.getNumContacts(); ++i) {
                const btManifoldPoint& p = manifold.getContactPoint(i);
                Contact c{p.m_normalWorldOnB, p.getPositionWorldOnB(), p.getDistance()};
                if (swapped) c = {-c.normalOnB, p.getPositionWorldOnA(), c.distance};
                contacts.push_back(c);
            }
        }
        return contacts;
    }

private:
    btCollisionDispatcher& dispatcher_;
    btCollisionObject a_, b_;
    btCollisionAlgorithm* algorithm_ = nullptr;
};

// A dispatcher with Bullet's default algorithms, or with the coin contact test registered.
struct Narrowphase {
    explicit Narrowphase(bool coinContacts) {
        if (coinContacts) host::bullet::RegisterCoinContacts(dispatcher);
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};

    // The deepest contact one step of the pair's algorithm keeps, if any.
    std::optional<Contact> Run(const btCollisionShape& shapeA, const btTransform& poseA,
                               const btCollisionShape& shapeB, const btTransform& poseB) {
        std::optional<Contact> found;
        for (const Contact& c : PairRun(dispatcher, shapeA, shapeB).Step(poseA, poseB))
            if (!found || c.distance < found->distance) found = c;
        return found;
    }
};

// A coin of the game's proportions, a box of the arena's.
std::unique_ptr<btCollisionShape> Coin(float radius = 0.45f) {
    return host::bullet::MakeCylinderShape(radius, 0.08f, host::Vector3(1));
}
std::unique_ptr<btCollisionShape> Box(host::Vector3 size) {
    return host::bullet::MakeBoxShape(size, host::Vector3(1));
}

btTransform Pose(btVector3 position, btVector3 axis = {1, 0, 0}, float degrees = 0) {
    return btTransform(btQuaternion(axis.normalized(), btRadians(degrees)), position);
}

// Bullet's GJK and EPA stop within about a thousandth of the coin's size. Where the shapes touch along
// a patch (faces parallel, or a coin's side lying along a face) the point is anywhere on it, so only
// its height along the normal is compared; near such poses GJK settles less tightly along the patch.
// A closed-form contact is exact: its points are checked as witnesses as well.
constexpr float kDistanceTolerance = 2e-3f;
constexpr float kNormalTolerance = 0.02f;
constexpr float kPointTolerance = 0.01f;
constexpr float kPointAlongTolerance = 0.03f;

// Where a shape reaches furthest along a world direction, margin included.
btScalar Reach(const btCollisionShape& shape, const btTransform& pose, const btVector3& direction) {
    const auto& convex = static_cast<const btConvexShape&>(shape);
    btVector3 local = convex.localGetSupportingVertex(direction * pose.getBasis());
    return direction.dot(pose * local);
}

// A contact is a pair of witnesses: its point on b is b's furthest point along the normal, and the
// point `distance` out along the normal from it is a's furthest point back along it.
void ExpectWitnesses(const Contact& c, const btCollisionShape& a, const btTransform& poseA,
                     const btCollisionShape& b, const btTransform& poseB) {
    const btVector3& n = c.normalOnB;
    EXPECT_NEAR(n.dot(c.pointOnB), Reach(b, poseB, n), kDistanceTolerance) << "on b's surface";
    btVector3 onA = c.pointOnB + n * c.distance;
    EXPECT_NEAR(-n.dot(onA), Reach(a, poseA, -n), kDistanceTolerance) << "on a's surface";
}

void ExpectSameContact(const std::optional<Contact>& ours, const std::optional<Contact>& bullets, bool patch,
                       const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(ours.has_value(), bullets.has_value())
        << (bullets ? "Bullet's distance " + std::to_string(bullets->distance)
                    : "our distance " + std::to_string(ours->distance));
    if (!ours) return;
    EXPECT_NEAR(ours->distance, bullets->distance, kDistanceTolerance);
    EXPECT_LT((ours->normalOnB - bullets->normalOnB).length(), kNormalTolerance)
        << "ours (" << ours->normalOnB.x() << ", " << ours->normalOnB.y() << ", " << ours->normalOnB.z()
        << ") Bullet's (" << bullets->normalOnB.x() << ", " << bullets->normalOnB.y() << ", "
        << bullets->normalOnB.z() << ")";
    btVector3 apart = ours->pointOnB - bullets->pointOnB;
    btVector3 across = bullets->normalOnB * bullets->normalOnB.dot(apart);
    EXPECT_LT(across.length(), kPointTolerance);
    if (!patch) {
        EXPECT_LT((apart - across).length(), kPointAlongTolerance);
    }
}

struct PoseCase {
    const char* name;
    btTransform a; // the coin
    btTransform b;
    bool patch = false; // touching along a segment or an area
};

class CoinContactTest : public ::testing::Test {
protected:
    Narrowphase ours{true};
    Narrowphase bullets{false};
    int closedForms = 0; // comparisons the closed form answered

    // Were the closed form to refuse every pose, the comparisons would only compare Bullet with itself.
    void TearDown() override { EXPECT_GT(closedForms, 0) << "no pose reached the closed form"; }

    void Compare(const btCollisionShape& a, const btCollisionShape& b, const PoseCase& c) {
        // The dispatcher meets a pair in either order.
        for (bool swap : {false, true}) {
            const btCollisionShape& first = swap ? b : a;
            const btCollisionShape& second = swap ? a : b;
            const btTransform& firstPose = swap ? c.b : c.a;
            const btTransform& secondPose = swap ? c.a : c.b;
            std::string label = std::string(c.name) + (swap ? " (b, a)" : " (a, b)");
            std::optional<Contact> mine = ours.Run(first, firstPose, second, secondPose);
            ExpectSameContact(mine, bullets.Run(first, firstPose, second, secondPose), c.patch, label);
            FaceContacts closedForm;
            if (mine && host::bullet::FaceContact(static_cast<const btConvexShape&>(first), firstPose,
                                                  static_cast<const btConvexShape&>(second), secondPose,
                                                  closedForm)) {
                SCOPED_TRACE(label);
                ++closedForms;
                ExpectWitnesses(*mine, first, firstPose, second, secondPose);
            }
        }
    }
};

TEST_F(CoinContactTest, ACoinAgainstABoxTouchesAsBulletsOwnTestSays) {
    auto coin = Coin();
    auto table = Box({6, 1, 6});   // top face at y = 0.5
    auto wall = Box({0.2f, 2, 4}); // a thin wall, its faces at x = +-0.1
    const PoseCase tableCases[] = {
        {"flat, apart", Pose({0.3f, 0.545f, 0.2f}), Pose({0, 0, 0}), true},
        {"flat, resting", Pose({0.3f, 0.539f, 0.2f}), Pose({0, 0, 0}), true},
        {"flat, sunk", Pose({0.3f, 0.525f, 0.2f}), Pose({0, 0, 0}), true},
        {"tilted on its rim, apart", Pose({0, 0.7f, 0}, {1, 0, 0.3f}, 25), Pose({0, 0, 0})},
        {"tilted on its rim, sunk", Pose({0, 0.68f, 0}, {1, 0, 0.3f}, 25), Pose({0, 0, 0})},
        {"standing on its rim, sunk", Pose({1, 0.94f, -1}, {1, 0, 0}, 90), Pose({0, 0, 0}), true},
        {"slightly tilted", Pose({-2, 0.56f, 2}, {0, 0, 1}, 2), Pose({0, 0, 0})},
        {"upside down", Pose({0, 0.535f, 0}, {1, 0, 0}, 180), Pose({0, 0, 0}), true},
        {"over the table's edge", Pose({3.1f, 0.535f, 0}, {0, 0, 1}, 3), Pose({0, 0, 0})},
        {"rim over the table's edge, sunk", Pose({3.35f, 0.6f, 0}, {0, 0, 1}, 20), Pose({0, 0, 0})},
        {"against the table's side", Pose({3.43f, 0, 0}, {0, 0, 1}, 90), Pose({0, 0, 0}), true},
        {"on the table's corner", Pose({3.2f, 0.55f, 3.2f}, {1, 0, -1}, 10), Pose({0, 0, 0})},
        {"far above", Pose({0, 2, 0}), Pose({0, 0, 0})},
        {"below, deep inside", Pose({0, 0.2f, 0}, {1, 0, 0}, 30), Pose({0, 0, 0})},
        {"on a tilted table", Pose({0, 0.6f, 0}, {1, 0, 0}, 12), Pose({0, 0, 0}, {1, 0, 0}, 10)},
    };
    for (const PoseCase& c : tableCases)
        Compare(*coin, *table, c);
    const PoseCase wallCases[] = {
        {"rim against the wall", Pose({0.54f, 0, 0}), Pose({0, 0, 0}), true},
        {"rim into the wall", Pose({0.53f, 0.3f, 0.5f}, {0, 0, 1}, 15), Pose({0, 0, 0})},
        {"face against the wall", Pose({0.139f, 0.2f, 0}, {0, 0, 1}, 90), Pose({0, 0, 0}), true},
        {"rim on the wall's top edge", Pose({0.3f, 1.35f, 0}, {0, 0, 1}, 30), Pose({0, 0, 0})},
        {"face on the wall's top edge", Pose({0.2f, 1.04f, 0}, {0, 0, 1}, 3), Pose({0, 0, 0})},
        {"through the wall's end", Pose({0, 0.5f, 2.3f}, {1, 0, 0}, 90), Pose({0, 0, 0})},
    };
    for (const PoseCase& c : wallCases)
        Compare(*coin, *wall, c);
}

TEST_F(CoinContactTest, TwoCoinsTouchAsBulletsOwnTestSays) {
    auto coin = Coin();
    auto small = Coin(0.35f);
    const PoseCase cases[] = {
        {"stacked, apart", Pose({0.1f, 0.09f, 0}), Pose({0, 0, 0}), true},
        {"stacked, resting", Pose({0.1f, 0.079f, 0.2f}), Pose({0, 0, 0}), true},
        {"stacked, sunk", Pose({0.1f, 0.07f, 0.2f}), Pose({0, 0, 0}), true},
        {"stacked, overhanging", Pose({0.8f, 0.075f, 0}), Pose({0, 0, 0}), true},
        {"leaning on a face", Pose({0.2f, 0.25f, 0}, {0, 0, 1}, 30), Pose({0, 0, 0})},
        {"rim sunk just inside the other's edge", Pose({0.808f, 0.278f, 0}, {0, 0, 1}, 30), Pose({0, 0, 0})},
        {"leaning over the rim", Pose({0.6f, 0.09f, 0}, {0, 0, 1}, 8), Pose({0, 0, 0})},
        {"face on the other's rim", Pose({0.5f, 0.2f, 0}, {0, 0, 1}, -30), Pose({0, 0, 0})},
        {"side by side", Pose({0.905f, 0, 0}), Pose({0, 0, 0})},
        {"side by side, pressed", Pose({0.895f, 0, 0.05f}), Pose({0, 0, 0})},
        {"rim against rim, crossed", Pose({0.6f, 0.6f, 0}, {1, 0, 0}, 90), Pose({0, 0, 0}, {0, 0, 1}, 90)},
        {"rim into face, standing", Pose({0, 0.48f, 0.1f}, {1, 0, 0}, 90), Pose({0, 0, 0}), true},
        {"edge against edge, tilted both", Pose({0.85f, 0.1f, 0}, {0, 0, 1}, 40),
         Pose({0, 0, 0}, {0, 0, 1}, -40)},
        {"face to face, upright", Pose({0, 0, 0.085f}, {1, 0, 0}, 90), Pose({0.3f, 0, 0}, {1, 0, 0}, 90),
         true},
        {"far apart", Pose({3, 0, 0}), Pose({0, 0, 0})},
        {"deep inside each other", Pose({0.05f, 0.01f, 0}, {1, 1, 0}, 45), Pose({0, 0, 0})},
    };
    for (const PoseCase& c : cases) {
        Compare(*coin, *coin, c);
        Compare(*small, *coin, c);
    }
}

// Random poses about contact: a coin turned any way around another coin or a box's corner region,
// at distances from deep overlap to just out of reach.
TEST_F(CoinContactTest, RandomPosesTouchAsBulletsOwnTestSays) {
    auto coin = Coin();
    auto box = Box({2, 0.6f, 1.4f});
    std::mt19937 random(20261224);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto direction = [&] {
        btVector3 v;
        do
            v = btVector3(unit(random), unit(random), unit(random));
        while (v.length2() < 0.01f || v.length2() > 1);
        return v.normalized();
    };
    auto turn = [&] { return btQuaternion(direction(), btScalar(3.14159265) * unit(random)); };
    for (int i = 0; i < 400; ++i) {
        btTransform b(turn(), btVector3(0, 0, 0));
        bool againstBox = i % 2 == 1;
        // Somewhere over the other shape's surface: out along a direction to about its outline.
        btVector3 out = direction();
        float reach =
            againstBox ? 0.5f + 0.8f * std::abs(unit(random)) : 0.1f + 0.85f * std::abs(unit(random));
        btTransform a(turn(), out * reach);
        std::string label = "random pose " + std::to_string(i);
        if (againstBox)
            Compare(*coin, *box, {label.c_str(), a, b});
        else
            Compare(*coin, *coin, {label.c_str(), a, b});
    }
}

// The closed form answers the poses it is made for, a coin over a face, and refuses the others.
TEST(CoinFaceContact, ACoinOverAFaceIsAnsweredInClosedForm) {
    auto coin = Coin();
    auto table = Box({6, 1, 6});
    FaceContacts contact;
    const auto* coinShape = static_cast<const btConvexShape*>(coin.get());
    const auto* tableShape = static_cast<const btConvexShape*>(table.get());
    ASSERT_TRUE(host::bullet::FaceContact(*coinShape, Pose({0, 0.53f, 0}, {1, 0, 0}, 5), *tableShape,
                                          Pose({0, 0, 0}), contact));
    EXPECT_LT(contact.deepest.distance, 0);
    EXPECT_NEAR(contact.deepest.normalOnB.y(), 1, 1e-6f);
    ASSERT_TRUE(host::bullet::FaceContact(*coinShape, Pose({0.2f, 0.2f, 0}, {0, 0, 1}, 10), *coinShape,
                                          Pose({0, 0, 0}), contact));
    EXPECT_GT(contact.deepest.distance, 0);
    // Rim against rim has no face to settle it.
    EXPECT_FALSE(host::bullet::FaceContact(*coinShape, Pose({0.6f, 0.6f, 0}, {1, 0, 0}, 90), *coinShape,
                                           Pose({0, 0, 0}, {0, 0, 1}, 90), contact));
}

// The bank's pieces are hulls of a few corners: a thin plate of shell, its origin at one corner of
// its underside, and a chunk whose origin lies off its middle.
std::unique_ptr<btCollisionShape> Plate() {
    const host::Vector3 corners[] = {{0, 0, 0},
                                     {0.8f, 0, 0},
                                     {0, 0, 0.6f},
                                     {0.8f, 0, 0.6f},
                                     {0.05f, 0.08f, 0.05f},
                                     {0.75f, 0.08f, 0.05f},
                                     {0.05f, 0.08f, 0.55f},
                                     {0.75f, 0.08f, 0.55f},
                                     {0.4f, 0.12f, 0.3f}};
    return host::bullet::MakeConvexHullShape(corners, 9, host::Vector3(1));
}
std::unique_ptr<btCollisionShape> Chunk() {
    const host::Vector3 corners[] = {
        {-0.1f, 0, 0}, {0.4f, 0, 0.1f}, {0, 0.4f, 0}, {0.1f, 0.1f, 0.45f}, {0.3f, 0.3f, 0.3f}};
    return host::bullet::MakeConvexHullShape(corners, 5, host::Vector3(1));
}
// A hull stretched by Bullet's local scaling rather than in its points.
std::unique_ptr<btCollisionShape> StretchedChunk() {
    auto hull = std::make_unique<btConvexHullShape>();
    for (btVector3 p : {btVector3(-0.1f, 0, 0), btVector3(0.4f, 0, 0.1f), btVector3(0, 0.4f, 0),
                        btVector3(0.1f, 0.1f, 0.45f)})
        hull->addPoint(p, false);
    hull->setLocalScaling(btVector3(3, 1, 1)); // recomputes its bounds
    hull->setMargin(0.01f);
    return hull;
}

// What Bullet's own test finds for a pose: each table row says, so that the rows cover what they
// are named for.
enum class Found { None, Apart, Overlap };

void ExpectFound(const std::vector<Contact>& bullets, Found found) {
    if (found == Found::None) {
        EXPECT_TRUE(bullets.empty());
        return;
    }
    ASSERT_FALSE(bullets.empty());
    EXPECT_EQ(bullets.front().distance > 0, found == Found::Apart) << bullets.front().distance;
}

// A pair with a hull in it runs Bullet's own GJK unless it is ruled out, so the contacts are the
// very same numbers, not merely close ones.
void ExpectSameContacts(const std::vector<Contact>& ours, const std::vector<Contact>& bullets) {
    ASSERT_EQ(ours.size(), bullets.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].distance, bullets[i].distance);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(ours[i].normalOnB[k], bullets[i].normalOnB[k]);
            EXPECT_EQ(ours[i].pointOnB[k], bullets[i].pointOnB[k]);
        }
    }
}

TEST(HullContact, APieceTouchesAsBulletsOwnTestSays) {
    auto plate = Plate();
    auto chunk = Chunk();
    auto stretched = StretchedChunk();
    auto table = Box({6, 1, 6}); // top face at y = 0.5
    auto coin = Coin();
    struct Case {
        const char* name;
        const btCollisionShape& a;
        btTransform poseA;
        const btCollisionShape& b;
        btTransform poseB;
        Found found;
    };
    const Case cases[] = {
        {"plate over the table, apart", *plate, Pose({0, 0.6f, 0}), *table, Pose({0, 0, 0}), Found::None},
        {"plate over the table, just in reach", *plate, Pose({0, 0.512f, 0}), *table, Pose({0, 0, 0}),
         Found::Apart},
        {"plate on the table", *plate, Pose({0, 0.5f, 0}), *table, Pose({0, 0, 0}), Found::Overlap},
        {"plate sunk into the table, tilted", *plate, Pose({0, 0.45f, 0}, {1, 0, 1}, 20), *table,
         Pose({0, 0, 0}), Found::Overlap},
        {"plate standing on its edge, apart", *plate, Pose({2, 0.53f, 1}, {0, 0, 1}, 90), *table,
         Pose({0, 0, 0}, {0, 1, 0}, 30), Found::None},
        {"plate on its edge, just in reach", *plate, Pose({0, 1.312f, 0}, {0, 0, 1}, -90), *table,
         Pose({0, 0, 0}), Found::Apart},
        {"chunk beside the table", *chunk, Pose({3.2f, 0.2f, 0}), *table, Pose({0, 0, 0}), Found::None},
        {"plates stacked, apart", *plate, Pose({0.3f, 0.2f, 0.1f}), *plate, Pose({0, 0, 0}), Found::None},
        {"plates stacked, just in reach", *plate, Pose({0.3f, 0.135f, 0.1f}), *plate, Pose({0, 0, 0}),
         Found::Apart},
        {"plates stacked, touching", *plate, Pose({0.3f, 0.12f, 0.1f}), *plate, Pose({0, 0, 0}),
         Found::Overlap},
        {"plates crossed through each other", *plate, Pose({0.2f, -0.1f, 0.2f}, {1, 0, 0}, -70), *plate,
         Pose({0, 0, 0}), Found::Overlap},
        {"plates side by side, edge to edge", *plate, Pose({0.86f, 0, 0}), *plate, Pose({0, 0, 0}),
         Found::None},
        {"plates side by side, in reach", *plate, Pose({0.815f, 0, 0}), *plate, Pose({0, 0, 0}),
         Found::Apart},
        {"chunk against a turned plate", *chunk, Pose({0.3f, 0.14f, 0.2f}, {0, 1, 0}, 45), *plate,
         Pose({0, 0, 0}, {1, 0, 0}, -10), Found::Overlap},
        {"chunk far from a plate", *chunk, Pose({1.5f, 0.3f, 0}), *plate, Pose({0, 0, 0}), Found::None},
        {"chunks corner to corner, turned", *chunk, Pose({0.3f, 0.28f, 0.22f}, {1, 1, 0}, 140), *chunk,
         Pose({0, 0, 0}), Found::Overlap},
        {"stretched chunk reaching past its points", *stretched, Pose({-1.25f, 0, 0}), *chunk,
         Pose({0, 0, 0}), Found::Overlap},
        {"coin on a plate", *coin, Pose({0.4f, 0.165f, 0.3f}), *plate, Pose({0, 0, 0}), Found::Overlap},
        {"coin above a plate", *coin, Pose({0.4f, 0.3f, 0.3f}), *plate, Pose({0, 0, 0}), Found::None},
        {"coin on its rim against a plate's side", *coin, Pose({1.25f, 0.1f, 0.3f}, {1, 0, 0}, 90), *plate,
         Pose({0, 0, 0}), Found::Apart},
        {"plate leaning on a coin", *plate, Pose({-0.5f, 0.1f, -0.3f}, {0, 0, 1}, -15), *coin,
         Pose({0, 0, 0}), Found::Overlap},
    };
    Narrowphase ours{true}, bullets{false};
    for (const Case& c : cases) {
        for (bool swap : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swap ? " (b, a)" : " (a, b)"));
            const btCollisionShape& first = swap ? c.b : c.a;
            const btCollisionShape& second = swap ? c.a : c.b;
            const btTransform& firstPose = swap ? c.poseB : c.poseA;
            const btTransform& secondPose = swap ? c.poseA : c.poseB;
            std::vector<Contact> expected =
                PairRun(bullets.dispatcher, first, second).Step(firstPose, secondPose);
            ExpectFound(expected, c.found);
            ExpectSameContacts(PairRun(ours.dispatcher, first, second).Step(firstPose, secondPose), expected);
        }
    }
}

// A pair remembers the axis its last GJK test ended on. One plate rests on the edge of another, side
// by side and overlapping lengthwise, then lifts off: the spheres and the line between the origins
// do not show them apart, the remembered contact normal does, and the stale contact must still drop
// as Bullet drops it. Back down and turned, the pair must find its new contact.
TEST(HullContact, APairRuledOutByItsLastAxisKeepsBulletsContacts) {
    auto plate = Plate();
    struct Step {
        btTransform pose;
        std::size_t contacts; // as Bullet's own test keeps them
    };
    const Step steps[] = {
        {Pose({0.7f, 0.095f, 0}), 1},                 // resting on the other's edge
        {Pose({0.7f, 0.2f, 0}), 0},                   // lifted off: only the remembered normal shows it
        {Pose({0.7f, 0.5f, 0}), 0},                   // higher: the line between the origins shows it
        {Pose({0.7f, 0.1f, 0}, {0, 1, 0}, 8), 1},     // back down, turned
        {Pose({0.7f, 0.3f, 0.05f}, {0, 1, 0}, 8), 0}, // lifted off again
    };
    Narrowphase ours{true}, bullets{false};
    PairRun mine(ours.dispatcher, *plate, *plate), theirs(bullets.dispatcher, *plate, *plate);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        std::vector<Contact> expected = theirs.Step(steps[i].pose, Pose({0, 0, 0}));
        EXPECT_EQ(expected.size(), steps[i].contacts);
        ExpectSameContacts(mine.Step(steps[i].pose, Pose({0, 0, 0})), expected);
    }
}

} // namespace
