#include "feedback/TimeManager.h"

void TimeManager::OnCreate() {
    // Read again on start; taken here too so that a change asked for before the first frame (by a
    // manager made on demand) never sets a physics step of 0.
    _defaultFixedDeltaTime = host::Time().fixedDeltaTime();
}

void TimeManager::OnStart() {
    host::Time().SetTimeScale(1);
    _defaultFixedDeltaTime = host::Time().fixedDeltaTime();
}

void TimeManager::SetTimeScale(float target, float time) {
    host::Tweens().Kill(TimeTweenerId);
    if (time == 0) {
        Apply(target);
        return;
    }
    host::Tweens()
        .Float(
            *this, [] { return host::Time().timeScale(); }, [this](float v) { Apply(v); }, target, time)
        .SetId(TimeTweenerId)
        .SetUpdate(true);
}

void TimeManager::Apply(float scale) {
    host::Clock& clock = host::Time();
    clock.SetTimeScale(scale);
    // The clock holds a negative scale at 0; the step follows the scale it holds.
    const float held = clock.timeScale();
    clock.SetFixedDeltaTime(held == 0 ? _defaultFixedDeltaTime : _defaultFixedDeltaTime * held);
}
