// Step sequences, delayed calls and their timing within the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Runtime.h"

using namespace host;

namespace {

// Keeps two parallel lists: entry i of frames is the frame in which entry i of log was noted, so
// tests can check both order and timing.
struct Runner : Component {
    std::vector<std::string> log;
    std::vector<std::uint64_t> frames;

    void Note(const std::string& what) {
        log.push_back(what);
        frames.push_back(Time().frameCount());
    }
    Sequence TwoEndOfFrames() {
        Note("begin");
        co_await WaitEndOfFrame();
        Note("first");
        co_await WaitEndOfFrame();
        Note("second");
    }
    // The duration is a value parameter and so lives in the coroutine's own frame; it stays valid
    // after the caller has returned.
    Sequence Seconds(float s) {
        co_await WaitSeconds(s);
        Note("done");
    }
    Sequence RealSeconds(float s) {
        co_await WaitRealSeconds(s);
        Note("real");
    }
    Sequence NextFrames() {
        co_await WaitNextFrame();
        Note("next");
        co_await WaitNextFrame();
        Note("next2");
    }
    Sequence SelfStopping() {
        Note("before");
        co_await WaitNextFrame();
        // Deactivating the owner from inside: the body runs on until it suspends, then it is gone.
        gameObject().SetActive(false);
        Note("after stop");
        co_await WaitNextFrame();
        Note("never");
    }
    // Lets a test start a sequence from inside a frame, during the updates, instead of between
    // frames.
    bool startNextFromUpdate = false;
    void OnUpdate() override {
        if (startNextFromUpdate) {
            // Cleared before starting, so one request gives one sequence and not one in every
            // frame.
            startNextFromUpdate = false;
            StartSequence(TwoEndOfFrames());
        }
    }
};

// The runner is created in rt's scene, so rt has to be declared before it.
class SequenceTest : public ::testing::Test {
protected:
    Runtime rt;
    Runner& runner = rt.scene().CreateObject("runner").AddComponent<Runner>();
};

TEST_F(SequenceTest, StartsEagerlyUpToTheFirstWait) {
    runner.StartSequence(runner.TwoEndOfFrames());
    // No frame has run: "begin" was noted inside StartSequence itself.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"begin"}));
}

TEST_F(SequenceTest, TwoEndOfFrameWaitsLandOneFrameApart) {
    rt.RunFrame();
    runner.startNextFromUpdate = true;
    rt.RunFrame();
    ASSERT_EQ(runner.log, (std::vector<std::string>{"begin", "first"}));
    EXPECT_EQ(runner.frames[0], runner.frames[1]) << "the first wait ends with the frame it began in";
    rt.RunFrame();
    ASSERT_EQ(runner.log.size(), 3u);
    // The second wait begins while a frame is ending and must not be satisfied by that same end,
    // or both notes would carry one frame number.
    EXPECT_EQ(runner.frames[2], runner.frames[1] + 1);
}

TEST_F(SequenceTest, WaitSecondsResumesInTheFirstFrameThatReachesTheTime) {
    runner.StartSequence(runner.Seconds(0.3f));
    int frames = 0;
    // The limit of 100 frames makes a sequence that never resumes fail the test instead of hanging
    // it.
    while (runner.log.empty() && frames < 100) {
        rt.RunFrame();
        ++frames;
    }
    // 0.3 × 60 = 18, with no extra frame lost to rounding of the summed frame times.
    EXPECT_EQ(frames, 18) << "0.3 s at 60 frames per second";
}

TEST_F(SequenceTest, GameSecondsStandStillAtTimeScaleZeroRealSecondsDoNot) {
    rt.clock().SetTimeScale(0);
    runner.StartSequence(runner.Seconds(0.1f));
    runner.StartSequence(runner.RealSeconds(0.1f));
    // Twenty frames are about 0.33 s of real time, well past both waits of 0.1 s, so the missing
    // "done" is due to the stopped game clock.
    for (int i = 0; i < 20; ++i)
        rt.RunFrame();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"real"}));
}

TEST_F(SequenceTest, WaitNextFrameResumesOncePerFrame) {
    runner.StartSequence(runner.NextFrames());
    EXPECT_TRUE(runner.log.empty());
    rt.RunFrame();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"next"}));
    rt.RunFrame();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"next", "next2"}));
}

TEST_F(SequenceTest, InvokeAfterZeroNeverCallsInsideTheCall) {
    int calls = 0;
    runner.InvokeAfter(0, [&] { ++calls; });
    // Even without a delay the call is put off to the next frame, so a caller can finish its own
    // work first. The second frame below shows that it is made once only.
    EXPECT_EQ(calls, 0);
    rt.RunFrame();
    EXPECT_EQ(calls, 1);
    rt.RunFrame();
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, DeactivatingOrStoppingTheOwnerEndsItsSequences) {
    int calls = 0;
    runner.InvokeAfter(0.1f, [&] { ++calls; });
    // Switching off drops the first call, and switching on again does not bring it back. The
    // second call, made afterwards, is dropped by StopAllSequences. Adding 1 and 10 tells from a
    // failing result which of them got through.
    runner.gameObject().SetActive(false);
    runner.gameObject().SetActive(true);
    runner.InvokeAfter(0.1f, [&] { calls += 10; });
    runner.StopAllSequences();
    for (int i = 0; i < 20; ++i)
        rt.RunFrame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rt.sequences().activeCount(), 0u);
}

TEST_F(SequenceTest, StartOnAnInactiveOwnerDoesNotRun) {
    runner.gameObject().SetActive(false);
    int calls = 0;
    // The request is dropped, not kept for later, and causes no error.
    runner.InvokeAfter(0, [&] { ++calls; });
    rt.RunFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(SequenceTest, ASequenceStoppedWhileItRunsFinishesItsStepThenIsGone) {
    runner.StartSequence(runner.SelfStopping());
    // The sequence has noted "before" and now waits for the next frame, where it switches its own
    // owner off.
    EXPECT_EQ(rt.sequences().activeCount(), 1u);
    rt.RunFrame();
    EXPECT_EQ(rt.sequences().activeCount(), 0u);
    // With the owner active again, two more frames give the sequence every chance to resume, yet
    // "never" must not be logged.
    runner.gameObject().SetActive(true);
    rt.RunFrame();
    rt.RunFrame();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"before", "after stop"}));
}

TEST_F(SequenceTest, DestroyedOwnerDropsPendingCalls) {
    GameObject& o = rt.scene().CreateObject("o");
    Runner& r = o.AddComponent<Runner>();
    int calls = 0;
    r.InvokeAfter(0.1f, [&] { ++calls; });
    // The object goes at the end of the next frame. The delay of 0.1 s is about 6 frames, so the
    // call is still pending at that moment and has to go with its owner.
    Destroy(o);
    rt.RunFrame();
    rt.RunFrame();
    EXPECT_EQ(calls, 0);
}

} // namespace
