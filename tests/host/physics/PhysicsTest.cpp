// The physics host: bodies falling and resting, kinematic moves, forces, continuous collision, and
// how bodies and colliders enter and leave the world.
#include <glm/gtc/constants.hpp>

#include <ostream>
#include <random>

#include "PhysicsTestSupport.h"

using namespace host;
using physics_test::ExpectNear;

namespace {

// Builds small scenes of boxes, coins, hulls and walls, lets the physics run and compares where
// the bodies end up with values worked out by hand. Helpers of the fixture create the bodies and
// advance time by seconds or by single steps, while some tests run whole frames themselves. A step
// lasts 0.02 s, and most expected speeds and distances follow from that number. Moves and forces
// given to a body act in the next step, so a test asks first, steps and then reads. Body counts
// and raycasts against the world show whether a collider is really in it.
class PhysicsTest : public physics_test::PhysicsFixture {};

TEST_F(PhysicsTest, ADroppedBoxLandsOnTheFloorAndComesToRest) {
    Floor();
    Rigidbody& box = Box({0, 3, 0});
    Seconds(3);
    // The box has sides of 1 and the floor's top is at y = 0, so at rest the centre is half a side
    // up.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(box.velocity()), 0.05f);
    // Being slow is not yet being asleep: a body must stay slow for a while first, hence the
    // second wait.
    Seconds(3);
    EXPECT_TRUE(box.IsSleeping());
    EXPECT_EQ(world.awakeBodyCount(), 0);
}

TEST_F(PhysicsTest, ADroppedCoinLandsFlat) {
    Floor();
    Rigidbody& coin = Coin({0, 1, 0}, AngleAxisDegrees(20, {1, 0, 0}));
    Seconds(4);
    EXPECT_NEAR(coin.transform().position().y, 0.04f, 0.01f);
    // The absolute value accepts either face, since a coin may land upside down. 0.99 allows a
    // tilt of about 8 degrees.
    EXPECT_GT(std::abs((coin.transform().rotation() * Vector3(0, 1, 0)).y), 0.99f) << "lies on a face";
}

TEST_F(PhysicsTest, APileOfCoinsComesToRestAndFallsAsleep) {
    Floor();
    // Four walls keep the pile together.
    StaticBox({2.5f, 1, 0}, {0.2f, 2, 5});
    StaticBox({-2.5f, 1, 0}, {0.2f, 2, 5});
    StaticBox({0, 1, 2.5f}, {5, 2, 0.2f});
    StaticBox({0, 1, -2.5f}, {5, 2, 0.2f});
    std::vector<Rigidbody*> coins;
    // Coins start on a grid of 6 by 6, each 0.15 higher than the one before. The grid repeats
    // after 36 coins, so coin 36 starts straight above coin 0, 5.4 higher. The tilts differ from
    // coin to coin (0, 37, 74, 21 degrees and so on), so the coins do not simply stack.
    for (int i = 0; i < 60; ++i) {
        float x = -1.5f + 0.6f * static_cast<float>(i % 6);
        float z = -1.5f + 0.6f * static_cast<float>((i / 6) % 6);
        float y = 0.5f + 0.15f * static_cast<float>(i);
        coins.push_back(&Coin({x, y, z}, AngleAxisDegrees(static_cast<float>(i * 37 % 90), {1, 0, 1})));
    }
    Seconds(12);
    for (Rigidbody* coin : coins) {
        EXPECT_LT(glm::length(coin->velocity()), 0.05f);
        EXPECT_GT(coin->transform().position().y, 0.0f);
        EXPECT_LT(coin->transform().position().y, 1.5f);
    }
    EXPECT_LE(world.awakeBodyCount(), 3) << "a pile at rest sleeps";
}

// A big pile (the game's table full of coins of every size) falls asleep too: before the sleeping
// speeds were raised, some coin of 400 was always a little above them, and the whole pile (one
// island) stayed awake and cost a full physics step every frame for ever.
TEST_F(PhysicsTest, APileOfFourHundredCoinsFallsAsleep) {
    Floor(12);
    // Half the inner width, half the inner depth and the height of the walls. Each wall is 3 thick
    // and its centre lies 1.5 outside, so the inner faces are exactly at x = 4.5 and z = 6.5 and
    // their negatives.
    const float w = 4.5f, d = 6.5f, h = 5;
    StaticBox({w + 1.5f, h / 2, 0}, {3, h, 2 * d + 6});
    StaticBox({-w - 1.5f, h / 2, 0}, {3, h, 2 * d + 6});
    StaticBox({0, h / 2, d + 1.5f}, {2 * w, h, 3});
    StaticBox({0, h / 2, -d - 1.5f}, {2 * w, h, 3});
    // The fixed seed makes every run of the same build drop the same pile, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 400; ++i) {
        // One draw sets both the radius and the last argument of Coin, so they grow together: 0
        // gives 0.35 and 0.05, 1 gives 0.6 and 0.2.
        const float size = unit(rng);
        // Integer division puts 70 coins in a layer: coins 0 to 69 start at y = 0.6, the last 50
        // at 3.1. The margin of 0.7 is wider than the largest radius, 0.6, so no coin starts
        // inside a wall.
        const Vector3 at((unit(rng) * 2 - 1) * (w - 0.7f), 0.6f + 0.5f * static_cast<float>(i / 70),
                         (unit(rng) * 2 - 1) * (d - 0.7f));
        Rigidbody& coin =
            Coin(at, AngleAxisDegrees(360 * unit(rng), {unit(rng) - 0.5f, 0.3f, unit(rng) - 0.5f}),
                 0.35f + 0.25f * size, 0.08f, 0.05f + 0.15f * size);
        coin.SetDrag(0.2f);
        coin.SetAngularDrag(0.8f);
    }
    int frames = 0;
    // Runs at least 60 frames, so that an early count of zero cannot end the loop, and at most
    // 2700 frames, which is 45 s. A pile that never sleeps therefore fails the check below instead
    // of hanging the test.
    while (frames < 60 * 45 && (frames < 60 || world.awakeBodyCount() > 0)) {
        rt.RunFrame();
        ++frames;
    }
    EXPECT_EQ(world.awakeBodyCount(), 0) << "after " << frames / 60 << " s";
}

TEST_F(PhysicsTest, TheRuntimeStepsThePhysicsAtTheClocksRate) {
    Rigidbody& box = Box({0, 10, 0});
    Seconds(1);
    EXPECT_EQ(world.stepCount(), 50u);
    // Free fall, with the step's semi-implicit integration.
    EXPECT_NEAR(box.velocity().y, -9.81f, 0.01f);
    // The speed is updated before the position, so the box falls a little further than the exact
    // formula says: 4.905 * (1 + 1/50), about 5.0 instead of 4.9. The tolerance of 0.15 covers
    // this difference of 0.1.
    EXPECT_NEAR(box.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
}

TEST_F(PhysicsTest, KinematicMoveReachesItsTargetInOneStepWithTheVelocityOfTheMove) {
    Rigidbody& coin = Coin({0, 1, 0});
    coin.SetKinematic(true);
    // Both calls only set a target for the next step. The step derives the velocity from the
    // distance to it: 0.2 in 0.02 s is 10 units/s.
    coin.MovePosition({0.2f, 1, 0});
    coin.MoveRotation(AngleAxisDegrees(9, {0, 1, 0}));
    Steps(1);
    ExpectNear(coin.position(), {0.2f, 1, 0}, 1e-5f);
    ExpectNear(coin.transform().position(), {0.2f, 1, 0}, 1e-5f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(coin.transform().rotation(), AngleAxisDegrees(9, {0, 1, 0}))), 0.99999f);
    ExpectNear(coin.velocity(), {10, 0, 0}, 1e-3f);
    // 9 degrees are 0.157 rad, and over one step that makes about 7.85 rad/s.
    ExpectNear(coin.angularVelocity(), {0, glm::radians(9.0f) / kStep, 0}, 1e-2f);

    // No move in a step: a kinematic body stands still.
    Steps(1);
    ExpectNear(coin.position(), {0.2f, 1, 0}, 1e-5f);
    ExpectNear(coin.velocity(), {0, 0, 0}, 1e-4f);
}

TEST_F(PhysicsTest, AKinematicBodyTurningDynamicKeepsTheVelocityOfItsLastMove) {
    Rigidbody& coin = Coin({0, 1, 0});
    coin.SetKinematic(true);
    Steps(1);
    coin.MovePosition({0.1f, 1, 0.2f});
    Steps(1);
    coin.SetKinematic(false);
    EXPECT_FALSE(coin.isKinematic());
    // The move of (0.1, 0, 0.2) in one step of 0.02 s gives (5, 0, 10), and the switch to dynamic
    // must not clear it.
    ExpectNear(coin.velocity(), {5, 0, 10}, 1e-3f);
    Steps(1);
    // It flies on (and starts to fall).
    EXPECT_NEAR(coin.position().x, 0.2f, 1e-3f);
    // One more step at 10 units/s adds 0.2 to the 0.2 reached by the move.
    EXPECT_NEAR(coin.position().z, 0.4f, 1e-3f);
    EXPECT_LT(coin.velocity().y, 0);
}

TEST_F(PhysicsTest, ADraggedCoinPushesRestingCoinsAside) {
    Floor();
    Rigidbody& resting = Coin({1, 0.04f, 0});
    Rigidbody& held = Coin({-1, 0.1f, 0});
    // Long enough for the resting coin to fall asleep. The assertion below makes sure of it,
    // because the test is also about a kinematic body waking what it touches.
    Seconds(2.5f);
    ASSERT_TRUE(resting.IsSleeping());
    held.SetKinematic(true);
    for (int i = 1; i <= 40; ++i) {
        // 0.08 per step is 4 units/s, and the 40 moves run from x = -1 to 2.2, through the place
        // of the resting coin. The height of 0.05 keeps the held coin just clear of the floor, as
        // a coin lying flat has its centre at 0.04.
        held.MovePosition({-1 + 0.08f * static_cast<float>(i), 0.05f, 0});
        Steps(1);
    }
    EXPECT_GT(resting.position().x, 1.5f) << "pushed along";
}

TEST_F(PhysicsTest, AScriptedMoveOfTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    ZeroGravity();
    Rigidbody& box = Box({0, 0, 0});
    box.SetVelocity({1, 0, 0});
    Steps(1);
    box.transform().SetPosition({5, 5, 5});
    Steps(1);
    // The step first takes over the new position and then moves the box on by its kept velocity: 5
    // + 1 * 0.02 = 5.02.
    ExpectNear(box.position(), {5.02f, 5, 5}, 1e-4f);
    ExpectNear(box.velocity(), {1, 0, 0}, 1e-4f);
}

TEST_F(PhysicsTest, AScriptedMoveOfAKinematicBodyIsATeleportWithoutVelocity) {
    Rigidbody& coin = Coin({0, 1, 0});
    coin.SetKinematic(true);
    // Unlike MovePosition, this must not count as motion. Taken as a move, 3 units in one step
    // would give 150 units/s and would throw aside whatever the coin touches.
    coin.transform().SetPosition({3, 1, 0});
    Steps(1);
    ExpectNear(coin.position(), {3, 1, 0}, 1e-5f);
    ExpectNear(coin.velocity(), {0, 0, 0}, 1e-4f);
}

TEST_F(PhysicsTest, SettingTheBodysRotationTakesEffectAtOnce) {
    Rigidbody& coin = Coin({0, 1, 0}, AngleAxisDegrees(60, {1, 0, 0}));
    coin.SetRotation(IdentityRotation());
    // There is no step in this test: body and transform must agree as soon as the setter returns.
    EXPECT_GT(std::abs(glm::dot(coin.rotation(), IdentityRotation())), 0.99999f);
    EXPECT_GT(std::abs(glm::dot(coin.transform().rotation(), IdentityRotation())), 0.99999f);
    coin.SetPosition({1, 2, 3});
    ExpectNear(coin.transform().position(), {1, 2, 3}, 1e-6f);
}

TEST_F(PhysicsTest, ExplosionPushesOnlyBodiesInsideTheRadiusAndFallsOffWithDistance) {
    ZeroGravity();
    Rigidbody& near = Box({0.5f, 0, 0}, Vector3(0.2f));
    Rigidbody& middle = Box({0, 0, 1}, Vector3(0.2f));
    Rigidbody& outside = Box({2, 0, 0}, Vector3(0.2f));
    Rigidbody& heavy = Box({0, -0.5f, 0}, Vector3(0.2f), 4);
    for (Rigidbody* rb : {&near, &middle, &outside, &heavy})
        rb->AddExplosionForce(500, {0, 0, 0}, 1.5f);
    Steps(1);
    // Force over one step: velocity change = force * (1 - d / r) * step / mass.
    ExpectNear(near.velocity(), {500 * (1 - 0.5f / 1.5f) * kStep, 0, 0}, 1e-3f);
    // With 500 * 0.02 = 10 at the centre, the box at distance 0.5 gets 10 * 2/3 = 6.67 and this
    // one, at distance 1, gets 3.33. The distance runs to the middle of the box, not to its
    // nearest side.
    ExpectNear(middle.velocity(), {0, 0, 500 * (1 - 1 / 1.5f) * kStep}, 1e-3f);
    // The same distance as the first box but four times the mass, so a quarter of the speed: 1.67,
    // pointing down and away from the blast.
    ExpectNear(heavy.velocity(), {0, -500 * (1 - 0.5f / 1.5f) * kStep / 4, 0}, 1e-3f);
    ExpectNear(outside.velocity(), {0, 0, 0}, 1e-6f);
    // Applied once.
    Steps(3);
    // A force lasts for one step. Were it kept, the speed would have grown to four times this
    // value.
    ExpectNear(near.velocity(), {500 * (1 - 0.5f / 1.5f) * kStep, 0, 0}, 1e-3f);
    ExpectNear(outside.velocity(), {0, 0, 0}, 1e-6f);
}

TEST_F(PhysicsTest, ExplosionMovesNoKinematicBody) {
    ZeroGravity();
    Rigidbody& piece = Box({0.5f, 0, 0}, Vector3(0.2f));
    piece.SetKinematic(true);
    piece.AddExplosionForce(500, {0, 0, 0}, 1.5f);
    Steps(2);
    ExpectNear(piece.position(), {0.5f, 0, 0}, 1e-6f);
}

TEST_F(PhysicsTest, AFreedPieceIsPushedByTheExplosionOnceItsColliderIsSwitchedOn) {
    // A piece of the bank: a kinematic body with a switched-off collider until the break.
    ZeroGravity();
    GameObject& piece = scene.CreateObject("piece");
    piece.transform().SetPosition({0.5f, 0, 0});
    Rigidbody& rb = piece.AddComponent<Rigidbody>(0.5f);
    rb.SetKinematic(true);
    auto& hull = piece.AddComponent<ConvexHullCollider>(
        std::vector<Vector3>{{-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {0, 0.2f, -0.2f}, {0, 0, 0.2f}});
    hull.SetEnabled(false);
    EXPECT_FALSE(hull.isInWorld());
    rb.SetKinematic(false);
    // The force is given while the body has no collider in the world, and it must still be there
    // when the collider comes on. The body has to be dynamic by now, since an explosion does not
    // move a kinematic one.
    rb.AddExplosionForce(500, {0, 0, 0}, 1.5f);
    hull.SetEnabled(true);
    EXPECT_TRUE(hull.isInWorld());
    EXPECT_EQ(hull.attachedRigidbody(), &rb);
    Steps(1);
    // 6.67 as for a mass of 1, divided by 0.5, is 13.3. The push is purely along x because it is
    // aimed at the body's position and not at the middle of the uneven hull.
    ExpectNear(rb.velocity(), {500 * (1 - 0.5f / 1.5f) * kStep / 0.5f, 0, 0}, 1e-3f);
}

// A coin flicked at 40 units/s moves 0.8 per step, ten times its thickness and eight times the
// wall's: only the continuous collision stops it.
struct Flick {
    const char* name;
    Quaternion rotation;
};

// GoogleTest finds this function by its name and the type of its argument, and uses it to show the
// parameter in its output. Without it the raw bytes of the struct would be printed.
void PrintTo(const Flick& f, std::ostream* out) {
    *out << f.name;
}

class CoinFlickTest : public physics_test::PhysicsFixture, public ::testing::WithParamInterface<Flick> {};

TEST_P(CoinFlickTest, AFlickedCoinNeverPassesThroughAWall) {
    const Flick& flick = GetParam();
    Floor();
    StaticBox({3, 2, 0}, {0.1f, 4, 4});
    // The starts shift where the steps fall in relation to the wall, whose near face is at x =
    // 2.95. At 0.8 per step, a coin from 0 is at 2.4 before the step that would cross, one from
    // 0.37 is at 2.77.
    for (float start : {0.0f, 0.13f, 0.37f, 0.55f, 0.71f}) {
        Rigidbody& coin = Coin({start, 1, 0}, flick.rotation);
        coin.SetVelocity({40, 0, 0});
        float maxX = -100;
        for (int i = 0; i < 30; ++i) {
            Steps(1);
            // The furthest point is tracked after every step, because a coin may bounce back and
            // its final position would not show that it had been inside the wall.
            maxX = std::max(maxX, coin.position().x);
        }
        EXPECT_LT(maxX, 2.95f) << flick.name << " from " << start;
        // The next coin starts on nearly the same spot and must not meet this one. The reference
        // is dead from here on.
        DestroyImmediate(coin.gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, CoinFlickTest,
                         ::testing::Values(Flick{"face first", AngleAxisDegrees(90, {0, 0, 1})},
                                           Flick{"tilted", AngleAxisDegrees(45, {0, 0, 1})},
                                           Flick{"flat", IdentityRotation()},
                                           Flick{"edge first upright", AngleAxisDegrees(90, {1, 0, 0})}),
                         [](const ::testing::TestParamInfo<Flick>& info) {
                             // Test names may not contain spaces, so "face first" becomes
                             // "face_first".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(PhysicsTest, WithoutContinuousCollisionTheSameFlickTunnels) {
    // The check that the flick above is a real test of continuous collision.
    StaticBox({3, 2, 0}, {0.1f, 4, 4});
    Rigidbody& coin = Coin({0, 1, 0}, AngleAxisDegrees(90, {0, 0, 1}));
    coin.SetContinuousCollision(0, 0);
    coin.SetVelocity({40, 0, 0});
    Steps(30);
    // The far face of the wall is at 3.05. From 0 the coin goes from 2.4 to 3.2 in one step, and
    // with its half thickness of 0.04 it overlaps the wall at neither end, so contact at the steps
    // alone never sees it.
    EXPECT_GT(coin.position().x, 3.1f);
}

TEST_F(PhysicsTest, ATriggerHasNoContactResponse) {
    GameObject& floor = Floor();
    floor.GetComponent<BoxCollider>()->SetTrigger(true);
    Rigidbody& box = Box({0, 2, 0});
    Seconds(1);
    // A free fall of one second covers about 5 units, so the box ends near y = -3, well under the
    // floor.
    EXPECT_LT(box.position().y, -1.0f) << "fell through";
}

TEST_F(PhysicsTest, AColliderJoinsTheBodyOnItsObjectWhicheverIsAddedFirst) {
    Floor();
    GameObject& a = scene.CreateObject("collider first");
    a.transform().SetPosition({-2, 2, 0});
    auto& ca = a.AddComponent<BoxCollider>();
    // The floor and this collider: without a body on its object, a collider stands in the world as
    // a static one.
    EXPECT_EQ(world.staticColliderCount(), 2);
    auto& ra = a.AddComponent<Rigidbody>();
    EXPECT_EQ(ca.attachedRigidbody(), &ra);
    // The new body takes the collider over, and it must leave the static ones. Left there, it
    // would be an immovable obstacle in the same place as its own body.
    EXPECT_EQ(world.staticColliderCount(), 1);

    GameObject& b = scene.CreateObject("body first");
    b.transform().SetPosition({2, 2, 0});
    auto& rb = b.AddComponent<Rigidbody>();
    auto& cb = b.AddComponent<BoxCollider>();
    EXPECT_EQ(cb.attachedRigidbody(), &rb);

    Seconds(2);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, SeveralCollidersOnOneObjectMakeOneBody) {
    Floor();
    GameObject& o = scene.CreateObject("dumbbell");
    o.transform().SetPosition({0, 2, 0});
    auto& rb = o.AddComponent<Rigidbody>();
    auto& left = o.AddComponent<BoxCollider>(Vector3(0.5f), Vector3(-1, 0, 0));
    auto& right = o.AddComponent<BoxCollider>(Vector3(0.5f), Vector3(1, 0, 0));
    EXPECT_EQ(left.attachedRigidbody(), &rb);
    EXPECT_EQ(right.attachedRigidbody(), &rb);
    Seconds(2);
    EXPECT_NEAR(o.transform().position().y, 0.25f, 0.02f);
    RaycastHit hit;
    // The boxes reach from 0.75 to 1.25 on either side of the middle, so this ray can meet just
    // the right one. The hit has to name the single collider, although both belong to one body.
    ASSERT_TRUE(world.Raycast({1, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_EQ(hit.collider, &right);
    EXPECT_EQ(hit.rigidbody(), &rb);
    ASSERT_TRUE(world.Raycast({-1, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_EQ(hit.collider, &left);
}

TEST_F(PhysicsTest, AColliderOnAChildMovesWithTheBodyAbove) {
    ZeroGravity();
    GameObject& parent = scene.CreateObject("body");
    Rigidbody& rb = parent.AddComponent<Rigidbody>();
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 2});
    auto& c = child.AddComponent<BoxCollider>();
    // The child has no body of its own, so its collider goes to the one on the parent.
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    rb.SetVelocity({0, 0, 10});
    Steps(10);
    ExpectNear(child.transform().position(), {0, 0, 4}, 1e-3f);
    RaycastHit hit;
    // The transform could be right while the shape stayed behind. The ray checks the shape itself,
    // at z = 2 + 10 * 0.2 = 4.
    ASSERT_TRUE(world.Raycast({0, 5, 4}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_EQ(hit.collider, &c);
}

TEST_F(PhysicsTest, TemplatesStayOutOfTheWorldAndTheirCopiesEnterIt) {
    GameObject& tpl = scene.CreateTemplate("coin template");
    auto& rb = tpl.AddComponent<Rigidbody>(0.2f);
    rb.SetKinematic(true);
    tpl.AddComponent<CylinderCollider>(0.4f, 0.08f);
    EXPECT_EQ(world.bodyCount(), 0);
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));

    // The copy has to enter the world by itself and bring along the mass and the kinematic state
    // set on the template.
    GameObject& copy = scene.Instantiate(tpl, {0, 0, 0}, IdentityRotation());
    EXPECT_EQ(world.bodyCount(), 1);
    Rigidbody* copied = copy.GetComponent<Rigidbody>();
    EXPECT_TRUE(copied->isKinematic());
    EXPECT_FLOAT_EQ(copied->mass(), 0.2f);
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_EQ(hit.collider, copy.GetComponent<Collider>());
}

TEST_F(PhysicsTest, InactiveObjectsLeaveTheWorldAndComeBack) {
    ZeroGravity();
    Rigidbody& box = Box({0, 0, 0});
    box.SetVelocity({1, 0, 0});
    box.gameObject().SetActive(false);
    EXPECT_EQ(world.bodyCount(), 0);
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    // Moved while out of the world. The ray at x = 3 below is cast without a step in between, so
    // the body must come back at the new place, not at the one it left.
    box.transform().SetPosition({3, 0, 0});
    box.gameObject().SetActive(true);
    EXPECT_EQ(world.bodyCount(), 1);
    ASSERT_TRUE(world.Raycast({3, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    EXPECT_EQ(hit.rigidbody(), &box);
}

TEST_F(PhysicsTest, ADisabledColliderIsOutOfTheWorld) {
    GameObject& wall = StaticBox({0, 0, 0}, Vector3(1));
    auto* c = wall.GetComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    c->SetEnabled(false);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
    c->SetEnabled(true);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::All(), hit));
}

TEST_F(PhysicsTest, ADestroyedBodyLeavesTheWorldAndWhatRestedOnItFalls) {
    Floor();
    Rigidbody& bottom = Box({0, 0.5f, 0});
    // A box with sides of 0.5 on top of one with sides of 1 rests with its centre at 1.25. With
    // the lower box gone it falls to 0.25, a drop of 1, of which the last check asks for half.
    Rigidbody& top = Box({0, 1.5f, 0}, Vector3(0.5f));
    Seconds(4);
    ASSERT_TRUE(top.IsSleeping());
    float restingY = top.position().y;
    // The frame after this call carries out the removal. The upper box is asleep at that moment
    // and has to be woken, or it would hang in the air.
    Destroy(bottom.gameObject());
    rt.RunFrame();
    EXPECT_EQ(world.bodyCount(), 1);
    Seconds(1);
    EXPECT_LT(top.position().y, restingY - 0.5f);
}

TEST_F(PhysicsTest, ShrinkingABodyToNothingIsSafe) {
    Floor();
    GameObject& shard = scene.CreateObject("shard");
    shard.transform().SetPosition({0, 0.3f, 0});
    shard.AddComponent<Rigidbody>(0.3f);
    auto& hull = shard.AddComponent<ConvexHullCollider>(std::vector<Vector3>{{-0.3f, -0.2f, -0.3f},
                                                                             {0.3f, -0.2f, -0.3f},
                                                                             {0.3f, -0.2f, 0.3f},
                                                                             {-0.3f, -0.2f, 0.3f},
                                                                             {0, 0.3f, 0}});
    Rigidbody& coin = Coin({0, 0.6f, 0});
    Seconds(1);
    // 21 frames from full scale down to exactly 0, where the hull has no volume left. A shape like
    // that can easily lead to divisions by zero, so the position is checked for being finite.
    for (int i = 20; i >= 0; --i) {
        shard.transform().SetLocalScale(Vector3(static_cast<float>(i) / 20));
        rt.RunFrame();
    }
    Seconds(1);
    Vector3 p = shard.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(hull.bounds().size().x, 0.02f);
    EXPECT_NEAR(coin.position().y, 0.04f, 0.02f) << "the coin on top came down to the floor";
    DestroyImmediate(shard);
}

TEST_F(PhysicsTest, ABankBreaksIntoPiecesThatShrinkAwayAndLetTheCoinOut) {
    Floor();
    // The template: a shell the tap hits (a trigger, so that the coins can leave it) and pieces that
    // are kinematic bodies with their colliders switched off.
    GameObject& tpl = scene.CreateTemplate("bank");
    // The sphere cast further down looks at this layer alone.
    tpl.SetLayer(7);
    tpl.AddComponent<BoxCollider>(Vector3(2, 1.5f, 1.2f), Vector3(0, 0.75f, 0)).SetTrigger(true);
    const std::vector<Vector3> tetra{
        {-0.25f, -0.2f, -0.2f}, {0.25f, -0.2f, -0.2f}, {0, 0.25f, -0.2f}, {0, 0, 0.25f}};
    for (int i = 0; i < 8; ++i) {
        GameObject& piece = scene.CreateObject("piece", &tpl.transform());
        // Spreads the pieces evenly over an ellipse of 0.8 by 0.5, at heights of 0.4 and 0.9 in
        // turn. Piece 2, at 90 degrees, sits at (0, 0.4, 0.5).
        float a = glm::two_pi<float>() * static_cast<float>(i) / 8;
        piece.transform().SetLocalPosition(
            {std::cos(a) * 0.8f, 0.4f + 0.5f * static_cast<float>(i % 2), std::sin(a) * 0.5f});
        piece.AddComponent<Rigidbody>(0.3f).SetKinematic(true);
        piece.AddComponent<ConvexHullCollider>(tetra).SetEnabled(false);
    }
    GameObject& bank = scene.Instantiate(tpl, {0, 0, 0}, IdentityRotation());
    Rigidbody& coin = Coin({0, 0.5f, 0});
    // Out of the world until the break, so the pieces and the shell cannot disturb it.
    coin.gameObject().SetActive(false);
    Seconds(0.5f);
    std::vector<Rigidbody*> pieces = bank.GetComponentsInChildren<Rigidbody>();
    ASSERT_EQ(pieces.size(), 8u);
    std::vector<Vector3> before;
    for (Rigidbody* p : pieces)
        before.push_back(p->position());

    RaycastHit hit;
    // The ray runs down at 45 degrees towards the origin. The sphere of radius 0.3 touches the
    // front of the shell, at z = -0.6, when its centre is at (0, 0.9, -0.9). Every piece starts
    // within 1.5 of that point, so the blast reaches all eight. The cast must report the shell
    // even though it is a trigger.
    ASSERT_TRUE(
        world.SphereCast({0, 6, -6}, 0.3f, glm::normalize(Vector3(0, -1, 1)), 200, LayerMask::Of(7), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &bank);
    for (Rigidbody* p : pieces) {
        // This has to come before the explosion, which leaves kinematic bodies alone.
        p->SetKinematic(false);
        p->AddExplosionForce(500, hit.point, 1.5f);
        p->gameObject().GetComponent<Collider>()->SetEnabled(true);
    }
    coin.gameObject().SetActive(true);
    Seconds(1.3f);
    int moved = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        moved += glm::length(pieces[i]->position() - before[i]) > 0.3f ? 1 : 0;
    EXPECT_EQ(moved, 8) << "pushed or fallen";
    // The last of these 19 frames sets the scale to 0 while the pieces are still in the world;
    // they are destroyed after that.
    for (int frame = 18; frame >= 0; --frame) {
        for (Rigidbody* p : pieces)
            p->transform().SetLocalScale(Vector3(static_cast<float>(frame) / 18));
        rt.RunFrame();
    }
    for (Rigidbody* p : pieces)
        Destroy(p->gameObject());
    Seconds(2);
    // Just the coin is left: the shell has no body, and the pieces of the template were never in
    // the world.
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_NEAR(coin.position().y, 0.04f, 0.01f);
}

TEST_F(PhysicsTest, AWorldWithoutItsComponentsLeavesThemDetached) {
    auto runtime = std::make_unique<Runtime>();
    GameObject& o = runtime->scene().CreateObject("o");
    auto& rb = o.AddComponent<Rigidbody>();
    o.AddComponent<BoxCollider>();
    // A runtime of its own is used, so that the test can destroy it. The references to the object
    // and the body are dead after the reset, and the test passes if the destructors run through
    // without a crash.
    EXPECT_TRUE(rb.isInWorld());
    runtime.reset(); // destroys the scene first, then the world
}

} // namespace

// A coin that lands fast on its rim turns flat about that rim point: the far side of its rim comes
// down fast too, and it lands on the table, not through it (the table held only the first point of
// the rim, and the far side sank the coin's thickness in and came back out slowly).
TEST_F(PhysicsTest, ACoinLandingFastOnItsRimTurnsFlatOnTheTableNotIntoIt) {
    Floor();
    for (const float tilt : {6.0f, 10.0f, 14.0f, 20.0f, 30.0f}) {
        for (const float speed : {2.0f, 3.2f}) {
            SCOPED_TRACE(testing::Message() << "tilt " << tilt << " speed " << speed);
            const float radius = 0.6f;
            // The low side of the rim 2 cm over the table.
            const float height =
                0.04f * std::cos(glm::radians(tilt)) + radius * std::sin(glm::radians(tilt)) + 0.02f;
            // The low edge of a tilted coin lies radius * sin + half thickness * cos under its
            // centre. For 30 degrees that is 0.3 + 0.035, and the centre starts at 0.355, 0.02
            // more.
            Rigidbody& coin = Coin({0, height, 0}, AngleAxisDegrees(tilt, {0, 0, 1}), radius);
            coin.SetVelocity({0, -speed, 0});
            float deepest = 0;
            for (int i = 0; i < 60; ++i) {
                rt.RunFrame();
                // The floor's top is at y = 0, so the negated lowest point is the depth below it.
                // Starting from 0 ignores the frames in which the coin is above the table.
                deepest =
                    std::max(deepest, -coin.gameObject().GetComponent<CylinderCollider>()->bounds().min().y);
            }
            // Less than the coin's thickness of 0.08, which is how far the far side would sink if
            // nothing held it.
            EXPECT_LT(deepest, 0.06f);
            DestroyImmediate(coin.gameObject());
            rt.RunFrame();
        }
    }
}
