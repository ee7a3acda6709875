#pragma once
// Camera shake by impulses. An ImpulseSource sends an impulse to every ImpulseListener of the scene;
// a listener (on a camera's object) sums the live impulses into a view offset that the renderer
// adds to that camera's view. Only the picture moves: the camera's transform, its screen rays and
// its projection of world points stay where they are, so pointer input does not shake.
//
// An impulse is a random offset that changes direction `frequency` times a second (smoothly) and
// decays from `amplitude` to 0 over `duration` seconds of real time (a freeze frame does not hold
// it).
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace host {

class ImpulseSource final : public Component {
public:
    float amplitude = 0.12f; // world units at the start
    float duration = 0.25f;  // seconds of real time
    float frequency = 22;    // direction changes per second

    // One impulse with the source's own settings.
    void GenerateImpulse() { GenerateImpulse(1); }
    // One impulse with its amplitude scaled by `force`.
    void GenerateImpulse(float force);
};

class ImpulseListener final : public Component {
public:
    float gain = 1;

    // World-space offset of the view now (zero with no live impulse).
    Vector3 offset() const { return offset_; }
    bool shaking() const { return !impulses_.empty(); }
    // Adds an impulse that starts now.
    void Receive(float amplitude, float duration, float frequency);

    void OnUpdate() override;

private:
    struct Impulse {
        double start = 0;
        float amplitude = 0, duration = 0, frequency = 0;
        unsigned seed = 0;
    };
    Vector3 OffsetOf(const Impulse& impulse, double now) const;
    std::vector<Impulse> impulses_;
    Vector3 offset_{0};
    unsigned nextSeed_ = 1;
};

} // namespace host
