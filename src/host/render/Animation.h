#pragma once
// Keyframed animation of an object's local pose: clips, a player of named clips with a playback
// speed per clip, and a state machine driven by boolean parameters.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace host {

// Keys of one property; sampled linearly between keys, held before the first and after the last.
struct Vector3Track {
    struct Key {
        float time;
        Vector3 value;
    };
    std::vector<Key> keys;
    bool empty() const { return keys.empty(); }
    Vector3 Sample(float time) const;
};

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// A clip animates the local position, the local rotation (Euler degrees) and the local scale of the
// object it plays on; an empty track leaves that property alone.
struct AnimationClip {
    std::string name;
    float length = 1;
    WrapMode wrapMode = WrapMode::Once;
    Vector3Track localPosition, localEulerAngles, localScale;

    // Time inside the clip for a playing time, by the wrap mode.
    float WrapTime(float time) const;
    // Writes the sampled pose at clip time `time` to `target`.
    void Apply(Transform& target, float time) const;
};

// The playback of one clip in an AnimationPlayer.
struct AnimationState {
    std::shared_ptr<const AnimationClip> clip;
    std::string name;
    float time = 0;  // seconds of play, before wrapping
    float speed = 1; // 1 = normal, 0 holds, negative plays backwards
    bool enabled = false;
    float length() const { return clip ? clip->length : 0; }
};

// Plays named clips on its own object's transform, one at a time, in game time.
class AnimationPlayer final : public Component {
public:
    // The clip played on enable when playAutomatically is set, and by Play().
    std::string clip;
    bool playAutomatically = true;

    void AddClip(std::shared_ptr<const AnimationClip> clip);
    // The state of a named clip, or null.
    AnimationState* operator[](const std::string& name);
    AnimationState* GetState(const std::string& name) { return (*this)[name]; }
    // Plays the named clip (the default clip without a name) from its start; stops the others.
    // Returns false when there is no such clip.
    bool Play(const std::string& name = {});
    void Stop();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    void OnEnable() override;
    void OnUpdate() override;
    void RemapReferences(const ReferenceMap&) override {}

private:
    // A deque: the state a caller holds from operator[] stays valid when more clips are added.
    std::deque<AnimationState> states_;
};

// A state machine of clips: each state plays a clip (or holds the pose); transitions move between
// states when boolean parameters have given values. Transitions are tested in list order every
// frame, from the current state (or from any state when `from` is empty); the first that holds
// moves to its state, which starts at its clip's beginning.
class Animator final : public Component {
public:
    struct Condition {
        std::string parameter;
        bool value = true;
    };
    struct Transition {
        std::string from; // empty: from any state other than `to`
        std::string to;
        std::vector<Condition> conditions; // all must hold
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip; // may be null
        float speed = 1;
    };

    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState; // entered on enable; the first state when empty
    float speed = 1;

    // Declares a boolean parameter with its starting value.
    void AddBool(const std::string& name, bool value = false);
    // Setting or reading an undeclared parameter logs one warning line and does nothing.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool HasParameter(const std::string& name) const { return parameters_.count(name) != 0; }

    const std::string& currentState() const { return current_; }
    // Seconds spent in the current state.
    float stateTime() const { return stateTime_; }
    // Moves to `state` now (no transition needed); unknown names are ignored.
    void Play(const std::string& state);

    void OnEnable() override;
    void OnUpdate() override;

private:
    const State* Find(const std::string& name) const;
    void Enter(const std::string& name);
    std::map<std::string, bool> parameters_;
    std::string current_;
    float stateTime_ = 0;
};

} // namespace host
