#pragma once
// Pure geometry helpers. Functions without a suffix work in the x-y plane and return z = 0; those
// ending in 3D work in the horizontal x-z plane and return y = 0 (whatever the input's y).
// Angles are degrees, except for the circle functions and RotateByAngle, which take radians.
#include <span>

#include "host/scene/Transform.h"

class MathHelper {
public:
    // Degrees per radian, as every degree result here uses it.
    static constexpr float Rad2Deg = 57.29578f;

    // Maps value from [from1, to1] onto [from2, to2], unclamped. from1 must differ from to1.
    static float Remap(float value, float from1, float to1, float from2, float to2);

    // Signed angle of vec2 - vec1 against +x, in (-180, 180]: positive when vec2 lies above vec1 or
    // level with it.
    static float AngleBetween(host::Vector2 vec1, host::Vector2 vec2);
    // The same in the x-z plane: angle of (vec2 - vec1).xz against +x, negative when vec2.z < vec1.z.
    static float AngleBetween3D(host::Vector3 vec1, host::Vector3 vec2);

    // Unit vector from `from` toward `target`; the zero vector when the two coincide.
    static host::Vector3 DirectionTo(host::Vector3 from, host::Vector3 target);

    // A quarter turn in the x-y plane: left gives (y, -x, 0), right (-y, x, 0).
    static host::Vector3 PerpendicularVector2D(host::Vector3 vector, bool left);
    // A quarter turn in the x-z plane: left gives (z, 0, -x), right (-z, 0, x).
    static host::Vector3 PerpendicularVector3D(host::Vector3 vector, bool left);

    // `direction` turned by `angle` degrees about z (+x toward +y).
    static host::Vector3 RotateDirectionByAngle(host::Vector3 direction, float angle);
    // A rotation about z that points -y from `from` toward `target` (+y away from it).
    static host::Quaternion LookAt2D(host::Vector3 from, host::Vector3 target);

    // Angle of a point around a centre, radians in [-pi, pi].
    static float AngleOnCircle(host::Vector2 circleCenter, host::Vector2 pointOnCircle);
    static float AngleOnCircle3D(host::Vector3 circleCenter, host::Vector3 point);

    // The point one frame (of game time) further along a circle in the x-y plane; the caller
    // advances its own angle by the same angularVelocity * deltaTime.
    static host::Vector3 MoveInCircle(host::Vector3 circleCenter, float radius, float angleOnCircle,
                                      float angularVelocity, bool clockWise);
    // Points on circles of radius 1 around a centre.
    static host::Vector3 MoveInCircleByAngle3D(host::Vector3 circleCenter, float startAngle, float angle);
    static host::Vector3 PointOnCircle(host::Vector3 circleCenter, float angle);
    static host::Vector3 PointOnCircle3D(host::Vector3 circleCenter, float angle);
    // The horizontal unit vector `angle` radians further round than `vector` (its length and y dropped).
    static host::Vector3 RotateByAngle(host::Vector3 vector, float angle);

    // The transform whose world position is nearest to referencePoint and strictly closer than
    // maxDistance; the first of equals; nullptr when none qualifies.
    static host::Transform* GetClosest(host::Vector3 referencePoint,
                                       std::span<host::Transform* const> objects, float maxDistance);
    // The nearest of the points (the first of equals); (-inf, -inf, -inf) for none.
    static host::Vector3 GetClosest(host::Vector3 referencePoint, std::span<const host::Vector3> objects);

    // The angle brought into [0, 360).
    static float NormalizeAngle(float eulerAngle);
    // angle clamped to [min, max] moved by whole turns so its middle lies within half a turn of angle.
    static float ClampAngle(float angle, float min, float max);
    // A rotation about z by the rotation's own z angle snapped to the nearest multiple of
    // anglePrecision (halves snap up); the x and y parts are dropped.
    static host::Quaternion RoundRotation2D(host::Quaternion rotation, float anglePrecision);
};
