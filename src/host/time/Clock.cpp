#include "host/time/Clock.h"

#include <algorithm>

namespace host {

int Clock::BeginFrame(double realSeconds) {
    ++frame_;
    realDelta_ = realSeconds;
    realTime_ += realSeconds;
    gameDelta_ = std::min(realSeconds, kMaxFrameStep) * timeScale_;
    gameTime_ += gameDelta_;
    physicsAccumulator_ += gameDelta_;
    int steps = 0;
    // A small tolerance keeps a step that is owed by rounding from slipping into the next frame.
    const double step = fixedDelta_;
    while (step > 0 && physicsAccumulator_ + 1e-9 >= step) {
        physicsAccumulator_ -= step;
        ++steps;
    }
    return steps;
}

} // namespace host
