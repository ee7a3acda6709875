#pragma once
// How much of the screen's resolution the 3D scene is drawn at, chosen from the frames' times: a
// device that keeps missing the frame's budget gets the scene in fewer pixels, one step at a time,
// and gets it back once frames have been on time for a while. The interface is always drawn at the
// screen's own resolution; only the scene under it is scaled.
//
// A frame "misses" when it took longer than its budget by more than a tolerance (a frame that waited
// for one more display refresh, at least). One slow frame changes nothing: the scale steps down only
// when enough of the last drawn frames missed. It steps back up after a run of frames on time; a step
// up that is followed by a step down soon after (the device could not hold it) makes the next try at
// that step wait twice as long, so the scale does not swing to and fro. A frame that drew nothing is
// no miss: it counts as one on time, so a scene that came to rest goes back to full resolution.
//
// Back ends feed it once a frame and draw the scene at scale() (FeedResolutionScale); the game
// switches it on and off (Running().SetEnabled, from the player's setting), and the command line can
// hold it off (SetAllowed). Off, the scale is 1.
#include <array>
#include <cstdint>

namespace host {

class Renderer;
class Runtime;

class ResolutionScale {
public:
    // The scales the scene is drawn at, full first.
    static constexpr std::array<float, 4> kSteps{1.0f, 0.85f, 0.7f, 0.5f};

    struct Tuning {
        // Frames of 1/60 s: a display's refresh.
        double budgetSeconds = 1.0 / 60.0;
        // A frame misses when it took more than budget × this (a frame that waited a second refresh
        // did, jitter of a few milliseconds does not).
        double missOver = 1.25;
        // Steps down when this many of the last `window` drawn frames missed.
        int window = 20;
        int missesToStepDown = 6;
        // Steps up after this many frames in a row on time (1.5 s at 60 frames a second) ...
        int onTimeToStepUp = 90;
        // ... or, after a failed try at the step above, twice the wait of the last try, up to this.
        int longestWaitToStepUp = 1200;
        // A step down within this many frames of a step up means the step up failed.
        int failedTryFrames = 120;
    };

    ResolutionScale() = default;
    explicit ResolutionScale(const Tuning& tuning)
        : tuning_(tuning) {}

    // The running runtime's scale (one per runtime).
    static ResolutionScale& Running();

    // Off: the scene at full resolution, and what was measured forgotten. The player's switch.
    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Not allowed: off whatever the switch says (the command line's choice).
    void SetAllowed(bool allowed);
    bool allowed() const { return allowed_; }
    bool active() const { return enabled_ && allowed_; }
    // The frame's budget in seconds (the target frame rate's frame); 0 or less keeps the old one.
    void SetBudget(double seconds);
    double budget() const { return tuning_.budgetSeconds; }

    // A frame was drawn and took `seconds` (what the player waited for it).
    void FrameDrawn(double seconds);
    // A frame drew nothing (it looked like the last one).
    void FrameSkipped();

    float scale() const { return kSteps[static_cast<std::size_t>(step_)]; }
    // Index into kSteps.
    int step() const { return step_; }
    // Grows by one each time the scale changes.
    std::uint64_t changes() const { return changes_; }
    // Whether the scale changed since the last call for `renderer`; true at the first call for each
    // renderer in turn.
    bool ChangedFor(const Renderer* renderer);

private:
    void OnTime();
    void Change(int step);
    void Forget();
    void Switched(bool wasActive);

    Tuning tuning_;
    bool enabled_ = true;
    bool allowed_ = true;
    int step_ = 0;
    // The last `window` drawn frames, one bit each (1 = missed), the newest in bit 0.
    std::uint64_t recent_ = 0;
    int onTimeRun_ = 0;
    // The wait before stepping up from each step, in frames on time.
    std::array<int, kSteps.size()> waitToStepUp_{};
    // Frames since the last step up (counting any frame), while that step is still on trial.
    int sinceStepUp_ = -1;
    std::uint64_t changes_ = 0;
    const Renderer* appliedTo_ = nullptr;
    std::uint64_t appliedChanges_ = 0;
};

// Once a frame, for a back end that draws: tells the runtime's scale how the frame that ended went
// (drawn, and how long the player waited for it; or not drawn) and gives `renderer` the scale for
// the frames to come. A change is logged ("Resolution: the scene at 70 %") and drawn at once. Only
// a change (or a new renderer) is handed on: a scale given to the renderer by hand (a benchmark's)
// stays while this one stands.
void FeedResolutionScale(Runtime& runtime, Renderer& renderer, bool drawn, double seconds);

} // namespace host
