// Physics queries and collider bounds: ray and sphere casts, box overlaps, layers and masks.
#include <functional>

#include "PhysicsTestSupport.h"

using namespace host;
using physics_test::ExpectNear;

namespace {

// Builds small scenes with the fixture's helpers and checks what the physics world answers about
// them: rays, sphere casts, box overlaps with and without a cache, and the bounds of collider
// shapes. A test places bodies, asks the world with a layer mask, and compares the filled hit or
// buffer with numbers worked out from positions and sizes. Layer and shape changes are queried
// straight away, while static colliders moved or turned through their transform are queried after
// a step. The cached overlap test runs whole frames instead, with the uncached query as its
// reference.
class PhysicsQueryTest : public physics_test::PhysicsFixture {};

TEST_F(PhysicsQueryTest, RaycastReportsTheFirstHitWithPointNormalAndDistance) {
    StaticBox({0, 0, 5}, Vector3(1));
    GameObject& far = StaticBox({0, 0, 9}, Vector3(1));
    RaycastHit hit;
    // The direction has length 2, yet the distance expected is 4.5, the near face at 5 - 0.5.
    // Distance therefore counts world units, not multiples of the direction vector.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, 100, LayerMask::All(), hit));
    EXPECT_NE(hit.collider, far.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ExpectNear(hit.point, {0, 0, 4.5f}, 1e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr) << "static";
    // The near face lies at 4.5, so a reach of 4 ends half a unit short of it.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4, LayerMask::All(), hit)) << "out of reach";
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, LayerMask::All(), hit));
}

TEST_F(PhysicsQueryTest, SphereCastHitsTriggersAndReturnsTheFirstHit) {
    GameObject& trigger = StaticBox({0, 0, 3}, Vector3(1), 4);
    trigger.GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject& wall = StaticBox({0, 0, 6}, Vector3(1), 0);
    GameObject& behind = StaticBox({0, 0, 9}, Vector3(1), 0);
    (void)behind;
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 100, LayerMask::All(), hit));
    EXPECT_EQ(hit.collider, trigger.GetComponent<Collider>());
    // Distance is how far the sphere's centre travels until the surfaces touch, 3 - 0.5 - 0.3 =
    // 2.2, while the hit point lies on the box's face at z = 2.5.
    EXPECT_NEAR(hit.distance, 3 - 0.5f - 0.3f, 0.02f);
    EXPECT_NEAR(hit.point.z, 2.5f, 0.02f);

    // A mask without the trigger's layer finds the wall behind it.
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 100, LayerMask::Of(0), hit));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 6 - 0.5f - 0.3f, 0.02f);

    // The sphere's radius counts: a ray beside the box misses, the sphere grazes it.
    EXPECT_FALSE(world.Raycast({0.7f, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(4), hit));
    // The box ends at x = 0.5. A ray at 0.7 passes 0.2 beside it, but a sphere of radius 0.3
    // reaches in to x = 0.4.
    EXPECT_TRUE(world.SphereCast({0.7f, 0, 0}, 0.3f, {0, 0, 1}, 100, LayerMask::Of(4), hit));
}

TEST_F(PhysicsQueryTest, QueriesFindBodiesByTheLayerOfTheirColliders) {
    ZeroGravity();
    Rigidbody& coin = Coin({0, 0, 0});
    coin.gameObject().SetLayer(3);
    RaycastHit hit;
    EXPECT_TRUE(world.SphereCast({0, 5, 0}, 0.3f, {0, -1, 0}, 10, LayerMask::Of(3), hit));
    EXPECT_EQ(hit.rigidbody(), &coin);
    // Two layers joined in one mask must still leave out layer 3, where the coin is.
    EXPECT_FALSE(world.SphereCast({0, 5, 0}, 0.3f, {0, -1, 0}, 10, LayerMask::Of(0) | LayerMask::Of(6), hit));
}

TEST_F(PhysicsQueryTest, ALayerChangeMovesTheCollisionGroupAtOnce) {
    GameObject& wall = StaticBox({0, 0, 5}, Vector3(1), 3);
    ZeroGravity();
    // At x = 4 the coin is clear of the ray along z, and the wall is clear of the overlap box
    // around the coin. Both share layer 3, so this distance is what lets the ray test the wall
    // alone and the overlap count the coin alone.
    Rigidbody& coin = Coin({4, 0, 0});
    coin.gameObject().SetLayer(3);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(3), hit));
    Collider* buffer[4];
    ASSERT_EQ(world.OverlapBox({4, 0, 0}, Vector3(1), LayerMask::Of(3), buffer, 4), 1);

    // A static collider and a rigidbody both change layer, so both kinds are covered. Afterwards
    // the old layer must find neither and the new layers must find them.
    wall.SetLayer(6);
    coin.gameObject().SetLayer(0);
    // No step in between.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(3), hit));
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(6), hit));
    EXPECT_EQ(world.OverlapBox({4, 0, 0}, Vector3(1), LayerMask::Of(3), buffer, 4), 0);
    EXPECT_EQ(world.OverlapBox({4, 0, 0}, Vector3(1), LayerMask::Of(0), buffer, 4), 1);
}

TEST_F(PhysicsQueryTest, MasksBuiltFromLayerNamesSelectLayers) {
    // The object's layer number and the query's mask both come from the same name, so the test
    // does not depend on which number the name has.
    StaticBox({0, 0, 5}, Vector3(1), LayerMask::NameToLayer("Water"));
    RaycastHit hit;
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Water"}), hit));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Default", "UI"}), hit));
}

TEST_F(PhysicsQueryTest, BoxOverlapFillsTheCallersBufferUpToItsCapacity) {
    ZeroGravity();
    std::vector<Collider*> expected;
    // The coins stand at x = -1, -0.5, 0, 0.5 and 1, all within the query's half extent of 2. With
    // the trigger that makes the six expected colliders.
    for (int i = 0; i < 5; ++i)
        expected.push_back(
            Coin({-1 + 0.5f * static_cast<float>(i), 0, 0}).gameObject().GetComponent<Collider>());
    GameObject& trigger = StaticBox({0, 0, 0.5f}, Vector3(0.2f));
    trigger.GetComponent<BoxCollider>()->SetTrigger(true);
    expected.push_back(trigger.GetComponent<Collider>());
    StaticBox({0, 0, 5}, Vector3(1)); // outside

    Collider* buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), nullptr);
    int n = world.OverlapBox({0, 0, 0}, {2, 1, 1}, LayerMask::All(), buffer, 10);
    ASSERT_EQ(n, 6);
    std::vector<Collider*> found(buffer, buffer + n);
    // This test does not fix an order for the results, so both lists are sorted by pointer before
    // comparing. A collider reported twice would still show as a difference.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "each collider once";

    // Clearing the buffer again matters: the previous query left six pointers in it, and the null
    // check on buffer[3] would fail on those leftovers.
    std::fill(std::begin(buffer), std::end(buffer), nullptr);
    // With six matches and room for three, the result is the number written, not the number found.
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {2, 1, 1}, LayerMask::All(), buffer, 3), 3);
    EXPECT_NE(buffer[2], nullptr);
    EXPECT_EQ(buffer[3], nullptr) << "nothing written past the capacity";
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {2, 1, 1}, LayerMask::Of(7), buffer, 10), 0);
}

// The tray's query: the same box every frame, with a cache. Whatever happens to the coins under it,
// every answer is the one the full test gives at that moment, the same colliders in the same order;
// while they all sleep untouched, the exact test is skipped.
TEST_F(PhysicsQueryTest, ACachedBoxOverlapAlwaysAnswersWhatTheFullTestAnswers) {
    constexpr int kCoinLayer = 3;
    const Vector3 boxCenter(0, 0.5f, 0), boxHalf(1.2f, 0.5f, 1.2f);
    const LayerMask mask = LayerMask::Of(kCoinLayer);
    Floor();
    std::vector<Rigidbody*> coins;
    for (int i = 0; i < 10; ++i) {
        // Two rows of five, at x from -1 to 0, with heights rising from 0.2 to 1.55 and tilts from
        // 0 to 90 degrees, so the coins fall into an uneven pile rather than lie flat.
        const float x = -1.0f + 0.25f * static_cast<float>(i % 5), z = i < 5 ? -0.4f : 0.5f;
        Rigidbody& coin =
            Coin({x, 0.2f + 0.15f * static_cast<float>(i), z}, AngleAxisDegrees(10.0f * i, {1, 0, 0}));
        coin.gameObject().SetLayer(kCoinLayer);
        coins.push_back(&coin);
    }
    Rigidbody& outside = Coin({3, 0.1f, 0});
    outside.gameObject().SetLayer(kCoinLayer);
    // This coin and the one before it carry the queried layer, so it is their position and not the
    // mask that keeps them out until a disturbance brings them in.
    Rigidbody& slider = Coin({-4, 0.05f, 0});
    slider.gameObject().SetLayer(kCoinLayer);
    // Flat on the floor over the box's corner: a disc whose square bounds reach further than it does.
    const Vector3 corner(boxHalf.x, 0.05f, boxHalf.z);
    Rigidbody& atCorner = Coin(corner + Vector3(0.2f, 0, 0.2f));
    atCorner.gameObject().SetLayer(kCoinLayer);

    // One cache serves the whole test, with the same box and mask throughout. An answer left stale
    // by one disturbance would therefore show up in the frames that follow.
    OverlapCache cache;
    int frames = 0;
    // One frame, and the cached answer against the full one.
    auto frame = [&] {
        rt.RunFrame();
        ++frames;
        Collider* cached[100];
        Collider* full[100];
        // Both queries run after the same frame with nothing between them, so they see the same
        // world. The test makes 14 coins at most, so a capacity of 100 never cuts an answer short,
        // and the unsorted comparison checks the order too.
        const int n = world.OverlapBox(boxCenter, boxHalf, mask, cached, 100, cache);
        const int m = world.OverlapBox(boxCenter, boxHalf, mask, full, 100);
        ASSERT_EQ(std::vector<Collider*>(cached, cached + n), std::vector<Collider*>(full, full + m))
            << "frame " << frames;
    };
    // Until the pile sleeps again; a kinematic coin keeps awake what it touches.
    auto settle = [&](bool sleeps) {
        // Runs at least 30 frames, so a change that wakes nothing is still compared for a while,
        // and at most 1200, so a pile that stays awake cannot loop forever.
        for (int i = 0; i < 60 * 20 && (i < 30 || world.awakeBodyCount() > 0); ++i)
            frame();
        if (!sleeps) return;
        ASSERT_EQ(world.awakeBodyCount(), 0) << "the pile sleeps again";
        // One more frame before the counter is read, so that any exact test still due after
        // falling asleep is not counted against the quiet frames.
        frame();
        const std::uint64_t before = cache.exactTests();
        for (int i = 0; i < 30; ++i)
            frame();
        EXPECT_EQ(cache.exactTests(), before) << "asleep and untouched: no exact test";
    };
    // The pile must be asleep before the first disturbance, since most of them act on a sleeping
    // coin.
    settle(true);

    struct Disturbance {
        const char* what;
        std::function<void()> act;
        // Set to false where bodies may stay awake; settle then skips the sleep and counter checks
        // but still compares the answers frame by frame.
        bool pileSleeps = true;
    };
    // The entries run in order on one scene and are not undone. Coin 3 is gone after its entry, so
    // later entries must not use its pointer, and the last entry frees the coin that the one
    // before made kinematic, so the pile can sleep again.
    const Disturbance disturbances[] = {
        {"a sleeping coin moved out of the box by its transform",
         [&] {
             coins[0]->transform().SetPosition({2.5f, 0.1f, -1});
         }},
        {"a sleeping coin moved to a layer the query does not look at",
         [&] { coins[1]->gameObject().SetLayer(0); }},
        {"a sleeping coin switched off", [&] { coins[2]->gameObject().SetActive(false); }},
        {"a sleeping coin destroyed", [&] { host::DestroyImmediate(coins[3]->gameObject()); }},
        {"a coin dropped in from above",
         [&] {
             // Starts at y = 1.5, above the box's top at 1, and so enters the box by falling
             // during later frames.
             Coin({0.2f, 1.5f, 0.1f}).gameObject().SetLayer(kCoinLayer);
         }},
        {"a sleeping coin grown",
         [&] { coins[4]->gameObject().GetComponent<CylinderCollider>()->SetRadius(0.7f); }},
        {"a sleeping coin moved off the box's corner, its bounds still in the box",
         [&] { atCorner.transform().SetPosition(corner + Vector3(0.38f, 0, 0.38f)); }},
        {"a sleeping coin pushed",
         [&] {
             coins[6]->SetVelocity({0.5f, 0, 0.5f});
         }},
        {"a coin from outside put into the box by script",
         [&] {
             outside.SetPosition({0.6f, 0.4f, 0.6f});
         }},
        {"a coin from outside sliding in while those in the box sleep",
         [&] {
             // The box's near side is at x = -1.2, 2.8 away, so the coin arrives under its own
             // motion some frames after the push.
             slider.SetVelocity({8, 0, 0});
         }},
        {"a sleeping coin made kinematic where it lies", [&] { coins[5]->SetKinematic(true); }, false},
        {"the kinematic coin let go again", [&] { coins[5]->SetKinematic(false); }},
    };
    for (const Disturbance& d : disturbances) {
        // Adds the disturbance's description to failures reported inside the lambdas, which
        // otherwise give just a frame number.
        SCOPED_TRACE(d.what);
        d.act();
        frame();
        settle(d.pileSleeps);
    }
}

TEST_F(PhysicsQueryTest, BoxOverlapTestsShapesNotJustBounds) {
    // A cube turned by 45 degrees whose bounds reach into the box while the cube itself does not.
    GameObject& cube = StaticBox({1.2f, 0, 1.2f}, Vector3(1));
    // Turned, the cube's half width along x and z grows from 0.5 to about 0.71, so its bounds
    // start near 0.49, inside the box's edge at 0.6.
    cube.transform().SetRotation(AngleAxisDegrees(45, {0, 1, 0}));
    Steps(1);
    Bounds b = cube.GetComponent<Collider>()->bounds();
    // Bounds takes a full size of 1.2 where OverlapBox takes half extents of 0.6; both describe
    // the same box.
    EXPECT_TRUE(b.Intersects(Bounds({0, 0, 0}, Vector3(1.2f))));
    Collider* buffer[2];
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, Vector3(0.6f), LayerMask::All(), buffer, 2), 0);
    // Along the diagonal the cube's face is about 1.70 - 0.5 = 1.20 from the origin. The first
    // box's corner reaches 0.85, the shifted one's 1.27, so just the second touches it.
    EXPECT_EQ(world.OverlapBox({0.3f, 0, 0.3f}, Vector3(0.6f), LayerMask::All(), buffer, 2), 1);
}

TEST_F(PhysicsQueryTest, BoundsAreTheWorldBoxOfTheShape) {
    GameObject& o = scene.CreateObject("box");
    o.transform().SetPosition({1, 2, 3});
    o.transform().SetLocalScale({2, 1, 1});
    auto& box = o.AddComponent<BoxCollider>(Vector3(1, 2, 3), Vector3(0.5f, 0, 0));
    Bounds b = box.bounds();
    // The collider's offset is scaled with the object: 1 + 0.5 * 2 = 2. Its size along x becomes 1
    // * 2 = 2.
    ExpectNear(b.center, {2, 2, 3}, 1e-5f);
    ExpectNear(b.size(), {2, 2, 3}, 1e-5f);

    o.transform().SetRotation(AngleAxisDegrees(90, {0, 1, 0}));
    b = box.bounds();
    // The quarter turn carries the scaled offset from +x to -z, giving z = 3 - 1 = 2, and swaps
    // the sizes along x and z.
    ExpectNear(b.center, {1, 2, 2}, 1e-5f);
    ExpectNear(b.size(), {3, 2, 2}, 1e-5f);

    GameObject& c = scene.CreateObject("coin");
    c.transform().SetRotation(AngleAxisDegrees(90, {1, 0, 0}));
    auto& cylinder = c.AddComponent<CylinderCollider>(0.5f, 0.1f);
    // The cylinder's own axis is y, which the turn lays along z. The second argument is the full
    // height, hence 0.1 and not 0.2.
    ExpectNear(cylinder.bounds().size(), {1, 1, 0.1f}, 1e-5f);

    auto& hull = scene.CreateObject("hull").AddComponent<ConvexHullCollider>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    ExpectNear(hull.bounds().min(), {0, 0, 0}, 1e-6f);
    ExpectNear(hull.bounds().max(), {1, 2, 3}, 1e-6f);
}

TEST_F(PhysicsQueryTest, ClosestPointOfBoundsIsThePointItselfInside) {
    Bounds b = StaticBox({0, 0, 0}, {4, 2, 2}).GetComponent<BoxCollider>()->bounds();
    ExpectNear(b.ClosestPoint({1, 0.5f, -0.5f}), {1, 0.5f, -0.5f}, 0);
    // Each axis is clamped by itself to the box's range of ±2, ±1, ±1: 5 becomes 2, 0.5 stays, 3
    // becomes 1. Clamping returns exact values, hence the zero tolerance.
    ExpectNear(b.ClosestPoint({5, 0.5f, 3}), {2, 0.5f, 1}, 0);
    ExpectNear(b.ClosestPoint({-9, -9, 0}), {-2, -1, 0}, 0);
    // A corner point counts as inside, so the limits are inclusive.
    EXPECT_TRUE(b.Contains({2, 1, 1}));
    EXPECT_FALSE(b.Contains({2.01f, 0, 0}));
}

TEST_F(PhysicsQueryTest, ChangingAShapeRebuildsItInTheWorld) {
    GameObject& o = StaticBox({0, 0, 0}, Vector3(1));
    auto* box = o.GetComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({1.5f, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    // Widening to 4 moves the side from x = 0.5 to 2, past the ray at 1.5. The query follows
    // without a step.
    box->SetSize({4, 1, 1});
    EXPECT_TRUE(world.Raycast({1.5f, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    // The box now covers z from 2.5 to 3.5, so the ray at z = 0 misses and the one at z = 3 hits.
    box->SetCenter({0, 0, 3});
    EXPECT_FALSE(world.Raycast({1.5f, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_TRUE(world.Raycast({1.5f, 5, 3}, {0, -1, 0}, 10, LayerMask::All(), hit));
}

TEST_F(PhysicsQueryTest, AMovedStaticColliderIsFoundWhereItWasMovedAfterTheNextStep) {
    GameObject& o = StaticBox({0, 0, 0}, Vector3(1));
    o.transform().SetPosition({5, 0, 0});
    // The step comes before the queries because the move was made on the transform; the rays then
    // check that the old place is empty and the new one filled.
    Steps(1);
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_TRUE(world.Raycast({5, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
}

} // namespace
