/*
 * Turns play time into local poses on a Transform. A clip wraps the time by its mode, samples up
 * to three keyframe tracks and writes the results. AnimationPlayer and Animator both go through
 * that path, but keep time differently: the player advances a clock in each enabled state, while
 * the Animator has one clock that Enter sets back to zero. Both pose the object as soon as a clip
 * starts, then advance in OnUpdate by the frame's delta time, scaled by speed.
 */
#include "host/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "host/RuntimeAccess.h"
#include "host/platform/Log.h"
#include "host/scene/GameObject.h"
#include "host/time/Clock.h"

namespace host {
namespace {

// A play time this close to a clip's end has reached it: sixty frames of 1/60 s add up to a hair
// under or over one second.
constexpr float kEndTolerance = 1e-5f;

// `x` modulo `period`, in [0, period).
float Repeat(float x, float period) {
    // std::fmod keeps the sign of `x`, so backward play needs the shift: -0.25 with period 1 gives
    // -0.25, then 0.75.
    const float r = std::fmod(x, period);
    return r < 0 ? r + period : r;
}

} // namespace

Vector3 Vector3Track::Sample(float time) const {
    if (keys.empty()) return Vector3(0);
    // These two tests hold the end values and also leave `time` strictly inside the keys, so the
    // search below finds neither begin() nor end(). Keys must be in ascending time order.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it exists since time > the first key's.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // With keys at 1 s and 3 s, time 1.5 gives (1.5 - 1) / 2 = 0.25, a quarter of the way from `a`
    // to `b`.
    return glm::mix(a.value, b.value, (time - a.time) / span);
}

float AnimationClip::WrapTime(float time) const {
    // Keeps a zero period away from std::fmod.
    if (length <= 0) return 0;
    switch (wrapMode) {
    case WrapMode::Loop:
        return Repeat(time, length);
    case WrapMode::PingPong: {
        // One cycle runs there and back, so its period is twice the length: for length 2, time 3
        // lies on the way back and gives 4 - 3 = 1.
        const float t = Repeat(time, 2 * length);
        return t <= length ? t : 2 * length - t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(time, 0.0f, length);
}

void AnimationClip::Apply(Transform& target, float time) const {
    if (!localPosition.empty()) target.SetLocalPosition(localPosition.Sample(time));
    // The angles are blended as plain numbers before the conversion, so keys of 350 and 10 degrees
    // turn back through 180, not across 0.
    if (!localEulerAngles.empty()) target.SetLocalRotation(EulerDegrees(localEulerAngles.Sample(time)));
    if (!localScale.empty()) target.SetLocalScale(localScale.Sample(time));
}

// --- AnimationPlayer ---------------------------------------------------------------------------

void AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> added) {
    if (!added) return;
    // A clip with a known name replaces the old one in place. The state keeps its time, speed and
    // enabled flag, and names stay unique.
    if (AnimationState* existing = (*this)[added->name]) {
        existing->clip = std::move(added);
        return;
    }
    AnimationState state;
    // The name is copied before the move below empties `added`.
    state.name = added->name;
    state.clip = std::move(added);
    states_.push_back(std::move(state));
}

AnimationState* AnimationPlayer::operator[](const std::string& name) {
    for (AnimationState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool AnimationPlayer::Play(const std::string& name) {
    AnimationState* state = (*this)[name.empty() ? clip : name];
    if (!state) return false;
    for (AnimationState& s : states_)
        s.enabled = false;
    state->enabled = true;
    // Played backwards, a clip starts from its end.
    state->time = state->speed < 0 ? state->length() : 0;
    // Poses the object now, without waiting for the next OnUpdate.
    state->clip->Apply(transform(), state->clip->WrapTime(state->time));
    return true;
}

// Rewinds the states but leaves the object in its current pose.
void AnimationPlayer::Stop() {
    for (AnimationState& s : states_) {
        s.enabled = false;
        s.time = 0;
    }
}

bool AnimationPlayer::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool AnimationPlayer::IsPlaying(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimationState& s) { return s.enabled && s.name == name; });
}

void AnimationPlayer::OnEnable() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

void AnimationPlayer::OnUpdate() {
    const float dt = Time().deltaTime();
    for (AnimationState& s : states_) {
        if (!s.enabled) continue;
        const AnimationClip& c = *s.clip;
        s.time += dt * s.speed;
        if (c.wrapMode == WrapMode::Once) {
            // Ends on the last pose (the first one when playing backwards) and stops there.
            const bool atEnd = s.speed >= 0 ? s.time >= c.length - kEndTolerance : s.time <= kEndTolerance;
            if (atEnd) {
                // Lands exactly on the end, since the tolerance can trigger slightly early: with
                // length 1, a time of 0.999995 already counts. ClampForever skips this branch and
                // stays enabled, holding its last pose.
                s.time = s.speed >= 0 ? c.length : 0;
                c.Apply(transform(), s.time);
                s.enabled = false;
                continue;
            }
        }
        c.Apply(transform(), c.WrapTime(s.time));
    }
}

// --- Animator ----------------------------------------------------------------------------------

void Animator::AddBool(const std::string& name, bool value) {
    parameters_[name] = value;
}

void Animator::SetBool(const std::string& name, bool value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Log("Animator on " + gameObject().name + ": no parameter \"" + name + "\"");
        return;
    }
    it->second = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Log("Animator on " + gameObject().name + ": no parameter \"" + name + "\"");
        return false;
    }
    return it->second;
}

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Enter(const std::string& name) {
    current_ = name;
    stateTime_ = 0;
    const State* state = Find(name);
    // A state without a clip leaves the pose as it was.
    if (state && state->clip) state->clip->Apply(transform(), state->clip->WrapTime(0));
}

void Animator::Play(const std::string& state) {
    if (Find(state)) Enter(state);
}

// Each enable restarts the state clock but keeps the parameter values. A default name that matches
// no state falls back to the first one.
void Animator::OnEnable() {
    if (!defaultState.empty() && Find(defaultState))
        Enter(defaultState);
    else if (!states.empty())
        Enter(states.front().name);
}

void Animator::OnUpdate() {
    for (const Transition& t : transitions) {
        // An empty `from` excludes the target itself; otherwise a condition that stays true would
        // re-enter the state every frame and freeze it on its first pose.
        const bool fromHere = t.from.empty() ? current_ != t.to : t.from == current_;
        if (!fromHere || !Find(t.to)) continue;
        const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const Condition& c) {
            auto it = parameters_.find(c.parameter);
            // An undeclared parameter fails the condition even when `value` is false. A transition
            // with no conditions holds at once.
            return it != parameters_.end() && it->second == c.value;
        });
        if (holds) {
            // The new state shows its first pose this frame and plays on from the next.
            Enter(t.to);
            return;
        }
    }
    const State* state = Find(current_);
    if (!state) return;
    stateTime_ += Time().deltaTime() * speed * state->speed;
    if (state->clip) state->clip->Apply(transform(), state->clip->WrapTime(stateTime_));
}

} // namespace host
