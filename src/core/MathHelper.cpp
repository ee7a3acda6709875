/*
 * Works out angles, directions, circle points, nearest picks and snapped rotations from the
 * arguments alone, except that MoveInCircle also reads the host's frame time. The signed-angle
 * pair shares one unsigned arccosine helper and adds the sign itself, while the circle functions
 * and LookAt2D take their angle from atan2, which already knows the side.
 */
#include "core/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/Runtime.h"

namespace {
constexpr host::Vector3 kZAxis(0, 0, 1);

// Unsigned angle in degrees between +x and (x, y).
float AngleFromXAxis(float x, float y) {
    float length = std::sqrt(x * x + y * y);
    // Points this close count as coincident: the angle is 0 and the division below is not reached.
    if (length < 1e-15f) return 0;
    // Rounding can push the ratio just past 1 or -1, where acos would return NaN.
    double cosine = std::clamp(x / length, -1.0f, 1.0f);
    return static_cast<float>(std::acos(cosine)) * MathHelper::Rad2Deg;
}
} // namespace

float MathHelper::Remap(float value, float from1, float to1, float from2, float to2) {
    // 5 from [0, 10] onto [100, 200] gives 5 / 10 * 100 + 100 = 150; 20 gives 300, outside the
    // target range.
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float MathHelper::AngleBetween(host::Vector2 vec1, host::Vector2 vec2) {
    // The arccosine is the same above and below the x axis, so the side comes from y: (0, 0) to
    // (0, -2) gives -90, and a level offset to the left gives +180.
    float sign = vec2.y < vec1.y ? -1.0f : 1.0f;
    return sign * AngleFromXAxis(vec2.x - vec1.x, vec2.y - vec1.y);
}

float MathHelper::AngleBetween3D(host::Vector3 vec1, host::Vector3 vec2) {
    float sign = vec2.z < vec1.z ? -1.0f : 1.0f;
    return sign * AngleFromXAxis(vec2.x - vec1.x, vec2.z - vec1.z);
}

host::Vector3 MathHelper::DirectionTo(host::Vector3 from, host::Vector3 target) {
    host::Vector3 offset = target - from;
    float length = glm::length(offset);
    // Dividing by a zero length would fill the result with NaN.
    return length > 0 ? offset / length : host::Vector3(0);
}

host::Vector3 MathHelper::PerpendicularVector2D(host::Vector3 vector, bool left) {
    return left ? host::Vector3(vector.y, -vector.x, 0) : host::Vector3(-vector.y, vector.x, 0);
}

host::Vector3 MathHelper::PerpendicularVector3D(host::Vector3 vector, bool left) {
    return left ? host::Vector3(vector.z, 0, -vector.x) : host::Vector3(-vector.z, 0, vector.x);
}

host::Vector3 MathHelper::RotateDirectionByAngle(host::Vector3 direction, float angle) {
    return host::AngleAxisDegrees(angle, kZAxis) * direction;
}

host::Quaternion MathHelper::LookAt2D(host::Vector3 from, host::Vector3 target) {
    // The angle runs from target back to `from`, less the quarter turn between +x and +y. With the
    // target straight below, atan2(1, 0) is 90 degrees and the result is no turn at all.
    float degrees = std::atan2(from.y - target.y, from.x - target.x) * Rad2Deg - 90;
    return host::AngleAxisDegrees(degrees, kZAxis);
}

float MathHelper::AngleOnCircle(host::Vector2 circleCenter, host::Vector2 pointOnCircle) {
    return std::atan2(pointOnCircle.y - circleCenter.y, pointOnCircle.x - circleCenter.x);
}

float MathHelper::AngleOnCircle3D(host::Vector3 circleCenter, host::Vector3 point) {
    return std::atan2(point.z - circleCenter.z, point.x - circleCenter.x);
}

host::Vector3 MathHelper::MoveInCircle(host::Vector3 circleCenter, float radius, float angleOnCircle,
                                       float angularVelocity, bool clockWise) {
    float direction = clockWise ? -1.0f : 1.0f;
    // Clockwise lowers the angle: at 2 rad/s and a 0.5 s frame, angle 3 becomes 2.
    float angle = direction * angularVelocity * host::Time().deltaTime() + angleOnCircle;
    return {circleCenter.x + radius * std::cos(angle), circleCenter.y + radius * std::sin(angle), 0};
}

host::Vector3 MathHelper::MoveInCircleByAngle3D(host::Vector3 circleCenter, float startAngle, float angle) {
    return PointOnCircle3D(circleCenter, startAngle + angle);
}

host::Vector3 MathHelper::PointOnCircle(host::Vector3 circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), circleCenter.y + std::sin(angle), 0};
}

host::Vector3 MathHelper::PointOnCircle3D(host::Vector3 circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), 0, circleCenter.z + std::sin(angle)};
}

host::Vector3 MathHelper::RotateByAngle(host::Vector3 vector, float angle) {
    float turned = std::atan2(vector.z, vector.x) + angle;
    return {std::cos(turned), 0, std::sin(turned)};
}

host::Transform* MathHelper::GetClosest(host::Vector3 referencePoint,
                                        std::span<host::Transform* const> objects, float maxDistance) {
    host::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Each entry is dereferenced, so the span must hold no null pointers.
    for (host::Transform* candidate : objects) {
        float distance = glm::distance(candidate->position(), referencePoint);
        if (distance < bestDistance && distance < maxDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

host::Vector3 MathHelper::GetClosest(host::Vector3 referencePoint, std::span<const host::Vector3> objects) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    host::Vector3 best(-kInf);
    float bestDistance = kInf;
    for (const host::Vector3& candidate : objects) {
        float distance = glm::distance(candidate, referencePoint);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

float MathHelper::NormalizeAngle(float eulerAngle) {
    // fmod keeps the sign of its input: -450 gives -90, which the next line lifts to 270.
    float angle = std::fmod(eulerAngle, 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle;
}

float MathHelper::ClampAngle(float angle, float min, float max) {
    // Despite its name this is the start of the full turn centred on the range, half a turn below
    // its middle. For [-30, 30] it is -180; angle 350 then gives floor(530 / 360) = 1 turn, the
    // bounds become 330 and 390, and 350 is returned unchanged.
    float middle = (min + max) * 0.5f - 180;
    int turns = static_cast<int>(std::floor((angle - middle) / 360));
    float shift = static_cast<float>(turns * 360);
    float lower = min + shift;
    float upper = max + shift;
    if (angle < lower) return lower;
    if (angle > upper) return upper;
    return angle;
}

host::Quaternion MathHelper::RoundRotation2D(host::Quaternion rotation, float anglePrecision) {
    float z = host::ToEulerDegrees(rotation).z;
    // With a precision of 45, z = 50 lies between 45 and 90 and snaps to 45. The precision must
    // not be zero, since z is divided by it.
    float lower = std::floor(z / anglePrecision) * anglePrecision;
    float upper = std::ceil(z / anglePrecision) * anglePrecision;
    float snapped = std::abs(lower - z) < std::abs(upper - z) ? lower : upper;
    return host::EulerDegrees(host::Vector3(0, 0, snapped));
}
