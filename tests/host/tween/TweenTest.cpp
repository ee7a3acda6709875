// The tween scheduler: eases, completion, stopping and the life of the target.
#include <gtest/gtest.h>

#include "host/Runtime.h"

using namespace host;

namespace {

// Members are built in declaration order, so the runtime must stay above the object it creates.
// The tests count in frames of 1/60 s: 30 calls of RunFrame are half a second of tween time.
class TweenTest : public ::testing::Test {
protected:
    Runtime rt;
    GameObject& obj = rt.scene().CreateObject("obj");
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
};

TEST(Ease, CurvesStartAndEndWhereTheyShould) {
    for (Ease e :
         {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::InOutQuad, Ease::OutCubic, Ease::OutSine}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
    }
    // Out-quad at half time is 1 - (1 - 0.5)² = 0.75, where in-quad would give 0.25, so this line
    // tells the two curves apart.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::Linear, 0.25f), 0.25f, 1e-6);
}

TEST_F(TweenTest, MovesToTheTargetAndCompletesOnce) {
    int completions = 0;
    Tweens().MovePosition(obj.transform(), {0, 0, 10}, 0.5f).OnComplete([&] { ++completions; });
    // Fifteen frames are 0.25 s of the 0.5 s move. No ease is set, so the default out-quad puts z
    // near 7.5, between the two bounds.
    Frames(15);
    float z = obj.transform().position().z;
    EXPECT_GT(z, 5.0f) << "out-quad is past half way at half time";
    EXPECT_LT(z, 10.0f);
    Frames(15);
    EXPECT_EQ(obj.transform().position(), Vector3(0, 0, 10));
    EXPECT_EQ(completions, 1);
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens().activeCount(), 0u);
}

TEST_F(TweenTest, StopByIdLeavesTheValueWhereItIsWithoutCompleting) {
    bool completed = false;
    Tweens().MovePosition(obj.transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).SetId("move").OnComplete([&] {
        completed = true;
    });
    // Half of the one-second move at linear ease gives x near 5. The later tolerance of 0.2 leaves
    // room for one frame's step, 10/60 or about 0.17.
    Frames(30);
    float x = obj.transform().position().x;
    EXPECT_EQ(Tweens().Kill("move"), 1);
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(obj.transform().position().x, x);
    EXPECT_NEAR(x, 5, 0.2);
}

TEST_F(TweenTest, DiesSilentlyWithItsTarget) {
    bool completed = false;
    Tweens().ScaleLocal(obj.transform(), Vector3(0), 0.3f).OnComplete([&] { completed = true; });
    Destroy(obj);
    Frames(30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens().activeCount(), 0u);
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
    float value = 0;
    rt.clock().SetTimeScale(0);
    Tweens()
        .Float(
            obj, [&] { return value; }, [&](float v) { value = v; }, 1, 0.2f)
        .SetUpdate(true);
    float game = 0;
    Tweens().Float(
        obj, [&] { return game; }, [&](float v) { game = v; }, 1, 0.2f);
    // Twenty frames last 0.33 s, longer than both 0.2 s tweens, so only the stopped game clock can
    // keep the second value at 0.
    Frames(20);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FLOAT_EQ(game, 0);
}

TEST_F(TweenTest, PunchScaleReturnsToTheStartScale) {
    obj.transform().SetLocalScale({1, 1, 1});
    Tweens().PunchScale(obj.transform(), {0.1f, 0.1f, 0.1f}, 0.7f, 10, 1);
    Frames(3);
    EXPECT_NE(obj.transform().localScale(), Vector3(1));
    float maxScale = 0;
    // With the three frames above, this makes 48 frames or 0.8 s, enough for the 0.7 s punch to
    // end. The peak may not pass the start scale plus the punch, 1 + 0.1.
    for (int i = 0; i < 45; ++i) {
        rt.RunFrame();
        maxScale = std::max(maxScale, obj.transform().localScale().x);
    }
    EXPECT_LE(maxScale, 1.1f + 1e-4f);
    EXPECT_EQ(obj.transform().localScale(), Vector3(1));
}

} // namespace
