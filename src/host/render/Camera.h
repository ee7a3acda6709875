#pragma once
// A perspective camera. It looks along its transform's forward (+z), with its right (+x) to the
// right of the screen and its up (+y) to the top: the world reads as a left-handed one, the way the
// game's scene is laid out. Screen points are in pixels with the origin at the
// bottom left; the screen size is the runtime's.
#include "host/math/Ray.h"
#include "host/render/Material.h"
#include "host/scene/Component.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"

namespace host {

class Camera final : public Component {
public:
    float fieldOfView = 60;     // vertical, in degrees
    float nearClipPlane = 0.3f; // world units
    float farClipPlane = 1000;
    // What shows where nothing is drawn: a vertical gradient from the top of the screen to its
    // bottom, with soft lights on it, darkened toward the corners by `vignette` (0 not at all, 1 to
    // black in the corners).
    Color backgroundTop{0.16f, 0.18f, 0.24f, 1};
    Color backgroundBottom{0.16f, 0.18f, 0.24f, 1};
    float vignette = 0;
    // Soft round lights scattered over the background, mostly high up, in this colour; its alpha is
    // how strongly they show (0: none).
    Color backgroundShapes{0, 0, 0, 0};

    // The first active and enabled camera of the current runtime's scene (in the order they were
    // enabled) whose object is tagged "MainCamera"; null when there is none.
    static Camera* main();
    // The same in `scene`.
    static Camera* main(const Scene& scene);

    // Width / height of the screen.
    float aspect() const;
    // The ray from the near plane through the screen point (pixels); its direction has unit length.
    Ray ScreenPointToRay(Vector2 pixels) const;
    // The same, ignoring z.
    Ray ScreenPointToRay(Vector3 pixels) const { return ScreenPointToRay(Vector2(pixels)); }
    // x, y in pixels; z the depth in world units in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at pixels (x, y) and depth z: the inverse of WorldToScreenPoint.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // For the renderer, in OpenGL's conventions (the view looks down -z, clip depth -1..1); with them
    // clip = projectionMatrix() * worldToCameraMatrix() * world agrees with WorldToScreenPoint. The
    // view matrix mirrors (determinant -1), so front faces wind clockwise on screen.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    // The same for a screen of width / height `aspect`.
    Matrix4 projectionMatrix(float aspect) const;
};

} // namespace host
