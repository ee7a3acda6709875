#pragma once
// A particle effect: small coloured quads emitted from the object's position, moved by their own
// velocity, gravity and drag, fading out over their life. Emission has an on/off switch that leaves
// the particles already emitted to live out. The window build draws the particles; simulation runs
// in game time in every build, so tests see the same particles as a player would.
#include <cstdint>
#include <random>
#include <vector>

#include "host/render/Material.h"
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace host {

class ParticleSystem final : public Component {
public:
    struct Particle {
        Vector3 position{0}; // world
        Vector3 velocity{0};
        Color color{1};
        float size = 0.1f; // world units, edge of the quad
        float age = 0;
        float lifetime = 1;
        float angle = 0; // degrees about the view axis
        float spin = 0;  // degrees per second
    };
    enum class Look { Spark, Confetti };

    // Emission.
    bool playOnEnable = true; // starts playing whenever the object becomes active
    float duration = 1;       // seconds of emission per cycle
    bool loop = false;        // starts a new cycle after each one
    float rateOverTime = 0;   // particles per second while playing and emitting
    int burstCount = 0;       // particles emitted at once when a cycle starts
    int maxParticles = 1000;
    // Spawning.
    Vector3 boxHalfExtents{0};  // particles start anywhere in this box around the object (local axes)
    Vector3 direction{0, 1, 0}; // local axis of the cone of start velocities
    float spreadDegrees = 30;   // half-angle of that cone
    bool onConeRim = false;     // every start direction on the cone's rim: at 90° a flat ring
    float startSpeedMin = 1, startSpeedMax = 3;
    float startSizeMin = 0.1f, startSizeMax = 0.2f;
    float lifetimeMin = 1, lifetimeMax = 1;
    float spinMax = 0; // each particle spins at up to this many degrees per second, either way
    std::vector<Color> colors{Color(1)}; // each particle takes one at random
    // Motion.
    Vector3 gravity{0, -9.81f, 0};
    float drag = 0; // velocity lost per second, as a fraction
    // Look.
    Look look = Look::Spark;
    bool fadeOut = true;    // alpha falls to 0 over the last third of a particle's life
    bool shrinkOut = false; // size falls to 0 over the life

    // Starts a cycle (and the burst); resets the emission switch to on.
    void Play();
    // Stops playing; with `clear` also removes the live particles.
    void Stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    // The emission switch: off stops new particles (rate and bursts) but keeps playing.
    void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
    bool emissionEnabled() const { return emissionEnabled_; }
    // Playing with emission on, or particles still alive.
    bool IsAlive() const;
    // Emits `count` particles now, whatever the switch says.
    void Emit(int count);
    const std::vector<Particle>& particles() const { return particles_; }
    void Clear() { particles_.clear(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // Advances the simulation by `seconds` (OnUpdate does it with the frame's game time).
    void Simulate(float seconds);

    // How a particle is drawn now: its colour with the fade applied, its edge with the shrink.
    Color DrawColor(const Particle& particle) const;
    float DrawSize(const Particle& particle) const;

private:
    Particle Spawn();
    float Uniform(float min, float max);
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emissionEnabled_ = true;
};

} // namespace host
