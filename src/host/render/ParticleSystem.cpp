#include "host/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "host/RuntimeAccess.h"
#include "host/time/Clock.h"

namespace host {
namespace {

// Particles whose age is within this of their lifetime are gone: sixty frames of 1/60 s add up to a
// hair under or over one second.
constexpr float kAgeTolerance = 1e-5f;
// The same slack for the end of a cycle and for whole particles owed by the rate.
constexpr float kCycleTolerance = 1e-5f;
constexpr float kDebtTolerance = 1e-4f;

// Each system gets its own seed so that two effects played together do not move in lockstep, and
// the game's seeded random source is never touched by effects.
std::uint32_t NextSeed() {
    static std::uint32_t counter = 0;
    return ++counter * 2654435761u;
}

// Any unit vector perpendicular to `axis` (unit length).
Vector3 Perpendicular(Vector3 axis) {
    const Vector3 other = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(axis, other));
}

} // namespace

void ParticleSystem::OnCreate() {
    // Also reseeds a copy made from a template, which arrives with the template's generator state.
    rng_.seed(NextSeed());
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

void ParticleSystem::OnUpdate() {
    Simulate(Time().deltaTime());
}

void ParticleSystem::Play() {
    playing_ = true;
    emissionEnabled_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitDebt_ = 0;
    if (clear) Clear();
}

bool ParticleSystem::IsAlive() const {
    return (playing_ && emissionEnabled_) || !particles_.empty();
}

void ParticleSystem::Emit(int count) {
    const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i)
        particles_.push_back(Spawn());
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;

    // Live particles first, so the ones born in this step start at age 0 where they were spawned.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        p.angle = std::fmod(p.angle + p.spin * seconds, 360.0f);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - kAgeTolerance; });

    // Emission, cycle by cycle: a step that crosses the end of a looping cycle starts the next one
    // (and its burst) and spends the rest of the step in it.
    float left = seconds;
    while (playing_ && left > 0) {
        const float step = std::min(left, std::max(0.0f, duration - cycleTime_));
        if (emissionEnabled_ && rateOverTime > 0) {
            emitDebt_ += rateOverTime * step;
            const int whole = static_cast<int>(std::floor(emitDebt_ + kDebtTolerance));
            emitDebt_ -= static_cast<float>(whole);
            Emit(whole);
        }
        cycleTime_ += step;
        left -= step;
        if (cycleTime_ < duration - kCycleTolerance) break;
        // A cycle of no length would loop forever within one step: it ends instead.
        if (!loop || duration <= 0) {
            playing_ = false;
            emitDebt_ = 0;
            break;
        }
        cycleTime_ = 0;
        if (emissionEnabled_) Emit(burstCount);
    }
}

Color ParticleSystem::DrawColor(const Particle& p) const {
    Color c = p.color;
    if (fadeOut && p.lifetime > 0) {
        const float t = p.age / p.lifetime;
        c.w *= std::clamp((1.0f - t) * 3.0f, 0.0f, 1.0f);
    }
    return c;
}

float ParticleSystem::DrawSize(const Particle& p) const {
    if (!shrinkOut || p.lifetime <= 0) return p.size;
    return p.size * std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
}

float ParticleSystem::Uniform(float min, float max) {
    const double unit = double(rng_() - rng_.min()) / double(rng_.max() - rng_.min());
    return min + static_cast<float>(unit) * (max - min);
}

ParticleSystem::Particle ParticleSystem::Spawn() {
    const Transform& t = transform();
    Particle p;
    const Vector3 local(Uniform(-boxHalfExtents.x, boxHalfExtents.x),
                        Uniform(-boxHalfExtents.y, boxHalfExtents.y),
                        Uniform(-boxHalfExtents.z, boxHalfExtents.z));
    p.position = t.TransformPoint(local);

    // A direction spread evenly over the cap of the cone around the object's emission axis.
    Vector3 axis = t.rotation() * direction;
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(0, 1, 0);
    const float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
    const float cosTheta = onConeRim ? std::cos(spread) : Uniform(std::cos(spread), 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Uniform(0.0f, glm::two_pi<float>());
    const Vector3 u = Perpendicular(axis), v = glm::cross(axis, u);
    const Vector3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    p.velocity = dir * Uniform(startSpeedMin, startSpeedMax);

    p.size = Uniform(startSizeMin, startSizeMax);
    p.lifetime = Uniform(lifetimeMin, lifetimeMax);
    p.angle = Uniform(0.0f, 360.0f);
    p.spin = Uniform(-spinMax, spinMax);
    if (!colors.empty()) {
        const auto index = static_cast<std::size_t>(rng_() % colors.size());
        p.color = colors[index];
    }
    return p;
}

} // namespace host
