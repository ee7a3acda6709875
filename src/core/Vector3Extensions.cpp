/*
 * Turns world vectors into grid cells and flattens them onto the xz plane. Both rounding methods
 * share one half-to-even helper; the variant with an offset first shifts x and z toward the
 * previous cell.
 */
#include "core/Vector3Extensions.h"

#include <cmath>

#include "host/platform/Random.h"

namespace {
int RoundHalfToEven(float value) {
    float below = std::floor(value);
    float fraction = value - below;
    if (fraction < 0.5f) return static_cast<int>(below);
    if (fraction > 0.5f) return static_cast<int>(below) + 1;
    // An exact half: -2.5 has floor -3, which is odd, so the result is -2.
    int lower = static_cast<int>(below);
    return lower % 2 == 0 ? lower : lower + 1;
}

// The pull toward the previous cell: only beyond half a cell, strictly.
float DeadBandOffset(float difference, float minOffset) {
    if (difference > 0.5f) return -minOffset;
    if (difference < -0.5f) return minOffset;
    return 0;
}
} // namespace

float Vector3Extensions::Random(host::Vector2 v) {
    return host::Random::Range(v.x, v.y);
}

glm::ivec3 Vector3Extensions::RoundVector3ToInt(host::Vector3 v) {
    return {RoundHalfToEven(v.x), RoundHalfToEven(v.y), RoundHalfToEven(v.z)};
}

glm::ivec3 Vector3Extensions::RoundVector3ToIntWithMinOffset(host::Vector3 v, glm::ivec3 prevTilePos,
                                                             float minOffset) {
    // With prevTilePos.x 2 and minOffset 0.2, 2.6 becomes 2.4 and stays in cell 2, while 2.8
    // becomes 2.6 and moves to cell 3.
    float x = v.x + DeadBandOffset(v.x - static_cast<float>(prevTilePos.x), minOffset);
    float z = v.z + DeadBandOffset(v.z - static_cast<float>(prevTilePos.z), minOffset);
    return {RoundHalfToEven(x), RoundHalfToEven(v.y), RoundHalfToEven(z)};
}

host::Vector3 Vector3Extensions::noY(host::Vector3 vector) {
    return {vector.x, 0, vector.z};
}

host::Vector3 Vector3Extensions::noYnormalized(host::Vector3 vector) {
    host::Vector3 flat = noY(vector);
    float length = glm::length(flat);
    // The threshold keeps a zero or tiny length out of the division.
    return length > 0.00001f ? flat / length : host::Vector3(0);
}
