/*
 * Measures the offset to the target on start, then each frame aims at the target plus that offset
 * and either jumps there or takes one spring step.
 */
#include "feedback/FollowGO.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "host/Runtime.h"

host::Vector3 FollowGO::SmoothDamp(host::Vector3 current, host::Vector3 target, host::Vector3& velocity,
                                   float smoothTime, float deltaTime) {
    // Keeps the division below finite when the smooth time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) by a polynomial: x = 1 gives 1 / 2.715, about 0.368.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const host::Vector3 change = current - target;
    const host::Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    host::Vector3 result = target + (change + temp) * e;
    // A positive product means the result lies beyond the target as seen from current.
    if (glm::dot(target - current, result - target) > 0) {
        result = target;
        velocity = host::Vector3(0);
    }
    return result;
}

void FollowGO::OnStart() {
    if (followGO) moveOffset = transform().position() - followGO->position();
}

void FollowGO::OnUpdate() {
    if (!follow || !followGO) return;
    targetPosition = followGO->position() + moveOffset;
    if (!smooth) {
        transform().SetPosition(targetPosition);
        return;
    }
    transform().SetPosition(
        SmoothDamp(transform().position(), targetPosition, velocity, damp, host::Time().deltaTime()));
}
