// Keyframed animation: track sampling, clip wrap modes, the clip player with its speeds, and the
// state machine driven by boolean parameters.
#include <gtest/gtest.h>

#include <memory>

#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/render/Animation.h"

using namespace host;

namespace {

// The plain tests call the track and clip functions directly on hand-built keys, while the two
// fixtures put a component on a scene object and step a runtime frame by frame. A frame advances
// 1/60 s, so frame counts stand for play times: 30 frames are half a second. Results are read back
// from the object's transform or from the component's own state. Both fixtures configure the
// component while its object is inactive and activate it last, so that it starts with its clips,
// states and parameters in place.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Moves along x from 0 to `length` over `length` seconds.
std::shared_ptr<AnimationClip> Slide(const std::string& name, float length, WrapMode mode) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrapMode = mode;
    // Position x equals the clip time in seconds, so a test can read the play time straight off
    // the transform.
    clip->localPosition.keys = {{0, Vector3(0)}, {length, Vector3(length, 0, 0)}};
    return clip;
}

TEST(Vector3TrackTest, SamplesLinearlyBetweenKeysAndHoldsOutside) {
    Vector3Track track;
    track.keys = {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {3, {2, 4, -2}}};
    struct Case {
        float time;
        Vector3 value;
    };
    // The keys are unevenly spaced, so the fraction must come from the surrounding pair: time 2 is
    // halfway between keys 1 and 3 and gives (2, 2, -1). Times -1 and 7 lie outside and take the
    // nearest end key.
    for (Case c : {Case{-1, {0, 0, 0}}, Case{0, {0, 0, 0}}, Case{0.5f, {1, 0, 0}}, Case{1, {2, 0, 0}},
                   Case{2, {2, 2, -1}}, Case{3, {2, 4, -2}}, Case{7, {2, 4, -2}}}) {
        ExpectNear(track.Sample(c.time), c.value);
    }
    // A lone key has no neighbour to interpolate towards, so its value holds both before and after
    // its time.
    Vector3Track single;
    single.keys = {{0.5f, {1, 2, 3}}};
    ExpectNear(single.Sample(0), {1, 2, 3});
    ExpectNear(single.Sample(9), {1, 2, 3});
}

TEST(AnimationClipTest, WrapModesMapPlayTimeIntoTheClip) {
    struct Case {
        WrapMode mode;
        float time, wrapped;
    };
    // The clip is 2 s long. Loop takes a negative time up into the range, -0.5 to 1.5, and sends
    // an exact multiple such as 4 back to 0. PingPong repeats every 4 s: 2.5 is on the way back
    // and gives 4 - 2.5 = 1.5, while 4.5 is 0.5 into the next round.
    const Case cases[] = {
        {WrapMode::Once, 0.5f, 0.5f},
        {WrapMode::Once, 3, 2},
        {WrapMode::Once, -1, 0},
        {WrapMode::ClampForever, 5, 2},
        {WrapMode::Loop, 2.5f, 0.5f},
        {WrapMode::Loop, 4, 0},
        {WrapMode::Loop, -0.5f, 1.5f},
        {WrapMode::PingPong, 1.5f, 1.5f},
        {WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, 4.5f, 0.5f},
        {WrapMode::PingPong, 3.75f, 0.25f},
    };
    AnimationClip clip;
    clip.length = 2;
    for (const Case& c : cases) {
        clip.wrapMode = c.mode;
        EXPECT_NEAR(clip.WrapTime(c.time), c.wrapped, 1e-5f) << int(c.mode) << " at " << c.time;
    }
}

TEST(AnimationClipTest, ApplyWritesTheAnimatedPropertiesOnlyInLocalSpace) {
    Runtime rt;
    GameObject& parent = rt.scene().CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    GameObject& child = rt.scene().CreateObject("Child", &parent.transform());
    child.transform().SetLocalScale({3, 3, 3});
    AnimationClip clip;
    clip.length = 1;
    clip.localPosition.keys = {{0, {0, 0, 0}}, {1, {0, 2, 0}}};
    clip.localEulerAngles.keys = {{0, {0, 0, 0}}, {1, {0, 90, 0}}};
    clip.Apply(child.transform(), 0.5f);
    ExpectNear(child.transform().localPosition(), {0, 1, 0});
    // The track writes the local position, so the parent's offset of 10 along x still adds to it
    // in world space.
    ExpectNear(child.transform().position(), {10, 1, 0});
    const Quaternion expected = EulerDegrees({0, 45, 0});
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(child.transform().localRotation(), expected)), 1, 1e-5f);
    ExpectNear(child.transform().localScale(), {3, 3, 3}, "no scale track, scale untouched");
}

class AnimationPlayerTest : public ::testing::Test {
protected:
    // The speed belongs to the state that AddClip creates, so it can only be set after that call.
    // Activating the object last starts the clip named in the player's clip field.
    AnimationPlayer& MakePlayer(std::shared_ptr<AnimationClip> clip, float speed = 1) {
        GameObject& object = rt.scene().CreateObject("Animated");
        object.SetActive(false);
        auto& player = object.AddComponent<AnimationPlayer>();
        player.clip = clip->name;
        player.AddClip(clip);
        player[clip->name]->speed = speed;
        object.SetActive(true);
        return player;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
    float X(const AnimationPlayer& p) const { return p.transform().localPosition().x; }
    Runtime rt;
};

TEST_F(AnimationPlayerTest, OnceStopsAtTheEndAndSpeedTwoGetsThereInHalfTheTime) {
    struct Case {
        float speed;
        int framesToEnd;
    };
    // Each frame moves the clip by speed / 60 s, so the 1 s clip ends after 60 / speed frames: 30
    // at speed 2, 120 at speed 0.5.
    for (Case c : {Case{1, 60}, Case{2, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(c.speed);
        AnimationPlayer& player = MakePlayer(Slide("slide", 1, WrapMode::Once), c.speed);
        EXPECT_TRUE(player.IsPlaying("slide"));
        Frames(c.framesToEnd / 2);
        EXPECT_NEAR(X(player), 0.5f, 1e-4f);
        // Stops one frame short of the end: at speed 1 that is frame 59, with x at 59/60 and the
        // clip still playing.
        Frames(c.framesToEnd / 2 - 1);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_LT(X(player), 1);
        Frames(1);
        EXPECT_FALSE(player.isPlaying());
        // Compared exactly, because the finishing frame must write the end pose itself and not
        // leave the last sample before it.
        EXPECT_EQ(X(player), 1);
        Frames(5);
        EXPECT_EQ(X(player), 1);
        DestroyImmediate(player.gameObject());
    }
}

TEST_F(AnimationPlayerTest, LoopAndPingPongKeepPlayingThroughTheEnd) {
    AnimationPlayer& loop = MakePlayer(Slide("loop", 1, WrapMode::Loop));
    AnimationPlayer& pingPong = MakePlayer(Slide("pingpong", 1, WrapMode::PingPong));
    Frames(75); // 1.25 s
    // At 1.25 s the loop is 0.25 s into its second pass, while the ping-pong is on its way back at
    // 2 - 1.25 = 0.75. At 2.25 s both are moving forwards again at 0.25.
    EXPECT_NEAR(X(loop), 0.25f, 1e-4f);
    EXPECT_NEAR(X(pingPong), 0.75f, 1e-4f);
    Frames(60); // 2.25 s
    EXPECT_NEAR(X(loop), 0.25f, 1e-4f);
    EXPECT_NEAR(X(pingPong), 0.25f, 1e-4f);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(pingPong.isPlaying());
}

TEST_F(AnimationPlayerTest, PlayByNameSwitchesClipsAndUnknownNamesAreRefused) {
    AnimationPlayer& player = MakePlayer(Slide("slide", 1, WrapMode::Once));
    AnimationState* slide = player["slide"];
    // Twenty additions are enough to make a growing array move its elements, which would leave the
    // held pointer dangling if states were stored by value in one.
    for (int i = 0; i < 20; ++i)
        player.AddClip(Slide("extra " + std::to_string(i), 1, WrapMode::Once));
    EXPECT_EQ(player["slide"], slide) << "a state held by a caller outlives clips added later";
    auto lift = std::make_shared<AnimationClip>();
    lift->name = "lift";
    lift->wrapMode = WrapMode::ClampForever;
    lift->localPosition.keys = {{0, {0, 0, 0}}, {1, {0, 5, 0}}};
    player.AddClip(lift);
    Frames(30);
    EXPECT_TRUE(player.Play("lift"));
    EXPECT_FALSE(player.IsPlaying("slide"));
    // 90 frames are 1.5 s, past the last key at 1 s.
    Frames(90);
    // ClampForever holds the last pose and stays playing.
    EXPECT_TRUE(player.IsPlaying("lift"));
    EXPECT_NEAR(player.transform().localPosition().y, 5, 1e-4f);
    // A refused Play must leave the current clip running, and looking up an unknown name gives
    // null, so callers have to check before they dereference.
    EXPECT_FALSE(player.Play("missing"));
    EXPECT_EQ(player["missing"], nullptr);
    EXPECT_TRUE(player.IsPlaying("lift"));
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(AnimationPlayerTest, CopiesOfATemplateAnimateThemselvesAndKeepTheirOwnSpeed) {
    GameObject& authored = rt.scene().CreateTemplate("Spinner");
    auto& player = authored.AddComponent<AnimationPlayer>();
    player.clip = "slide";
    player.AddClip(Slide("slide", 1, WrapMode::Once));
    GameObject& a = rt.scene().Instantiate(authored);
    GameObject& b = rt.scene().Instantiate(authored);
    (*b.GetComponent<AnimationPlayer>())["slide"]->speed = 2;
    // After half a second the copy at speed 1 is halfway and the one at speed 2 has reached the
    // end. The template itself must not move, and the speed set on one copy must not show up in
    // the other.
    Frames(30);
    EXPECT_NEAR(a.transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(b.transform().localPosition().x, 1);
    EXPECT_EQ(authored.transform().localPosition().x, 0);
    EXPECT_EQ((*a.GetComponent<AnimationPlayer>())["slide"]->speed, 1);
}

class AnimatorTest : public ::testing::Test {
protected:
    // Log echo is switched off because one test provokes warnings on purpose. TearDown turns it on
    // again, as the setting is not part of the fixture.
    void SetUp() override {
        SetLogEcho(false);
        GameObject& object = rt.scene().CreateObject("Hand");
        object.SetActive(false);
        animator = &object.AddComponent<Animator>();
        auto pressed = std::make_shared<AnimationClip>();
        pressed->name = "pressed";
        pressed->length = 0.5f;
        pressed->localScale.keys = {{0, {1, 1, 1}}, {0.5f, {0.5f, 0.5f, 0.5f}}};
        animator->states = {{"Idle", nullptr, 1}, {"Pressed", pressed, 1}, {"Released", nullptr, 1}};
        // Order matters, since the first transition whose conditions hold is taken. An empty
        // source name matches whatever state is current.
        animator->transitions = {
            {"Idle", "Pressed", {{"Press", true}}},
            {"", "Released", {{"Release", true}}},
            {"Released", "Idle", {{"Release", false}}},
        };
        animator->AddBool("Press");
        animator->AddBool("Release");
        object.SetActive(true);
    }
    void TearDown() override { SetLogEcho(true); }
    Runtime rt;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TransitionsFollowTheParametersInListOrder) {
    EXPECT_EQ(animator->currentState(), "Idle");
    rt.RunFrame();
    EXPECT_EQ(animator->currentState(), "Idle");

    // Both hold from Idle: the first listed wins this frame, the any-state one the next.
    animator->SetBool("Press", true);
    animator->SetBool("Release", true);
    rt.RunFrame();
    EXPECT_EQ(animator->currentState(), "Pressed");
    // State time starts at 0 in the frame that enters the state and only grows from the next one.
    EXPECT_EQ(animator->stateTime(), 0);
    rt.RunFrame();
    EXPECT_EQ(animator->currentState(), "Released");
    // An any-state transition does not restart the state it leads to.
    rt.RunFrame();
    EXPECT_EQ(animator->currentState(), "Released");
    // Re-entering Released would have reset the time to 0, so a positive value shows that the
    // state was kept.
    EXPECT_GT(animator->stateTime(), 0);

    animator->SetBool("Release", false);
    rt.RunFrame();
    // Press is still true, yet the machine rests in Idle: one frame takes one transition, and
    // going on to Pressed would need another. Taking a transition does not clear the parameter
    // either.
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(animator->GetBool("Press"));
    EXPECT_TRUE(LogHistory().empty());
}

TEST_F(AnimatorTest, AStateClipPlaysFromItsStart) {
    animator->SetBool("Press", true);
    rt.RunFrame();
    ASSERT_EQ(animator->currentState(), "Pressed");
    // The entering frame shows the clip at time 0. The 15 frames after it add 0.25 s, half of the
    // 0.5 s clip, so the scale is halfway from 1 to 0.5.
    ExpectNear(animator->transform().localScale(), {1, 1, 1});
    for (int i = 0; i < 15; ++i)
        rt.RunFrame();
    ExpectNear(animator->transform().localScale(), {0.75f, 0.75f, 0.75f});
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndChangesNothing) {
    animator->SetBool("Jump", true);
    ASSERT_EQ(LogHistory().size(), 1u);
    EXPECT_NE(LogHistory()[0].find("\"Jump\""), std::string::npos) << LogHistory()[0];
    EXPECT_FALSE(animator->HasParameter("Jump"));
    EXPECT_FALSE(animator->GetBool("Press"));
    rt.RunFrame();
    EXPECT_EQ(animator->currentState(), "Idle");

    // Cleared so that the warning from reading is counted apart from the one from writing. Neither
    // call may add the parameter as a side effect.
    ClearLogHistory();
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_EQ(LogHistory().size(), 1u);
    EXPECT_FALSE(animator->HasParameter("Jump"));
}

} // namespace
