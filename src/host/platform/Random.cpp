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
// Every mapping of the generator's 32-bit words to a range is the project's own, so that a seed
// draws the same numbers whichever standard library a build uses (the standard leaves the
// distributions' algorithms to each library; only the engine's words are fixed).

// Uniform float in [0, 1], both ends included.
float Unit(std::mt19937& e) {
    return static_cast<float>(static_cast<double>(e() - std::mt19937::min()) /
                              static_cast<double>(std::mt19937::max() - std::mt19937::min()));
}

// Uniform integer in [0, span), span >= 1: the high word of word × span, with the low words that
// would favour some results drawn again (Lemire's multiply-and-reject), so every result is as likely.
std::uint32_t Below(std::mt19937& e, std::uint64_t span) {
    std::uint64_t product = std::uint64_t{e()} * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // 2^32 mod span: the low words that number too many.
        const auto threshold = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % span);
        while (low < threshold) {
            product = std::uint64_t{e()} * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

// Uniform float in [0, 1): one word over 2^32 in single precision, a result rounded up to 1 taken
// back to the float just below it.
float UnitBelowOne(std::mt19937& e) {
    const float u = static_cast<float>(e()) / 4294967296.0f;
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

// Uniform double in [0, 1): two words (the second the high one) over 2^64, likewise kept below 1.
double UnitBelowOneDouble(std::mt19937& e) {
    const double low = static_cast<double>(e());
    const double high = static_cast<double>(e());
    const double u = (low + high * 4294967296.0) / 18446744073709551616.0;
    return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}
} // namespace

void Random::Seed(std::uint32_t seed) {
    // Restarts the sequence but leaves the draw count running.
    Shared().engine.seed(seed);
}

int Random::Range(int min, int max) {
    auto& s = Shared();
    ++s.draws;
    if (min >= max) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<long long>(max) - min);
    return static_cast<int>(min + static_cast<long long>(Below(s.engine, span)));
}

float Random::Range(float min, float max) {
    auto& s = Shared();
    ++s.draws;
    return min + (max - min) * Unit(s.engine);
}

Vector3 Random::InsideUnitSphere() {
    auto& s = Shared();
    ++s.draws;
    // Each component uniform in [-1, 1), until the point lies in the ball. The order of the draws
    // is written out (z, y, x: the order the desktop build has always drawn them in, so a seed
    // plays as before), never left to the order in which a compiler evaluates a call's arguments.
    auto component = [&s] { return 2.0f * UnitBelowOne(s.engine) + -1.0f; };
    for (;;) {
        const float z = component();
        const float y = component();
        const float x = component();
        Vector3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quaternion Random::Rotation() {
    // Shoemake's method: uniform over the unit quaternions.
    auto& s = Shared();
    ++s.draws;
    const double u1 = UnitBelowOneDouble(s.engine);
    const double u2 = UnitBelowOneDouble(s.engine);
    const double u3 = UnitBelowOneDouble(s.engine);
    double a = std::sqrt(1 - u1), b = std::sqrt(u1);
    constexpr double kTwoPi = 6.283185307179586;
    return glm::normalize(Quaternion(
        static_cast<float>(b * std::cos(kTwoPi * u3)), static_cast<float>(a * std::sin(kTwoPi * u2)),
        static_cast<float>(a * std::cos(kTwoPi * u2)), static_cast<float>(b * std::sin(kTwoPi * u3))));
}

std::uint64_t Random::DrawCount() {
    return Shared().draws;
}

} // namespace host
