// Time-scale changes, at once and by a real-time tween, with the physics step in proportion.
#include <gtest/gtest.h>

#include "feedback/TimeManager.h"
#include "host/Runtime.h"

namespace {

// Gives each test a clock and a started manager. Tests ask for a scale, run frames of 1/60 s and
// compare the clock's scale and physics step with the step read at the beginning.
class TimeManagerTest : public ::testing::Test {
protected:
    host::Runtime rt;
    host::Clock& clock = rt.clock();
    TimeManager& manager = rt.scene().CreateObject("TimeManager").AddComponent<TimeManager>();
    const float startStep = clock.fixedDeltaTime();

    // The manager's start resets the scale to 1 and takes the physics step as its basis, so it
    // must happen before a test changes either.
    TimeManagerTest() { rt.RunFrame(); } // start
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame();
    }
    // The physics step always follows the scale, and is never 0.
    void ExpectStepFollowsScale() {
        const float scale = clock.timeScale();
        // At scale 0 the product would be a step of zero, so the start-up step is expected
        // instead.
        EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), scale == 0 ? startStep : startStep * scale)
            << "at scale " << scale;
    }
};

TEST_F(TimeManagerTest, AChangeWithoutDurationTakesEffectAtOnce) {
    struct Case {
        float target;
        float step;
    };
    // Each step is the target times the start-up step of 0.02, not the step before it: after 2 has
    // set 0.04, going to 1 gives 0.02 again.
    for (Case c : {Case{0.5f, 0.01f}, Case{2, 0.04f}, Case{0, 0.02f}, Case{1, 0.02f}}) {
        SCOPED_TRACE(c.target);
        manager.SetTimeScale(c.target, 0);
        EXPECT_FLOAT_EQ(clock.timeScale(), c.target);
        EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), c.step);
    }
}

TEST_F(TimeManagerTest, ScaleZeroStopsGameTimeButKeepsThePhysicsStep) {
    manager.SetTimeScale(0, 0);
    const float before = clock.time();
    Frames(30);
    EXPECT_EQ(clock.time(), before);
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), startStep);
}

TEST_F(TimeManagerTest, ANegativeTargetStopsTimeWithTheStartUpStep) {
    // The target is limited to 0 and then treated like a plain stop.
    manager.SetTimeScale(-1, 0);
    EXPECT_EQ(clock.timeScale(), 0);
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), startStep) << "a negative step would stop the physics";
}

TEST_F(TimeManagerTest, TweeningToZeroRunsInRealTimeAndEndsOnTheStartUpStep) {
    manager.SetTimeScale(0, 1);
    EXPECT_EQ(clock.timeScale(), 1) << "the tween is first applied in the frame's tween phase";
    float previous = 1;
    for (int frame = 1; frame < 60; ++frame) {
        rt.RunFrame();
        const float scale = clock.timeScale();
        EXPECT_LT(scale, previous) << "frame " << frame;
        EXPECT_GT(scale, 0) << "frame " << frame;
        ExpectStepFollowsScale();
        previous = scale;
        if (frame == 30) {
            // Halfway through, OutQuad has covered 0.75 of the way, so the scale is 0.25.
            EXPECT_NEAR(scale, 1 - host::Evaluate(host::Ease::OutQuad, 0.5f), 1e-4) << "the default ease";
        }
    }
    rt.RunFrame(); // one second of real time
    EXPECT_EQ(clock.timeScale(), 0);
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), startStep);
    // Kill returns how many tweens it stopped; zero means that none is left under the manager's
    // id.
    EXPECT_EQ(host::Tweens().Kill(TimeManager::TimeTweenerId), 0) << "the tween has ended";
}

TEST_F(TimeManagerTest, TweeningBackFromZeroRunsWhileGameTimeStandsStill) {
    manager.SetTimeScale(0, 0);
    // Starts while game time stands still. A tween on game time would never advance and the game
    // would stay stopped; on real time it is done after 30 frames.
    manager.SetTimeScale(1, 0.5f);
    Frames(30);
    EXPECT_EQ(clock.timeScale(), 1);
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), startStep);
}

TEST_F(TimeManagerTest, ANewChangeStopsARunningTweenWhereItStands) {
    manager.SetTimeScale(0, 1);
    Frames(30);
    const float midway = clock.timeScale();
    // About 0.25 is expected. It has to be clearly above 0, or a jump to the old target could not
    // be told from stopping in place.
    ASSERT_GT(midway, 0.1f);

    manager.SetTimeScale(1, 1);
    rt.RunFrame();
    EXPECT_GT(clock.timeScale(), midway) << "the old tween did not jump to 0 before the new one began";
    // One frame of the new tween covers about 3 percent of the way from 0.25 to 1, some 0.025,
    // well inside the margin.
    EXPECT_LT(clock.timeScale(), midway + 0.1f) << "the new tween starts from where the old one stood";

    manager.SetTimeScale(0.5f, 0);
    // Longer than the second the stopped tween would still have run, so a late write would be
    // seen.
    Frames(90);
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.5f) << "no stopped tween writes any more";
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), startStep / 2);
}

TEST_F(TimeManagerTest, OtherTweensAreLeftRunning) {
    host::GameObject& box = rt.scene().CreateObject("box");
    host::Tweens().MovePosition(box.transform(), {4, 0, 0}, 1).SetEase(host::Ease::Linear);
    // This change stops the manager's own running tween, and must not touch the box's, which has
    // another owner.
    manager.SetTimeScale(0.5f, 0);
    Frames(30);
    // Thirty frames at half speed are 0.25 s of game time, a quarter of the 4 units.
    EXPECT_NEAR(box.transform().position().x, 1, 1e-3) << "a quarter of the way at half speed";
}

TEST(TimeManagerStart, StartResetsTheScaleAndTakesThePhysicsStepOfThatMoment) {
    host::Runtime rt;
    // Set before the manager exists, so that its start finds values other than the defaults: the
    // scale must be reset, but the step must be kept as the new basis.
    rt.clock().SetFixedDeltaTime(0.025f);
    rt.clock().SetTimeScale(0.3f);
    TimeManager& manager = rt.scene().CreateObject("TimeManager").AddComponent<TimeManager>();
    rt.RunFrame();
    EXPECT_EQ(rt.clock().timeScale(), 1);
    manager.SetTimeScale(0.5f, 0);
    // Half of the 0.025 found at the start, not of the usual 0.02.
    EXPECT_FLOAT_EQ(rt.clock().fixedDeltaTime(), 0.0125f);
}

TEST(TimeManagerStart, AManagerMadeOnDemandNeverSetsAStepOfZero) {
    host::Runtime rt;
    // The call makes the manager itself, and no start has run to take the physics step. The
    // manager must have the step by now, since half of an unset one would be zero.
    TimeManager::instance().SetTimeScale(0.5f, 0); // before any frame: not started yet
    EXPECT_FLOAT_EQ(rt.clock().fixedDeltaTime(), 0.01f);
    EXPECT_EQ(rt.scene().FindObjectOfType<TimeManager>()->gameObject().name,
              "TimeManager_EMERGENCY_SINGLETON");
}

} // namespace
