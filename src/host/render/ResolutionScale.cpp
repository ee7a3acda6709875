/*
 * Turns a history of late and on-time frames into a step of kSteps, moving one step at a time
 * except when switching on or off returns it to full. FeedResolutionScale drives it: budget first,
 * then the frame's result, then a changed scale to the renderer. Step changes go through Change,
 * which clears the history and advances the counter that ChangedFor compares.
 */
#include "host/render/ResolutionScale.h"

#include <algorithm>
#include <bit>

#include "host/RuntimeAccess.h"
#include "host/platform/Log.h"
#include "host/render/Renderer.h"

namespace host {

ResolutionScale& ResolutionScale::Running() {
    return Runtime::Current().State<ResolutionScale>();
}

void ResolutionScale::SetEnabled(bool on) {
    const bool wasActive = active();
    enabled_ = on;
    Switched(wasActive);
}

void ResolutionScale::SetAllowed(bool allowed) {
    const bool wasActive = active();
    allowed_ = allowed;
    Switched(wasActive);
}

void ResolutionScale::Switched(bool wasActive) {
    // Flipping one flag while the other holds scaling off changes nothing, so history and waits
    // stay.
    if (active() == wasActive) return;
    if (step_ != 0) Change(0);
    Forget();
    waitToStepUp_ = {};
}

void ResolutionScale::SetBudget(double seconds) {
    if (seconds > 0) tuning_.budgetSeconds = seconds;
}

void ResolutionScale::FrameDrawn(double seconds) {
    if (!active()) return;
    const bool missed = seconds > tuning_.budgetSeconds * tuning_.missOver;
    const int window = std::clamp(tuning_.window, 1, 64);
    // Shifting a 64-bit value by 64 is undefined, so a full window gets its own mask.
    const std::uint64_t kept = window == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << window) - 1;
    recent_ = ((recent_ << 1) | (missed ? 1u : 0u)) & kept;
    if (!missed) {
        OnTime();
        return;
    }
    onTimeRun_ = 0;
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (std::popcount(recent_) < tuning_.missesToStepDown || step_ == last) {
        if (sinceStepUp_ >= 0) ++sinceStepUp_;
        return;
    }
    // Stepping down soon after a step up: that step was too much for now; try it later next time.
    if (sinceStepUp_ >= 0 && sinceStepUp_ <= tuning_.failedTryFrames) {
        // After a failed try at step 0, the wait at step 1 goes from 0 to 180 frames, then 360, up
        // to 1200.
        int& wait = waitToStepUp_[static_cast<std::size_t>(step_ + 1)];
        wait = std::min(std::max(wait, tuning_.onTimeToStepUp) * 2, tuning_.longestWaitToStepUp);
    }
    Change(step_ + 1);
}

void ResolutionScale::FrameSkipped() {
    if (active()) OnTime();
}

void ResolutionScale::OnTime() {
    ++onTimeRun_;
    // A trial runs only after a step up, so step_ + 1 stays inside the array.
    if (sinceStepUp_ >= 0 && ++sinceStepUp_ > tuning_.failedTryFrames) {
        // The step up held: the step below starts from the short wait again.
        waitToStepUp_[static_cast<std::size_t>(step_ + 1)] = 0;
        sinceStepUp_ = -1;
    }
    const int wait = std::max(waitToStepUp_[static_cast<std::size_t>(step_)], tuning_.onTimeToStepUp);
    if (step_ > 0 && onTimeRun_ >= wait) {
        Change(step_ - 1);
        // Must follow Change, which resets this to -1 and would end the trial at once.
        sinceStepUp_ = 0;
    }
}

bool ResolutionScale::ChangedFor(const Renderer* renderer) {
    // Only the last renderer is remembered, so two asking in turn each get true every time.
    if (renderer == appliedTo_ && changes_ == appliedChanges_) return false;
    appliedTo_ = renderer;
    appliedChanges_ = changes_;
    return true;
}

void ResolutionScale::Change(int step) {
    step_ = step;
    ++changes_;
    sinceStepUp_ = -1;
    // The new scale is judged on its own frames.
    Forget();
}

void ResolutionScale::Forget() {
    recent_ = 0;
    onTimeRun_ = 0;
}

void FeedResolutionScale(Runtime& runtime, Renderer& renderer, bool drawn, double seconds) {
    ResolutionScale& scale = runtime.State<ResolutionScale>();
    if (runtime.targetFrameRate() > 0) scale.SetBudget(1.0 / runtime.targetFrameRate());
    if (drawn)
        scale.FrameDrawn(seconds);
    else
        scale.FrameSkipped();
    // ChangedFor comes first because it also records the change as handed on, even when the
    // renderer already has that scale.
    if (!scale.ChangedFor(&renderer) || renderer.sceneScale() == scale.scale()) return;
    renderer.SetSceneScale(scale.scale());
    Log("Resolution: the scene at " + std::to_string(static_cast<int>(scale.scale() * 100 + 0.5f)) + " %");
    runtime.RedrawNextFrame();
}

} // namespace host
