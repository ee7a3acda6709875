/*
 * Shapes a smooth curve from key frames once, in the constructor, and leaves one tangent per key
 * for Evaluate to blend with. Key times must strictly increase, or the slope division would divide
 * by zero.
 */
#include "flow/Curve.h"

#include <algorithm>
#include <cmath>

// Monotone cubic Hermite interpolation (Fritsch and Carlson): the tangents start as the average
// of the neighbouring slopes and are cut back where they would make a segment overshoot.
Curve::Curve(std::vector<Keyframe> keys)
    : keys_(std::move(keys)) {
    const std::size_t n = keys_.size();
    tangents_.assign(n, 0.0f);
    if (n < 2) return;
    std::vector<float> slopes(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        slopes[i] = (keys_[i + 1].value - keys_[i].value) / (keys_[i + 1].time - keys_[i].time);
    tangents_[0] = slopes[0];
    tangents_[n - 1] = slopes[n - 2];
    // A key at a peak, a valley or a flat stretch gets 0; slopes of 2 and 4 give 3.
    for (std::size_t i = 1; i + 1 < n; ++i)
        tangents_[i] = slopes[i - 1] * slopes[i] <= 0 ? 0.0f : (slopes[i - 1] + slopes[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Level tangents keep a flat segment flat, and skipping it avoids dividing by zero below.
        if (slopes[i] == 0) {
            tangents_[i] = tangents_[i + 1] = 0;
            continue;
        }
        float a = tangents_[i] / slopes[i], b = tangents_[i + 1] / slopes[i];
        float length = std::hypot(a, b);
        // With slopes 7, 1 and 5, the middle segment has a = 4 and b = 3, so length 5 scales its
        // tangents to 2.4 and 1.8.
        if (length > 3) {
            float scale = 3 / length;
            tangents_[i] = scale * a * slopes[i];
            tangents_[i + 1] = scale * b * slopes[i];
        }
    }
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The early returns guarantee a key on both sides of time, so i and i + 1 are valid.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    std::size_t i = static_cast<std::size_t>(next - keys_.begin()) - 1;
    const Keyframe& k0 = keys_[i];
    const Keyframe& k1 = keys_[i + 1];
    const float h = k1.time - k0.time;
    const float s = (time - k0.time) / h;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time, so h scales them to the segment.
    return h00 * k0.value + h10 * h * tangents_[i] + h01 * k1.value + h11 * h * tangents_[i + 1];
}
