/*
 * Draws all values from one process-wide Mersenne Twister and counts the draws. With the same seed
 * and standard library, the same calls in the same order repeat their values; since the methods
 * share the engine, adding or dropping a call shifts the values that follow.
 */
#include "host/platform/Random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace host {
namespace {
struct Source {
    std::mt19937 engine;
    std::uint64_t draws = 0;
    Source() {
        engine.seed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
};
Source& Shared() {
    static Source source;
    return source;
}
// Uniform float in [0, 1], both ends included.
float Unit(std::mt19937& e) {
    return static_cast<float>(static_cast<double>(e() - std::mt19937::min()) /
                              static_cast<double>(std::mt19937::max() - std::mt19937::min()));
}
} // namespace

void Random::Seed(std::uint32_t seed) {
    // Restarts the sequence but leaves the draw count running.
    Shared().engine.seed(seed);
}

int Random::Range(int min, int max) {
    auto& s = Shared();
    ++s.draws;
    // Counted above although the engine is not advanced; the distribution below needs a range that
    // is not empty.
    if (min >= max) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(s.engine));
}

float Random::Range(float min, float max) {
    auto& s = Shared();
    ++s.draws;
    return min + (max - min) * Unit(s.engine);
}

Vector3 Random::InsideUnitSphere() {
    auto& s = Shared();
    ++s.draws;
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Points are drawn in the cube around the ball and those outside the ball are thrown away,
    // which keeps the rest uniform. The ball fills about 52% of the cube, so a call takes about
    // two tries on average, and the number of engine values used varies.
    for (;;) {
        Vector3 p(d(s.engine), d(s.engine), d(s.engine));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quaternion Random::Rotation() {
    // Shoemake's method: uniform over the unit quaternions.
    auto& s = Shared();
    ++s.draws;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double u1 = d(s.engine), u2 = d(s.engine), u3 = d(s.engine);
    double a = std::sqrt(1 - u1), b = std::sqrt(u1);
    constexpr double kTwoPi = 6.283185307179586;
    // a² + b² is (1 - u1) + u1 = 1, so the length is already 1 and normalize only takes out
    // rounding.
    return glm::normalize(Quaternion(
        static_cast<float>(b * std::cos(kTwoPi * u3)), static_cast<float>(a * std::sin(kTwoPi * u2)),
        static_cast<float>(a * std::cos(kTwoPi * u2)), static_cast<float>(b * std::sin(kTwoPi * u3))));
}

std::uint64_t Random::DrawCount() {
    return Shared().draws;
}

} // namespace host
