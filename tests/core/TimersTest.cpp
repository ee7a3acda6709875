// The rate limiter and the game-time moment, on the host clock (headless frames of exactly 1/60 s).
#include <gtest/gtest.h>

#include <cmath>

#include "core/OnceInSeconds.h"
#include "core/ZqTime.h"
#include "host/Runtime.h"

namespace {

// Drives a rate limiter and a settable moment by running whole frames, so elapsed time is a frame
// count over 60. Both read the clock of the fixture's runtime, which must exist before they are
// asked anything. Setting the time scale to 0 separates game time from real time, and each test
// then checks which of the two an answer follows.
class TimersTest : public ::testing::Test {
protected:
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            rt.RunFrame();
    }
    host::Runtime rt;
};

TEST_F(TimersTest, AnswersTrueOncePerIntervalWithTheIntervalItselfEnough) {
    OnceInSeconds timer(0.25f);
    RunFrames(15); // 0.25 s
    EXPECT_TRUE(timer.Check());
    EXPECT_FALSE(timer.Check());
    RunFrames(14);
    EXPECT_FALSE(timer.Check()) << "0.2333 s since the last true answer";
    RunFrames(1);
    EXPECT_TRUE(timer.Check()) << "exactly 0.25 s since the last true answer";
    EXPECT_FALSE(timer.Check());
}

TEST_F(TimersTest, ATrueAnswerAtTimeZeroDoesNotStartAnInterval) {
    OnceInSeconds timer(1.0f);
    EXPECT_TRUE(timer.Check());
    EXPECT_TRUE(timer.Check());
    // One frame is far less than the 1 s interval, yet the next check is true because the answers
    // at time 0 started none. That check, at 1/60 s, starts the first interval.
    RunFrames(1);
    EXPECT_TRUE(timer.Check());
    EXPECT_FALSE(timer.Check());
}

TEST_F(TimersTest, TheRealTimeClockKeepsCountingWhileGameTimeStands) {
    OnceInSeconds game(0.1f);
    OnceInSeconds real(0.1f, false);
    RunFrames(1);
    ASSERT_TRUE(game.Check());
    ASSERT_TRUE(real.Check());
    rt.clock().SetTimeScale(0);
    // 12 frames are 0.2 s of real time, twice the interval, while game time stays at 1/60 s.
    RunFrames(12);
    EXPECT_FALSE(game.Check());
    EXPECT_TRUE(real.Check());
    rt.clock().SetTimeScale(1);
    RunFrames(12);
    EXPECT_TRUE(game.Check());
}

TEST_F(TimersTest, ResetRestartsOnlyAnExpiredInterval) {
    OnceInSeconds timer(0.1f);
    RunFrames(1);
    ASSERT_TRUE(timer.Check()); // interval from 1/60 s
    RunFrames(3);
    timer.Reset(); // within the interval: nothing changes
    RunFrames(4);  // 0.1167 s after the true answer, 0.0667 s after the Reset
    EXPECT_TRUE(timer.Check());

    // 7 frames are 0.1167 s, past the 0.1 s interval, so this Reset takes effect.
    RunFrames(7);
    timer.Reset(); // expired: a new interval starts here
    RunFrames(3);
    // 10 frames after the last true answer but only 3 (0.05 s) after the Reset; without the
    // restart this would be true.
    EXPECT_FALSE(timer.Check());
    RunFrames(4);
    EXPECT_TRUE(timer.Check());
}

TEST_F(TimersTest, AMomentPassesOnTheGameClock) {
    RunFrames(60); // 1 s
    ZqTime moment;
    moment.Set(1.5f);
    EXPECT_TRUE(moment.IsSet());
    EXPECT_FALSE(moment.Passed());
    EXPECT_NEAR(moment.TimeFromNow(), -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(static_cast<float>(moment), 1.5f);

    rt.clock().SetTimeScale(0);
    RunFrames(60);
    EXPECT_FALSE(moment.Passed()) << "game time stands at time scale 0";
    rt.clock().SetTimeScale(1);
    // The 60 frames at scale 0 added nothing, so 30 more take game time from 1 s to exactly 1.5 s,
    // and reaching the moment counts as passed.
    RunFrames(30);
    EXPECT_TRUE(moment.Passed());
    EXPECT_NEAR(moment.TimeFromNow(), 0.0f, 1e-4f);
    RunFrames(6);
    EXPECT_NEAR(moment.TimeFromNow(), 0.1f, 1e-4f);
}

TEST_F(TimersTest, AMomentThatIsNotSetLiesInfinitelyFarBack) {
    ZqTime never;
    EXPECT_FALSE(never.IsSet());
    // Time 0 counts as not set, so it cannot be used as a moment.
    never.Set(0);
    EXPECT_FALSE(never.IsSet());
    EXPECT_EQ(never.TimeFromNow(), -INFINITY);

    ZqTime reset(2.0f);
    reset.Reset();
    EXPECT_FALSE(reset.IsSet());
    EXPECT_FLOAT_EQ(static_cast<float>(reset), -1.0f);
    EXPECT_EQ(reset.TimeFromNow(), -INFINITY);
    // An unset moment has passed even at time 0, before a frame has run.
    EXPECT_TRUE(reset.Passed());
    RunFrames(1);
    EXPECT_TRUE(reset.Passed());
}

} // namespace
