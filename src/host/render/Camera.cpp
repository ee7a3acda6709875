/*
 * Converts between screen pixels and world space for a perspective camera and builds the
 * renderer's matrices. Everything is computed on each call from the transform, the public fields
 * and the runtime's screen size, so nothing is cached. The screen methods share one scheme: pixels
 * map to -1..1, then scale by the tangent of half the vertical field of view, with x also widened
 * by the aspect.
 */
#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "host/RuntimeAccess.h"

namespace host {
namespace {

Vector2 ScreenSize() {
    Vector2 size = Runtime::Current().screenSize();
    // At least one pixel per axis, so a zero-sized screen cannot cause a division by zero.
    return glm::max(size, Vector2(1));
}

} // namespace

Camera* Camera::main() {
    return Runtime::HasCurrent() ? main(Runtime::Current().scene()) : nullptr;
}

Camera* Camera::main(const Scene& scene) {
    return scene.FirstEnabled<Camera>([](const Camera& c) { return c.gameObject().tag == "MainCamera"; });
}

float Camera::aspect() const {
    Vector2 size = ScreenSize();
    return size.x / size.y;
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    Vector2 size = ScreenSize();
    // On an 800 pixel wide screen, x = 600 gives 600 / 800 * 2 - 1 = 0.5.
    Vector2 ndc = pixels / size * 2.0f - 1.0f;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Transform& t = transform();
    Quaternion q = t.rotation();
    // A point of the view direction one unit in front of the camera.
    Vector3 d = q * Vector3(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f);
    Ray ray;
    // Uses `d` before it is normalized: its forward part is 1, so the origin lands on the near
    // plane even off-centre.
    ray.origin = t.position() + d * nearClipPlane;
    ray.direction = glm::normalize(d);
    return ray;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    float depth = local.z;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Keeps the sign, so points behind the camera come out mirrored in x and y; callers must check
    // z.
    float w = std::abs(depth) > 1e-12f ? depth : 1e-12f;
    Vector2 ndc(local.x / (w * tanHalf * aspect()), local.y / (w * tanHalf));
    Vector2 pixels = (ndc + 1.0f) * 0.5f * ScreenSize();
    return Vector3(pixels, depth);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 size = ScreenSize();
    Vector2 ndc = Vector2(screen) / size * 2.0f - 1.0f;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Transform& t = transform();
    // At depth 0 every pixel gives the camera's position.
    Vector3 local(ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
    return t.position() + t.rotation() * local;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Camera space of OpenGL: x right, y up, looking down -z.
    Matrix4 cameraToWorld = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation()) *
                            glm::scale(Matrix4(1), Vector3(1, 1, -1));
    return glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

// FrameBuilder passes the drawn frame's own ratio here.
Matrix4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

} // namespace host
