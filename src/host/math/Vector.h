#pragma once
// The engine's plain vector, rotation and matrix types, and rotations made from angles.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline Quaternion IdentityRotation() {
    return Quaternion(1, 0, 0, 0);
}
// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quaternion EulerDegrees(Vector3 euler);
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 ToEulerDegrees(Quaternion q);
// Rotation by `degrees` about `axis`.
Quaternion AngleAxisDegrees(float degrees, Vector3 axis);

} // namespace host
