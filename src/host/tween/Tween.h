#pragma once
// The tween scheduler: position, scale, punch and float tweens with ease, identifier, real-time or
// game-time update and a completion callback. Tweens die silently with their target object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Object.h"
#include "host/scene/Transform.h"
#include "host/time/Clock.h"

namespace host {

enum class Ease {
    Linear,
    InQuad,
    OutQuad, // the default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutBounce,
    OutElastic,
};

// Eased progress for a linear progress t in [0, 1].
float Evaluate(Ease ease, float t);

class Tween {
public:
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& SetId(std::string id) {
        id_ = std::move(id);
        return *this;
    }
    // Runs on the real-time clock (on through time scale 0) instead of game time.
    Tween& SetUpdate(bool realTime) {
        realTime_ = realTime;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }

    const std::string& id() const { return id_; }
    float duration() const { return duration_; }
    bool isComplete() const { return complete_; }

private:
    friend class TweenScheduler;
    std::shared_ptr<Lifetime> target_;
    const void* targetObject_ = nullptr;
    std::function<void(float eased, float linear)> apply_;
    std::function<void()> onComplete_;
    std::string id_;
    double start_ = 0;     // game time when made
    double startReal_ = 0; // real time when made
    float duration_ = 0;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool realTime_ = false;
    bool killed_ = false;
    bool complete_ = false;
};

class TweenScheduler {
public:
    explicit TweenScheduler(const Clock& clock)
        : clock_(clock) {}

    // World position of `target` to `to` over `duration` seconds.
    Tween& MovePosition(Transform& target, Vector3 to, float duration);
    Tween& ScaleLocal(Transform& target, Vector3 to, float duration);
    // Pushes the local scale by `punch` and springs back to the start: `vibrato` oscillations,
    // `elasticity` 0..1 of overshoot back past the start.
    Tween& PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);
    // A float read once through `getter` at the start and written through `setter`; `owner` bounds
    // its life (the tween dies with it).
    Tween& Float(const Object& owner, std::function<float()> getter, std::function<void(float)> setter,
                 float to, float duration);

    // Stops tweens with this id where they are; with `complete`, they jump to the end first and
    // call their completion. Returns how many were stopped.
    int Kill(const std::string& id, bool complete = false);
    int KillTweensOf(const Object& target, bool complete = false);
    // Whether a tween that KillTweensOf(target) would stop is still running.
    bool IsTweening(const Object& target) const;
    // Advances every tween (frame step 6).
    void Update();
    std::size_t activeCount() const;
    void Clear() { tweens_.clear(); }

private:
    Tween& Add(const Object& target, float duration, std::function<void(float, float)> apply);
    Tween& AddOnTransform(Transform& target, float duration, std::function<void(float, float)> apply);
    void Finish(Tween& t);
    const Clock& clock_;
    std::vector<std::unique_ptr<Tween>> tweens_;
};

} // namespace host
