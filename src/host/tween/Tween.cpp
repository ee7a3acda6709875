/*
 * Runs callbacks over time, giving each the eased and the linear progress. The factory methods
 * capture the start value and a callback in Add, and Update derives progress from the clock until
 * Finish applies the end value and calls the completion. Killing only sets a flag, and Update
 * erases flagged tweens after its loop. This lets callbacks kill or add tweens while a loop is
 * running.
 */
#include "host/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include <tweeny/easing.h>

namespace host {

float Evaluate(Ease ease, float t) {
    using E = tweeny::easing;
    // Only the input is clamped; an ease such as OutBack can still return more than 1 on its way.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
        return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad:
        return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
        return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
        return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
        return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
        return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine:
        return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
        return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
        return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
        return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
        return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::OutElastic:
        return E::elasticOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

Tween& TweenScheduler::Add(const Object& target, float duration, std::function<void(float, float)> apply) {
    auto t = std::make_unique<Tween>();
    // Holding the shared lifetime lets later passes ask whether the target is alive without
    // touching the object.
    t->target_ = target.lifetime();
    t->targetObject_ = &target;
    t->apply_ = std::move(apply);
    t->duration_ = std::max(0.0f, duration);
    // Both clocks are noted because SetUpdate picks one only after this method has returned.
    t->start_ = clock_.gameTimeExact();
    t->startReal_ = clock_.realTimeExact();
    // The tween lives on the heap, so this reference survives growth of the vector, but not the
    // tween's removal.
    Tween& ref = *t;
    tweens_.push_back(std::move(t));
    return ref;
}

Tween& TweenScheduler::AddOnTransform(Transform& target, float duration,
                                      std::function<void(float, float)> apply) {
    Tween& t = Add(target, duration, std::move(apply));
    // Stopped by its object: KillTweensOf(gameObject) reaches it.
    t.targetObject_ = &target.gameObject();
    return t;
}

Tween& TweenScheduler::MovePosition(Transform& target, Vector3 to, float duration) {
    // Read now rather than when a delay ends, so a move made during the delay is overwritten. From
    // 0 to 10, eased progress 0.25 gives 2.5.
    const Vector3 from = target.position();
    Transform* tr = &target;
    return AddOnTransform(target, duration, [=](float e, float) { tr->SetPosition(from + (to - from) * e); });
}

Tween& TweenScheduler::ScaleLocal(Transform& target, Vector3 to, float duration) {
    const Vector3 from = target.localScale();
    Transform* tr = &target;
    return AddOnTransform(target, duration,
                          [=](float e, float) { tr->SetLocalScale(from + (to - from) * e); });
}

Tween& TweenScheduler::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato,
                                  float elasticity) {
    Vector3 start = target.localScale();
    Transform* tr = &target;
    // Counts half-swings, each covering pi of phase. With vibrato 10 and elasticity 0.5, linear
    // 0.05 gives sine 1 and decay 0.95, an offset of 0.95 * punch; linear 0.15 gives sine -1,
    // halved to -0.5, times 0.85, so -0.425 * punch.
    const float oscillations = static_cast<float>(std::max(1, vibrato));
    const float elastic = std::clamp(elasticity, 0.0f, 1.0f);
    Tween& t = AddOnTransform(target, duration, [=](float, float linear) {
        // A decaying oscillation: the first half-swing goes out along the punch, later swings back
        // past the start only as far as the elasticity allows.
        float phase = linear * oscillations * 3.14159265f;
        float swing = std::sin(phase);
        if (swing < 0) swing *= elastic;
        float decay = 1.0f - linear;
        tr->SetLocalScale(linear >= 1.0f ? start : start + punch * (swing * decay));
    });
    // The callback ignores the eased value, so choosing another ease has no effect on a punch.
    return t.SetEase(Ease::Linear);
}

Tween& TweenScheduler::Float(const Object& owner, std::function<float()> getter,
                             std::function<void(float)> setter, float to, float duration) {
    float from = getter();
    return Add(owner, duration,
               [from, to, setter = std::move(setter)](float e, float) { setter(from + (to - from) * e); });
}

void TweenScheduler::Finish(Tween& t) {
    // Applies the end state explicitly, since a frame rarely falls exactly on the end time.
    t.apply_(Evaluate(t.ease_, 1.0f), 1.0f);
    t.complete_ = true;
    // Set before the completion runs, so a Kill made from inside it skips this tween.
    t.killed_ = true;
    if (t.onComplete_) {
        // Moved out first, so the tween no longer holds the completion while it runs.
        auto fn = std::move(t.onComplete_);
        fn();
    }
}

int TweenScheduler::Kill(const std::string& id, bool complete) {
    int n = 0;
    // Goes by index because a completion called through Finish may add tweens and reallocate the
    // vector.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (t.killed_ || t.id_ != id) continue;
        ++n;
        if (complete && t.target_->alive) Finish(t);
        t.killed_ = true;
    }
    return n;
}

int TweenScheduler::KillTweensOf(const Object& target, bool complete) {
    int n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        // Compares addresses: tweens on a transform are filed under its GameObject, so that is the
        // object to pass.
        if (t.killed_ || t.targetObject_ != &target) continue;
        ++n;
        if (complete && t.target_->alive) Finish(t);
        t.killed_ = true;
    }
    return n;
}

void TweenScheduler::Update() {
    // Tweens made during this pass (by a completion) are first advanced on the next one.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = *tweens_[i];
        if (t.killed_) continue;
        // Callbacks can hold raw pointers to the target, so a dead one ends the tween with neither
        // a last apply nor a completion.
        if (!t.target_->alive) {
            t.killed_ = true;
            continue;
        }
        // Measured from the start rather than summed per frame. With delay 0.5 and duration 2, 1.5
        // seconds after creation gives elapsed 1 and linear 0.5; a negative value means the delay
        // is still running.
        const double elapsed = t.realTime_ ? clock_.realTimeExact() - t.startReal_ - t.delay_
                                           : clock_.gameTimeExact() - t.start_ - t.delay_;
        if (elapsed < 0) continue;
        // The tolerance absorbs clock rounding that would cost an extra frame, and the zero test
        // keeps the division below valid.
        if (t.duration_ <= 0 || elapsed + 1e-6 >= t.duration_) {
            Finish(t);
            continue;
        }
        float linear = static_cast<float>(elapsed / t.duration_);
        t.apply_(Evaluate(t.ease_, linear), linear);
    }
    // Erasing waits until the loop is over so that its indices hold. References to the erased
    // tweens end here.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->killed_; }),
                  tweens_.end());
}

bool TweenScheduler::IsTweening(const Object& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const std::unique_ptr<Tween>& t) {
        // Killed tweens can stay in the list until the next Update, so the flag must be tested
        // too.
        return !t->killed_ && t->targetObject_ == &target;
    });
}

std::size_t TweenScheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->killed_; }));
}

} // namespace host
