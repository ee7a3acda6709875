#pragma once
// The shared pseudo-random source. Seeded from --seed, or else from the clock on first use.
#include <cstdint>

#include "host/scene/Transform.h"

namespace host {

class Random {
public:
    static void Seed(std::uint32_t seed);
    // Uniform integer in [min, max); min itself when min >= max.
    static int Range(int min, int max);
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform point in the unit ball.
    static Vector3 InsideUnitSphere();
    // Uniform rotation.
    static Quaternion Rotation();
    // Number of draws made so far (each operation above counts once).
    static std::uint64_t DrawCount();
};

} // namespace host
