#pragma once
// Changes the game's time scale, at once or smoothly by a real-time tween, and keeps the physics step
// in proportion to it: always the start-up step times the scale, and never 0.
#include "core/SingletonBehaviour.h"

class TimeManager : public SingletonBehaviour<TimeManager> {
public:
    // Identifier of every time-scale tween, so that a new change can stop a running one.
    static constexpr const char* TimeTweenerId = "TimeTweener";

    // Sets the time scale to `target` (1 = normal speed, 0 = stopped) and the physics step with it:
    // at once when `time` is 0, otherwise over `time` seconds of real time.
    void SetTimeScale(float target, float time);

    void OnCreate() override;
    void OnStart() override;

    float defaultFixedDeltaTime() const { return _defaultFixedDeltaTime; }

private:
    void Apply(float scale);

    // The physics step length at start-up: the base of every later physics step.
    float _defaultFixedDeltaTime = 0;
};
