#pragma once
// Stepping a value toward a goal by at most a given amount per step.
#include <algorithm>
#include <cmath>

#include "host/scene/Transform.h"

namespace motion {

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

inline host::Vector3 MoveTowards(host::Vector3 current, host::Vector3 target, float maxDistance) {
    host::Vector3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0) return target;
    return current + delta / distance * maxDistance;
}

// Turns `from` toward `to` by at most `maxDegrees`.
inline host::Quaternion RotateTowards(host::Quaternion from, host::Quaternion to, float maxDegrees) {
    float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(from), glm::normalize(to))));
    float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= maxDegrees || angle == 0) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

} // namespace motion
