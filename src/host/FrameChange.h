#pragma once
// Whether a frame can look different from the last one drawn: the frame loop asks before it draws,
// and a back end that shows frames skips the drawing (and its GPU work) of a frame that cannot.
//
// A frame is drawn when input came or a pointer is held, a tween runs, a particle lives, the
// camera shakes, the screen's size changed, the physics moved a body, or the digest of what the
// renderer reads changed: every drawn component in play (mesh renderers, images, labels, particle
// systems, the camera and the light) with its object's transform version and its drawn fields, the
// interface's rectangles, canvases and canvas groups. At most a second passes between two drawn
// frames whatever the digest says, so nothing the digest does not cover stays on screen for longer.
#include <cstdint>

#include "host/math/Vector.h"

namespace host {

class Runtime;

class FrameChange {
public:
    // The longest a frame stays on screen undrawn (seconds of real time).
    static constexpr double kMaxStill = 1.0;

    // This frame of `runtime` may differ from the last drawn one; `now` is real time in seconds.
    // Remembers the frame as drawn when it says so.
    bool Check(Runtime& runtime, double now);
    // The next frame is drawn whatever it holds (the window was uncovered, the context made anew).
    void Invalidate() {
        valid_ = false;
        onlyStillTooLong_ = false;
    }
    // The last Check asked for a drawing only because kMaxStill passed: the digest is the one of the
    // frame drawn last, so a back end may skip the drawing if the frame it builds is that frame.
    bool onlyStillTooLong() const { return onlyStillTooLong_; }

private:
    bool valid_ = false;
    bool onlyStillTooLong_ = false;
    std::uint64_t digest_ = 0;
    std::uint64_t motion_ = 0;
    Vector2 screen_{0};
    double drawnAt_ = 0;
};

} // namespace host
