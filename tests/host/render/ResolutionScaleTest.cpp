// The scene's resolution chosen from the frames' times: down a step only when many recent frames
// missed their budget, up again after a while on time, slower to try again after a failed try, and
// full resolution whenever it is switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/render/Renderer.h"
#include "host/render/ResolutionScale.h"

namespace {

using host::ResolutionScale;

// One line of a case: frames fed (or a switch thrown), then the scale expected after them.
struct Step {
    enum Kind { Drawn, Skipped, Off, On, NotAllowed, Budget } kind;
    int frames = 1;
    // A drawn frame's time; the budget's length for Budget.
    double ms = 0;
    float expected = -1; // -1: not checked after this step
};

Step Late(int frames, float expected = -1) {
    return {Step::Drawn, frames, 40, expected};
}
Step OnTime(int frames, float expected = -1) {
    return {Step::Drawn, frames, 16, expected};
}
Step Took(double ms, int frames, float expected = -1) {
    return {Step::Drawn, frames, ms, expected};
}
Step Skip(int frames, float expected = -1) {
    return {Step::Skipped, frames, 0, expected};
}
Step Switch(Step::Kind kind, float expected = -1) {
    return {kind, 1, 0, expected};
}

struct Case {
    std::string name;
    std::vector<Step> steps;
    int changes;
};

// Default tuning: 60 frames a second, a miss over 20.8 ms, down after 6 misses among the last 20
// drawn frames, up after 90 frames on time, a failed try (down within 120 frames) doubling the
// next wait.
const std::vector<Case> kCases = {
    {"one slow frame changes nothing", {OnTime(100), Took(500, 1), OnTime(10, 1.0f)}, 0},
    {"steps down after six misses", {Late(5, 1.0f), Late(1, 0.85f)}, 1},
    {"six misses within twenty frames step down", {Late(5), OnTime(14, 1.0f), Late(1, 0.85f)}, 1},
    {"misses spread over more than the window do not add up",
     {Late(1), OnTime(20), Late(1), OnTime(20), Late(1), OnTime(20), Late(1), OnTime(20), Late(1), OnTime(20),
      Late(1, 1.0f)},
     0},
    {"each step is judged on its own frames", {Late(6, 0.85f), Late(5, 0.85f), Late(1, 0.7f)}, 2},
    {"steps down to the lowest and no further", {Late(18, 0.5f), Late(100, 0.5f)}, 3},
    {"jitter within the tolerance is on time", {Took(20.5, 200, 1.0f)}, 0},
    {"back up after a while on time", {Late(6, 0.85f), OnTime(89, 0.85f), OnTime(1, 1.0f)}, 2},
    {"a miss starts the run on time again",
     {Late(6, 0.85f), OnTime(80), Late(1), OnTime(80, 0.85f), OnTime(10, 1.0f)},
     2},
    {"frames that drew nothing count as on time", {Late(12, 0.7f), Skip(90, 0.85f), Skip(90, 1.0f)}, 4},
    {"a failed try waits twice as long before the next",
     {Late(6, 0.85f), OnTime(90, 1.0f), Late(6, 0.85f), OnTime(179, 0.85f), OnTime(1, 1.0f)},
     4},
    {"a try that held makes the next wait short again",
     {Late(6, 0.85f), OnTime(90, 1.0f), Late(6, 0.85f), OnTime(180, 1.0f), OnTime(121), Late(6, 0.85f),
      OnTime(90, 1.0f)},
     6},
    {"a step down long after a step up is no failed try",
     {Late(6, 0.85f), OnTime(90, 1.0f), OnTime(200), Late(6, 0.85f), OnTime(90, 1.0f)},
     4},
    {"off keeps full resolution", {Switch(Step::Off), Late(100, 1.0f), Skip(100, 1.0f)}, 0},
    {"off goes back to full at once and forgets the misses",
     {Late(12, 0.7f), Switch(Step::Off, 1.0f), Switch(Step::On), Late(5, 1.0f), Late(1, 0.85f)},
     4},
    {"not allowed holds it off whatever the switch",
     {Switch(Step::NotAllowed), Switch(Step::On), Late(100, 1.0f)},
     0},
    {"a longer budget: 40 ms frames are on time at 30 frames a second",
     {{Step::Budget, 1, 1000.0 / 30}, Late(100, 1.0f), Took(60, 6, 0.85f)},
     1},
};

class ResolutionScaleCase : public ::testing::TestWithParam<Case> {};

TEST_P(ResolutionScaleCase, FollowsTheFramesTimes) {
    ResolutionScale scale;
    int line = 0;
    for (const Step& step : GetParam().steps) {
        ++line;
        for (int i = 0; i < step.frames; ++i) {
            if (step.kind == Step::Drawn) scale.FrameDrawn(step.ms / 1000);
            if (step.kind == Step::Skipped) scale.FrameSkipped();
        }
        if (step.kind == Step::Off) scale.SetEnabled(false);
        if (step.kind == Step::On) scale.SetEnabled(true);
        if (step.kind == Step::NotAllowed) scale.SetAllowed(false);
        if (step.kind == Step::Budget) scale.SetBudget(step.ms / 1000);
        if (step.expected >= 0) {
            EXPECT_FLOAT_EQ(scale.scale(), step.expected) << "after step " << line;
        }
    }
    EXPECT_EQ(scale.changes(), static_cast<std::uint64_t>(GetParam().changes));
}

INSTANTIATE_TEST_SUITE_P(Frames, ResolutionScaleCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// A renderer that only keeps the scale it is given: what a back end's feed hands on.
class ScaleOnlyRenderer final : public host::Renderer {
public:
    void Submit(const host::RenderFrame&) override {}
    const FrameStats& lastFrameStats() const override { return stats_; }
    host::PixelImage ReadPixels(host::Vector2) override { return {}; }
    void SetShadows(bool) override {}
    bool shadows() const override { return true; }
    void SetSceneScale(float scale) override {
        scale_ = scale;
        ++set_;
    }
    float sceneScale() const override { return scale_; }
    int set_ = 0;

private:
    FrameStats stats_;
    float scale_ = 1;
};

// A back end's feed: the runtime's own scale, its frame rate's budget, the renderer told of each
// change once, with one log line, and the frame after it drawn whatever it holds.
TEST(ResolutionScaleFeed, HandsEachChangeToTheRendererOnceAndSaysSo) {
    host::Runtime runtime;
    ScaleOnlyRenderer renderer;
    runtime.SetTargetFrameRate(30);
    host::ClearLogHistory();
    for (int i = 0; i < 30; ++i)
        host::FeedResolutionScale(runtime, renderer, true, 0.04);
    EXPECT_EQ(renderer.set_, 0) << "40 ms frames are on time at 30 frames a second";
    for (int i = 0; i < 6; ++i)
        host::FeedResolutionScale(runtime, renderer, true, 0.1);
    EXPECT_FLOAT_EQ(renderer.sceneScale(), 0.85f);
    EXPECT_EQ(renderer.set_, 1);
    const std::vector<std::string> log = host::LogHistory();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Resolution: the scene at 85 %"), 1);
    EXPECT_FLOAT_EQ(host::ResolutionScale::Running().scale(), 0.85f) << "the runtime's own";

    // A scale given to the renderer by hand stays while the runtime's stands.
    renderer.SetSceneScale(0.5f);
    for (int i = 0; i < 10; ++i)
        host::FeedResolutionScale(runtime, renderer, true, 0.04);
    EXPECT_FLOAT_EQ(renderer.sceneScale(), 0.5f);
    // A new renderer (a new graphics context) gets the runtime's scale at once.
    ScaleOnlyRenderer second;
    host::FeedResolutionScale(runtime, second, true, 0.04);
    EXPECT_FLOAT_EQ(second.sceneScale(), 0.85f);

    // Switched off (the player's setting): back to full at the next frame, whether drawn or not.
    host::ResolutionScale::Running().SetEnabled(false);
    host::FeedResolutionScale(runtime, renderer, false, 0);
    EXPECT_FLOAT_EQ(renderer.sceneScale(), 1.0f);
    EXPECT_EQ(renderer.set_, 3) << "the change, the hand's, the change back";
    EXPECT_EQ(host::LogHistory().back(), "Resolution: the scene at 100 %");

    // A second runtime starts at full resolution with its own scale.
    host::Runtime other;
    EXPECT_FLOAT_EQ(host::ResolutionScale::Running().scale(), 1.0f);
    EXPECT_TRUE(host::ResolutionScale::Running().enabled());
}

} // namespace
