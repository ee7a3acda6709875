#include "host/render/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

#include "host/RuntimeAccess.h"
#include "host/scene/Scene.h"
#include "host/time/Clock.h"

namespace host {
namespace {

// A well-mixed 32-bit hash of an impulse's seed and a step number: the same impulse always shakes
// the same way, and the game's seeded random source is left alone.
std::uint32_t Hash(std::uint32_t seed, std::uint32_t n) {
    std::uint64_t x = (std::uint64_t(seed) << 32) | n;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

float Unit(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) / static_cast<float>(1u << 24);
}

// The pseudo-random unit vector of step `n` of an impulse.
Vector3 Direction(std::uint32_t seed, std::uint32_t n) {
    const float z = 2.0f * Unit(Hash(seed, 2 * n)) - 1.0f;
    const float phi = glm::two_pi<float>() * Unit(Hash(seed, 2 * n + 1));
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// An impulse ends this close to its duration: real time adds up frame steps that are not exact.
constexpr double kEndTolerance = 1e-6;

} // namespace

void ImpulseSource::GenerateImpulse(float force) {
    for (ImpulseListener* listener : CurrentScene().FindObjectsOfType<ImpulseListener>())
        listener->Receive(amplitude * force, duration, frequency);
}

void ImpulseListener::Receive(float amplitude, float duration, float frequency) {
    if (duration <= 0 || amplitude == 0) return;
    const double now = Time().realTimeExact();
    impulses_.push_back({now, amplitude, duration, frequency, nextSeed_++});
    // Counts from this frame on, even when the listener has already updated in it.
    offset_ += gain * OffsetOf(impulses_.back(), now);
}

void ImpulseListener::OnUpdate() {
    const double now = Time().realTimeExact();
    std::erase_if(impulses_, [now](const Impulse& i) { return now - i.start >= i.duration - kEndTolerance; });
    Vector3 sum(0);
    for (const Impulse& i : impulses_)
        sum += OffsetOf(i, now);
    offset_ = gain * sum;
}

Vector3 ImpulseListener::OffsetOf(const Impulse& impulse, double now) const {
    const double elapsed = now - impulse.start;
    if (elapsed < 0 || elapsed >= impulse.duration - kEndTolerance) return Vector3(0);
    const auto t = static_cast<float>(elapsed);
    // Eases out to exactly nothing at the end of the duration.
    const float left = 1.0f - t / impulse.duration;
    const float envelope = left * left;
    // The direction glides from one random unit vector to the next, `frequency` steps a second.
    const float phase = t * std::max(0.0f, impulse.frequency);
    const float step = std::floor(phase);
    const float f = phase - step;
    const float s = f * f * (3.0f - 2.0f * f);
    const auto n = static_cast<std::uint32_t>(step);
    const Vector3 dir = glm::mix(Direction(impulse.seed, n), Direction(impulse.seed, n + 1), s);
    return dir * (impulse.amplitude * envelope);
}

} // namespace host
