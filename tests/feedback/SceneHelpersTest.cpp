// The small self-running scene behaviours: billboards, followers, fixed-rotation handles, timed
// self-destruction, collider removal, delayed repositioning and animation speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "feedback/AnimationSpeed.h"
#include "feedback/AnimatorProxy.h"
#include "feedback/BillboardFX.h"
#include "feedback/ChangePosAfterTime.h"
#include "feedback/ComponentDestroyerScript.h"
#include "feedback/DestroyGO.h"
#include "feedback/FollowGO.h"
#include "feedback/FreeRotateHandle.h"
#include "host/Runtime.h"
#include "host/render/Camera.h"

namespace {

// Shared base of the tests that need a scene. Behaviours run by themselves once frames advance, so
// tests set up objects, run an exact number of frames of 1/60 s and look at the transforms or at
// whether the objects still exist.
class SceneHelpersTest : public ::testing::Test {
protected:
    host::Runtime rt;
    host::Scene& scene = rt.scene();

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
};

// Compares axis by axis with some tolerance, for positions that pass through parent transforms or
// interpolation and pick up rounding on the way.
void ExpectNear(host::Vector3 actual, host::Vector3 expected, const char* what = "") {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " (axis " << i << ")";
}

// A quaternion and its negative are the same rotation, with a dot product of -1, hence the
// absolute value. For rotations an angle apart the result is the cosine of half that angle, so
// 1e-5 allows a difference of about half a degree.
void ExpectSameRotation(host::Quaternion actual, host::Quaternion expected, const char* what = "") {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1, 1e-5) << what;
}

// --- FollowGO -----------------------------------------------------------------------------------

TEST(FollowGOSmoothDamp, ApproachesWithoutEverPassingTheTarget) {
    struct Case {
        float damp, dt;
    };
    // Besides ordinary values these cover the extremes: no damping time at all, steps much longer
    // than the damping time (5 s against 0.3 s) and steps far shorter than it (0.001 s against 2
    // s).
    const Case cases[] = {{0.3f, 1 / 60.0f}, {0.3f, 0.5f}, {0.01f, 1 / 60.0f}, {0, 1 / 60.0f},
                          {1, 1 / 3.0f},     {2, 0.001f},  {0.3f, 5}};
    const host::Vector3 start{0, 0, 0}, goal{4, -2, 1};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "damp " << c.damp << ", dt " << c.dt);
        // The velocity is the state of the motion: SmoothDamp updates it through the reference,
        // and it has to be carried from one step to the next.
        host::Vector3 at = start, velocity{0};
        float distance = glm::length(goal - at);
        // Enough steps for ten damping times, and at least 600. With damp 2 and dt 0.001 that is
        // about 20000 steps; with damp 0 the product is 0 and the minimum applies.
        const int steps = std::max(600, static_cast<int>(10 * c.damp / c.dt));
        for (int i = 0; i < steps; ++i) {
            at = FollowGO::SmoothDamp(at, goal, velocity, c.damp, c.dt);
            // The product is negative before the target, zero at it and positive beyond: at the
            // start it is -21, minus the squared distance. The small allowance is for rounding.
            ASSERT_LE(glm::dot(goal - start, at - goal), 1e-6f) << "passed the target at step " << i;
            const float now = glm::length(goal - at);
            // Catches what the check above lets through, such as drifting back or sideways while
            // still short of the target.
            ASSERT_LE(now, distance + 1e-6f) << "moved away at step " << i;
            distance = now;
        }
        EXPECT_LT(distance, 0.05f) << "gets there";
    }
}

TEST(FollowGOSmoothDamp, AStepThatWouldOvershootLandsOnTheTargetAndStops) {
    // At this speed a step of 1/60 s would cover about 1.67 units undamped, past a target 1 unit
    // away. The position must land on it exactly and the speed must drop to zero, or the next step
    // would carry it beyond.
    host::Vector3 velocity{100, 0, 0};
    EXPECT_EQ(FollowGO::SmoothDamp({0, 0, 0}, {1, 0, 0}, velocity, 0.3f, 1 / 60.0f), host::Vector3(1, 0, 0));
    EXPECT_EQ(velocity, host::Vector3(0));

    // A stopped game clock gives steps of zero length. Both position and velocity must come
    // through unchanged, so that the motion can go on as before once time runs again.
    velocity = {0.5f, 0, 0};
    EXPECT_EQ(FollowGO::SmoothDamp({2, 0, 0}, {1, 0, 0}, velocity, 0.3f, 0), host::Vector3(2, 0, 0))
        << "no time, no move";
    EXPECT_EQ(velocity, host::Vector3(0.5f, 0, 0));
}

// Adds a target and a follower that starts beside it. MakeFollower uses both objects, so they must
// be declared before the reference it initializes.
class FollowGOTest : public SceneHelpersTest {
protected:
    host::GameObject& target = scene.CreateObject("target");
    host::GameObject& follower = scene.CreateObject("follower");
    FollowGO& follow = MakeFollower();

    FollowGO& MakeFollower() {
        // The place held when the component starts decides the offset: with the target at the
        // origin it becomes (2, 1, 0).
        follower.transform().SetPosition({2, 1, 0});
        FollowGO& f = follower.AddComponent<FollowGO>();
        f.followGO = target.transform();
        f.moveOffset = {9, 9, 9}; // an authored value: replaced on start
        return f;
    }
    void MoveTarget(host::Vector3 by) { target.transform().SetPosition(target.transform().position() + by); }
    host::Vector3 at() const { return follower.transform().position(); }
};

TEST_F(FollowGOTest, KeepsTheOffsetItStartedAtAndFollowsDirectlyByExactlyTheTargetsMove) {
    // This frame starts the component, which measures the offset from the two positions and
    // overwrites the authored one. The target must not move before that, or the offset would
    // include the move.
    rt.RunFrame();
    EXPECT_EQ(follow.moveOffset, host::Vector3(2, 1, 0));
    ExpectNear(at(), {2, 1, 0}, "starting stays put");
    MoveTarget({1, 0, 0});
    rt.RunFrame();
    // The target at (1, 0, 0) plus the offset (2, 1, 0), reached within one frame because
    // smoothing is off.
    EXPECT_EQ(at(), host::Vector3(3, 1, 0));
    EXPECT_EQ(follow.targetPosition, host::Vector3(3, 1, 0));
}

TEST_F(FollowGOTest, SmoothedFollowingGoesPartOfTheWayEachFrameAndNeverPasses) {
    follow.smooth = true;
    rt.RunFrame();
    MoveTarget({1, 0, 0});
    rt.RunFrame();
    // The goal is x = 3. After one smoothed frame the follower has left 2 but not arrived.
    EXPECT_GT(at().x, 2);
    EXPECT_LT(at().x, 3);
    for (int i = 0; i < 120; ++i) {
        rt.RunFrame();
        ASSERT_LE(at().x, 3 + 1e-6f) << "frame " << i;
    }
    EXPECT_NEAR(at().x, 3, 1e-3);

    MoveTarget({1, 0, 0});
    // The goal is now x = 4, but with the scale at 0 each step has no length and the follower
    // stays near 3.
    rt.clock().SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(at().x, 3, 1e-3) << "smoothing runs on game time";
}

TEST_F(FollowGOTest, FollowTogglesAndSetNewTargetKeepsTheOffset) {
    rt.RunFrame();
    // Following is on from the start, so this first call turns it off.
    follow.Follow();
    MoveTarget({0, 0, 5});
    Frames(3);
    EXPECT_EQ(at(), host::Vector3(2, 1, 0)) << "stays while following is off";
    follow.Follow();
    rt.RunFrame();
    EXPECT_EQ(at(), host::Vector3(2, 1, 5)) << "a second toggle follows again";

    host::GameObject& other = scene.CreateObject("other");
    other.transform().SetPosition({-10, 0, 0});
    // The offset is not measured again for the new target: -10 plus the old 2 gives x = -8,
    // however far away the follower was.
    follow.SetNewTarget(other.transform());
    rt.RunFrame();
    EXPECT_EQ(at(), host::Vector3(-8, 1, 0));
    follow.SetMoveOffset({0, 3, 0});
    rt.RunFrame();
    EXPECT_EQ(at(), host::Vector3(-10, 3, 0));
}

TEST_F(FollowGOTest, ACopyFollowsTheCopiedTarget) {
    host::GameObject& authored = scene.CreateTemplate("pair");
    host::GameObject& inner = scene.CreateObject("inner", &authored.transform());
    host::GameObject& tail = scene.CreateObject("tail", &authored.transform());
    tail.transform().SetLocalPosition({0, 2, 0});
    // A reference to an object inside the template must lead to its counterpart in the copy.
    // Otherwise the copied tail would follow the template's inner object and ignore the move
    // below.
    tail.AddComponent<FollowGO>().followGO = inner.transform();
    host::GameObject& copy = scene.Instantiate(authored, {5, 0, 0}, host::IdentityRotation());
    host::Transform& copiedInner = copy.transform().GetChild(0);
    rt.RunFrame();
    copiedInner.SetPosition({5, 0, 7});
    rt.RunFrame();
    // The copied inner object at (5, 0, 7) plus the offset (0, 2, 0) that the tail started with.
    // Children keep the order in which they were made, so the tail is child 1.
    ExpectNear(copy.transform().GetChild(1).position(), {5, 2, 7});
}

// --- FreeRotateHandle and BillboardFX -------------------------------------------------------------

TEST_F(SceneHelpersTest, AFreeRotateHandleKeepsItsWorldRotationUnderATurningParent) {
    host::GameObject& parent = scene.CreateObject("parent");
    host::GameObject& handle = scene.CreateObject("handle", &parent.transform());
    const host::Quaternion held = host::EulerDegrees({10, 20, 30});
    // Set before the component is added, because the handle holds the world rotation it has when
    // it is enabled.
    handle.transform().SetRotation(held);
    handle.AddComponent<FreeRotateHandle>();
    for (int i = 1; i <= 10; ++i) {
        // Turning the parent takes the child along, so the handle has to write its world rotation
        // back in every frame.
        parent.transform().SetRotation(host::EulerDegrees({0, 17.0f * i, 5.0f * i}));
        rt.RunFrame();
        ExpectSameRotation(handle.transform().rotation(), held);
    }

    handle.SetActive(false);
    parent.transform().SetRotation(host::EulerDegrees({0, 90, 0}));
    // While inactive the handle turned with its parent and no longer has the rotation held before.
    // This reading must come before the activation, which takes the new rotation to hold.
    const host::Quaternion now = handle.transform().rotation();
    handle.SetActive(true);
    parent.transform().SetRotation(host::EulerDegrees({45, 0, 0}));
    rt.RunFrame();
    ExpectSameRotation(handle.transform().rotation(), now, "enabling again holds the rotation of then");
}

TEST_F(SceneHelpersTest, ABillboardFacesTheWayTheMainCameraFaces) {
    host::GameObject& cam = scene.CreateObject("Main Camera");
    // The billboard finds its camera by this tag; nothing hands it one.
    cam.tag = "MainCamera";
    cam.AddComponent<host::Camera>();
    host::GameObject& parent = scene.CreateObject("parent");
    // A tilted parent shows that the billboard sets its world rotation. Copying the camera's
    // rotation into the local one would leave the sign off by 40 degrees.
    parent.transform().SetRotation(host::EulerDegrees({0, 0, 40}));
    host::GameObject& sign = scene.CreateObject("sign", &parent.transform());
    sign.AddComponent<BillboardFX>();
    for (int i = 0; i < 5; ++i) {
        cam.transform().SetRotation(host::EulerDegrees({30.0f + i, 12.0f * i, 0}));
        rt.RunFrame();
        ExpectSameRotation(sign.transform().rotation(), cam.transform().rotation());
    }
}

TEST_F(SceneHelpersTest, ABillboardWithoutAMainCameraStaysAsItIs) {
    host::GameObject& sign = scene.CreateObject("sign");
    // A rotation other than the identity, so that a reset would be noticed as well.
    const host::Quaternion r = host::EulerDegrees({0, 30, 0});
    sign.transform().SetRotation(r);
    sign.AddComponent<BillboardFX>();
    Frames(3);
    ExpectSameRotation(sign.transform().rotation(), r);
}

// --- DestroyGO ------------------------------------------------------------------------------------

TEST_F(SceneHelpersTest, DestroyGOGoesAfterItsTimeOrLetsTheParticlesFadeFirst) {
    struct Case {
        const char* what;
        bool particle, pooled;
        float time;
        int emittingFrames; // frames the effect keeps emitting
        int aliveFrames;    // frames the object stays
    };
    // With particles the time counts twice, once until emission stops and once more until the
    // object goes: 0.5 s gives 30 emitting frames and 60 in all. Without particles the object goes
    // after the first period.
    const Case cases[] = {
        {"plain, 1 s", false, false, 1, 60, 60},
        {"pooled changes nothing", false, true, 1, 60, 60},
        {"particles, 1 s: off after 1 s, gone after 2 s", true, false, 1, 60, 120},
        {"particles, pooled, 0.5 s", true, true, 0.5f, 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::GameObject& authored = scene.CreateTemplate("spark");
        host::GameObject& fx = scene.CreateObject("fx", &authored.transform());
        host::ParticleSystem& effect = fx.AddComponent<host::ParticleSystem>();
        effect.loop = true;
        effect.rateOverTime = 60;
        effect.gravity = host::Vector3(0);
        // Longer than the two seconds of the longest case, so no particle dies of age and the
        // count can change only through emission.
        effect.lifetimeMin = effect.lifetimeMax = 5;
        DestroyGO& d = authored.AddComponent<DestroyGO>();
        d.Particle = c.particle;
        d.PooledObject = c.pooled;
        d.time = c.time;

        host::GameObject& copy = scene.Instantiate(authored);
        // These references turn false once their object is destroyed, which makes it possible to
        // ask afterwards.
        host::Ref<host::GameObject> alive(copy);
        host::Ref<host::ParticleSystem> particles(
            copy.transform().GetChild(0).gameObject().GetComponent<host::ParticleSystem>());
        EXPECT_EQ(copy.GetComponent<DestroyGO>()->particle(), particles) << "the child's effect, in the copy";
        // Stops one frame short, so that the change is pinned to the single frame that follows.
        Frames(c.emittingFrames - 1);
        EXPECT_TRUE(particles->emissionEnabled());
        rt.RunFrame();
        if (c.particle) {
            EXPECT_FALSE(particles->emissionEnabled());
            const std::size_t out = particles->particles().size();
            EXPECT_GT(out, 0u);
            // Leaves out the frames already run and the very last one: for 120 and 60 that is 59
            // more, and the frame below is the 120th.
            Frames(c.aliveFrames - c.emittingFrames - 1);
            EXPECT_EQ(particles->particles().size(), out) << "the particles out live on; no new ones";
        } else {
            EXPECT_FALSE(alive);
            // The object is gone, so nothing is left to check in this case.
            continue;
        }
        EXPECT_TRUE(alive);
        rt.RunFrame();
        EXPECT_FALSE(alive);
    }
}

TEST_F(SceneHelpersTest, EachEnablingOfDestroyGOSchedulesAnew) {
    host::GameObject& o = scene.CreateObject("o");
    host::Ref<host::GameObject> alive(o);
    // The time is left at its default, which the frame counts below show to be one second.
    o.AddComponent<DestroyGO>();
    Frames(30);
    o.SetActive(false); // drops the pending call
    Frames(60);
    EXPECT_TRUE(alive);
    o.SetActive(true);
    // Half a second had passed before the deactivation, yet a full 60 frames are needed again: the
    // remaining time is not carried over.
    Frames(59);
    EXPECT_TRUE(alive);
    rt.RunFrame();
    EXPECT_FALSE(alive);
}

TEST_F(SceneHelpersTest, DestroyGOMadeInactiveStillStopsItsOwnEffect) {
    host::GameObject& authored = scene.CreateTemplate("spark");
    // The copy is inactive too, so its component first comes alive at the activation below. It
    // must find its effect then, here on the same object instead of a child.
    authored.SetActive(false);
    host::ParticleSystem& effect = authored.AddComponent<host::ParticleSystem>();
    effect.loop = true;
    effect.rateOverTime = 30;
    DestroyGO& d = authored.AddComponent<DestroyGO>();
    d.Particle = true;
    d.time = 0.5f;
    host::GameObject& copy = scene.Instantiate(authored);
    host::Ref<host::GameObject> alive(copy);
    copy.SetActive(true);
    Frames(30);
    EXPECT_FALSE(copy.GetComponent<host::ParticleSystem>()->emissionEnabled());
    Frames(30);
    EXPECT_FALSE(alive);
}

TEST_F(SceneHelpersTest, DestroyGONowWaitsForTheEndOfTheFrame) {
    host::GameObject& o = scene.CreateObject("o");
    host::Ref<host::GameObject> alive(o);
    // Works on a component that has not started yet, and leaves the object usable for the rest of
    // the frame.
    o.AddComponent<DestroyGO>().DestroyGONow();
    EXPECT_TRUE(alive);
    rt.RunFrame();
    EXPECT_FALSE(alive);
}

// --- ComponentDestroyerScript ------------------------------------------------------------------------

TEST_F(SceneHelpersTest, ComponentDestroyerRemovesTheActiveCollidersAtOnceInOrder) {
    host::GameObject& root = scene.CreateObject("root");
    host::BoxCollider& own = root.AddComponent<host::BoxCollider>();
    host::GameObject& child = scene.CreateObject("child", &root.transform());
    host::GameObject& grandchild = scene.CreateObject("grandchild", &child.transform());
    // The deeper collider is made before its parent's, so the expected order of root, child,
    // grandchild can come only from walking the tree, not from the order of creation.
    host::BoxCollider& deep = grandchild.AddComponent<host::BoxCollider>();
    host::BoxCollider& near = child.AddComponent<host::BoxCollider>();
    host::GameObject& hidden = scene.CreateObject("hidden", &root.transform());
    host::BoxCollider& asleep = hidden.AddComponent<host::BoxCollider>();
    hidden.SetActive(false);
    // Not below the given root, so it must survive.
    host::BoxCollider& outside = scene.CreateObject("outside").AddComponent<host::BoxCollider>();

    ComponentDestroyerScript& destroyer =
        scene.CreateObject("destroyer").AddComponent<ComponentDestroyerScript>();
    destroyer.myObject = root.transform();
    destroyer.DestroyColliders();

    ASSERT_EQ(destroyer.childColliders.size(), 3u);
    // raw() gives the address for comparison only; the collider itself is already destroyed and
    // must not be used through it.
    EXPECT_EQ(destroyer.childColliders[0].raw(), &own);
    EXPECT_EQ(destroyer.childColliders[1].raw(), &near);
    EXPECT_EQ(destroyer.childColliders[2].raw(), &deep);
    for (const auto& c : destroyer.childColliders)
        EXPECT_FALSE(c) << "destroyed at once";
    EXPECT_EQ(root.GetComponent<host::Collider>(), nullptr);
    EXPECT_EQ(child.GetComponent<host::Collider>(), nullptr);
    EXPECT_EQ(grandchild.GetComponent<host::Collider>(), nullptr);
    EXPECT_TRUE(outside.isInWorld());
    // Activating the object shows that its collider still exists and enters the world, where a
    // destroyed one could not.
    hidden.SetActive(true);
    EXPECT_TRUE(asleep.isInWorld()) << "an inactive object's collider was not looked at";
}

// --- ChangePosAfterTime ------------------------------------------------------------------------------

TEST_F(SceneHelpersTest, ChangePosAfterTimeTakesItsLocalPoseAfterTheDelay) {
    host::GameObject& parent = scene.CreateObject("parent");
    // Moves the parent off the origin so that local and world positions differ: local (1, 2, 3)
    // has to appear at (11, 2, 3).
    parent.transform().SetPosition({10, 0, 0});
    host::GameObject& authored = scene.CreateTemplate("door");
    ChangePosAfterTime& change = authored.AddComponent<ChangePosAfterTime>();
    change.NewLocalPos = {1, 2, 3};
    change.NewLocalEulerAngles = {0, 90, 0};
    change.Time = 0.5f;

    host::GameObject& door = scene.Instantiate(authored, &parent.transform());
    // The delay of 0.5 s is 30 frames; nothing may move in the first 29.
    Frames(29);
    EXPECT_EQ(door.transform().localPosition(), host::Vector3(0));
    rt.RunFrame();
    EXPECT_EQ(door.transform().localPosition(), host::Vector3(1, 2, 3));
    ExpectNear(door.transform().position(), {11, 2, 3});
    ExpectSameRotation(door.transform().localRotation(), host::EulerDegrees({0, 90, 0}));
    // Moves the door away again, so that a repeated change would show within the next second.
    door.transform().SetLocalPosition(host::Vector3(0));
    Frames(60);
    EXPECT_EQ(door.transform().localPosition(), host::Vector3(0)) << "once only";
}

TEST_F(SceneHelpersTest, ChangePosAfterTimeMadeInactiveCountsFromItsActivation) {
    host::GameObject& authored = scene.CreateTemplate("door");
    authored.SetActive(false);
    ChangePosAfterTime& change = authored.AddComponent<ChangePosAfterTime>();
    change.NewLocalPos = {0, 5, 0};
    change.Time = 0.5f;
    host::GameObject& door = scene.Instantiate(authored);
    // Twice the delay passes while the door is inactive and must count for nothing; the 30 frames
    // begin at the activation.
    Frames(60);
    door.SetActive(true);
    Frames(29);
    EXPECT_EQ(door.transform().localPosition(), host::Vector3(0));
    rt.RunFrame();
    EXPECT_EQ(door.transform().localPosition(), host::Vector3(0, 5, 0));
}

// --- AnimationSpeed and the empty helpers ------------------------------------------------------------

TEST_F(SceneHelpersTest, AnimationSpeedSetsTheDefaultClipsSpeedInTheCopy) {
    auto slide = std::make_shared<host::AnimationClip>();
    slide->name = "Slide";
    slide->length = 1;
    // One unit in one second, so the position reads directly as the time played in the clip.
    slide->localPosition.keys = {{0, {0, 0, 0}}, {1, {1, 0, 0}}};
    auto other = std::make_shared<host::AnimationClip>(*slide);
    other->name = "Other";

    host::GameObject& authored = scene.CreateTemplate("slider");
    host::AnimationPlayer& player = authored.AddComponent<host::AnimationPlayer>();
    player.AddClip(slide);
    player.AddClip(other);
    // Names the default clip, the one whose speed is to change.
    player.clip = "Slide";
    AnimationSpeed& speed = authored.AddComponent<AnimationSpeed>();
    speed.Animation = player;
    speed.Speed = 2;

    host::GameObject& copy = scene.Instantiate(authored);
    host::AnimationPlayer& copied = *copy.GetComponent<host::AnimationPlayer>();
    // Holds right after copying, before any frame, and on the copy's own player although the
    // component was wired to the template's.
    EXPECT_EQ(copied["Slide"]->speed, 2);
    EXPECT_EQ(copied["Other"]->speed, 1) << "only the default clip";
    EXPECT_EQ(player["Slide"]->speed, 1) << "the template's player is left alone";
    Frames(15);
    // Fifteen frames are 0.25 s, at double speed 0.5 s of the clip, and so half of its one unit.
    EXPECT_NEAR(copy.transform().localPosition().x, 0.5f, 1e-4) << "a quarter second at twice the speed";
}

TEST_F(SceneHelpersTest, TheEmptyProxyCopiesWithItsObject) {
    host::GameObject& authored = scene.CreateTemplate("proxy");
    authored.AddComponent<AnimatorProxy>();
    EXPECT_NE(scene.Instantiate(authored).GetComponent<AnimatorProxy>(), nullptr);
}

} // namespace
