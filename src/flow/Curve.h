#pragma once
// A curve through key frames: a smooth monotone cubic through the keys (it never overshoots
// between two keys, so a rising set of keys gives a rising curve), constant before the first key
// and after the last. Written in data assets as [{"time": t, "value": v}, ...].
#include <vector>

struct Keyframe {
    float time = 0;
    float value = 0;
};

class Curve {
public:
    Curve() = default;
    // Keys in order of strictly increasing time.
    explicit Curve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    // 0 for a curve with no keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
    // Slope of the curve at each key.
    std::vector<float> tangents_;
};
