#pragma once
// Colliders: the shapes of the physics world. A collider on an object with a Rigidbody, or below
// one, is part of that body; any other collider is static. Every collider is in the collision group
// of its object's layer (1 << layer) and collides with every layer; queries filter by layer mask.
// A trigger has no contact response (bodies pass through it) but is hit by every query. A disabled
// collider, one on an inactive object and one in a template are out of the world.
#include <memory>
#include <vector>

#include "host/math/Bounds.h"
#include "host/physics/PhysicsWorld.h"
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

class btCollisionShape;

namespace host {

class Rigidbody;
struct ColliderInternals;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the object's local space (scaled with the object).
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);

    // World-space axis-aligned bounds of the shape at the object's current placement and scale.
    Bounds bounds() const;
    // The body this collider belongs to, or null when it is static or out of the world.
    Rigidbody* attachedRigidbody() const;
    // In the physics world now (statically or as part of a body).
    bool isInWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

protected:
    // The shape at a world scale (each axis positive, already clamped).
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const = 0;
    // Bounds of the shape placed at `origin` (the shape's centre), turned by `rotation`, at `scale`.
    virtual Bounds ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const = 0;
    // Rebuilds the shape after a change of its dimensions.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    bool isTrigger_ = false;
    Vector3 center_{0};
    std::unique_ptr<ColliderInternals> internals_;
};

// A box of `size` around `center`.
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size, Vector3 center = Vector3(0));
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    Bounds ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const override;

private:
    Vector3 size_{1};
};

// A cylinder along the object's local y: a coin is a cylinder of a small height.
class CylinderCollider final : public Collider {
public:
    CylinderCollider() = default;
    CylinderCollider(float radius, float height);
    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetRadius(float radius);
    void SetHeight(float height);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    Bounds ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

// The convex hull of points in the object's local space (offset by center).
class ConvexHullCollider final : public Collider {
public:
    ConvexHullCollider() = default;
    explicit ConvexHullCollider(std::vector<Vector3> points);
    const std::vector<Vector3>& points() const { return points_; }
    void SetPoints(std::vector<Vector3> points);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    Bounds ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const override;

private:
    std::vector<Vector3> points_;
};

} // namespace host
