#pragma once
// Game time (scaled, stands still at time scale 0), real time, the frame step and the physics step.
#include <cstdint>

namespace host {

class Clock {
public:
    // A frame's real duration is capped at this before scaling.
    static constexpr double kMaxFrameStep = 1.0 / 3.0;

    float time() const { return static_cast<float>(gameTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double gameTimeExact() const { return gameTime_; }
    double realTimeExact() const { return realTime_; }
    // Game-time duration of the current frame.
    float deltaTime() const { return static_cast<float>(gameDelta_); }
    float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
    float fixedDeltaTime() const { return fixedDelta_; }
    void SetFixedDeltaTime(float seconds) { fixedDelta_ = seconds; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frameCount() const { return frame_; }

    // Starts a new frame of `realSeconds`; returns the number of physics steps it owes.
    int BeginFrame(double realSeconds);

private:
    double gameTime_ = 0;
    double realTime_ = 0;
    double gameDelta_ = 0;
    double realDelta_ = 0;
    double physicsAccumulator_ = 0;
    float fixedDelta_ = 0.02f;
    float timeScale_ = 1;
    std::uint64_t frame_ = 0;
};

} // namespace host
