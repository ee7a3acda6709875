#pragma once
// Counter arithmetic that stops at the limits instead of wrapping round.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// value + delta, kept within [lo, hi].
constexpr int32_t SaturatingAdd(int32_t value, int64_t delta,
                                int32_t lo = std::numeric_limits<int32_t>::min(),
                                int32_t hi = std::numeric_limits<int32_t>::max()) {
    // Both fit in 33 bits, so the sum cannot overflow 64; a delta near the 64-bit ends is clamped first.
    const int64_t limit = int64_t{1} << 40;
    const int64_t sum = static_cast<int64_t>(value) + std::clamp(delta, -limit, limit);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, lo, hi));
}

// A real number as a 32-bit integer (its fraction dropped), kept within [lo, hi]; NaN counts as 0.
inline int32_t SaturatingInt(double value, int32_t lo = std::numeric_limits<int32_t>::min(),
                             int32_t hi = std::numeric_limits<int32_t>::max()) {
    if (std::isnan(value)) value = 0;
    if (value <= lo) return lo;
    if (value >= hi) return hi;
    return static_cast<int32_t>(value);
}
