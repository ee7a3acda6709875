/*
 * Keeps the settings of colliders and passes each change on to the physics world the collider is
 * in. A new dimension or centre goes through ShapeChanged, which drops the kept bounds and has the
 * world rebuild the shape, or marks it stale while the collider is out. Enabling hands the
 * collider to the current runtime's physics world and disabling takes it out. Derived classes
 * supply the Bullet shape and its bounds at a scale.
 */
#include "host/physics/Collider.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "host/RuntimeAccess.h"
#include "host/physics/PhysicsInternal.h"

namespace host {

Collider::Collider()
    : internals_(std::make_unique<ColliderInternals>()) {}

// The copy gets internals of its own, so it starts in no world, with no body and no shape shared
// with the source.
Collider::Collider(const Collider& other)
    : Component(other)
    , isTrigger_(other.isTrigger_)
    , center_(other.center_)
    , internals_(std::make_unique<ColliderInternals>()) {}

Collider::~Collider() {
    // The world is still set here only if OnDisable never took the collider out; Forget then drops
    // the world's pointers to it.
    if (PhysicsWorld* world = internals_->world) world->impl().Forget(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // The shape itself stays valid, but the trigger flag decides the collision flags and mask,
    // which are set when the object is added again.
    if (PhysicsWorld* world = internals_->world) world->impl().ColliderChanged(*this, false);
}

void Collider::SetCenter(Vector3 center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    internals_->boundsVersion = 0;
    if (PhysicsWorld* world = internals_->world)
        world->impl().ColliderChanged(*this, true);
    else
        internals_->shapeDirty = true;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    ColliderInternals& ci = *internals_;
    const float minScale = ci.world ? ci.world->settings().minScale : PhysicsSettings{}.minScale;
    // A collider of a body also moves with the body's pose written back by the physics step, which
    // leaves the transform's version as it was: only a static one keeps its bounds.
    const bool keep = ci.staticIndex >= 0;
    const std::uint64_t version = keep ? t.version() : 0;
    // The minimum scale is compared too, since a change of it alters the bounds without touching
    // the transform's version.
    if (keep && version == ci.boundsVersion && minScale == ci.boundsMinScale) return ci.bounds;
    Quaternion q = t.rotation();
    // The centre is scaled before it is turned: centre (1, 0, 0) at scale 2 lies 2 units along the
    // object's turned x axis.
    Vector3 origin = t.position() + q * (center_ * t.lossyScale());
    const Bounds b = ShapeBounds(origin, q, bullet::ClampScale(t.lossyScale(), minScale));
    if (keep) {
        ci.boundsVersion = version;
        ci.boundsMinScale = minScale;
        ci.bounds = b;
    }
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    return internals_->body;
}

// A collider waiting for its body to enter has a world but neither of these, so it counts as out.
bool Collider::isInWorld() const {
    return internals_->body != nullptr || internals_->staticIndex >= 0;
}

void Collider::OnEnable() {
    Runtime::Current().physics().impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = internals_->world) world->impl().RemoveCollider(*this);
}

void Collider::OnLayerChanged() {
    if (PhysicsWorld* world = internals_->world) world->impl().ColliderChanged(*this, false);
}

// ---------------------------------------------------------------------------------------------

BoxCollider::BoxCollider(Vector3 size, Vector3 center)
    : size_(size) {
    SetCenter(center);
}

void BoxCollider::SetSize(Vector3 size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale) const {
    return bullet::MakeBoxShape(size_, scale);
}

// Each turned box axis adds its absolute reach to the world extents. A box of size (2, 4, 2)
// turned 90 degrees about z has half sizes (1, 2, 1), extents (2, 1, 1) and so bounds of size (4,
// 2, 2).
Bounds BoxCollider::ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const {
    Vector3 half = glm::abs(size_) * scale * 0.5f;
    glm::mat3 r = glm::mat3_cast(rotation);
    Vector3 extents(0);
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(r[axis]) * half[axis];
    return Bounds(origin, extents * 2.0f);
}

// ---------------------------------------------------------------------------------------------

CylinderCollider::CylinderCollider(float radius, float height)
    : radius_(radius)
    , height_(height) {}

void CylinderCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(Vector3 scale) const {
    return bullet::MakeCylinderShape(radius_, height_, scale);
}

Bounds CylinderCollider::ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const {
    // The larger of the two scales keeps the section round: radius 0.5 at scale (2, 1, 3) gives
    // 1.5.
    float r = std::abs(radius_) * std::max(scale.x, scale.z);
    float h = std::abs(height_) * 0.5f * scale.y;
    Vector3 axis = rotation * Vector3(0, 1, 0);
    Vector3 extents;
    for (int i = 0; i < 3; ++i) {
        // sqrt(1 - axis[i]^2), without the cancellation when the axis is nearly along i.
        float j = axis[(i + 1) % 3], k = axis[(i + 2) % 3];
        // The half height reaches along the axis and the rim across it. With h 0.05, r 0.5 and the
        // axis 45 degrees from i, that is 0.55 * 0.707, about 0.39.
        extents[i] = std::abs(axis[i]) * h + r * std::sqrt(j * j + k * k);
    }
    return Bounds(origin, extents * 2.0f);
}

// ---------------------------------------------------------------------------------------------

ConvexHullCollider::ConvexHullCollider(std::vector<Vector3> points)
    : points_(std::move(points)) {}

void ConvexHullCollider::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::CreateShape(Vector3 scale) const {
    return bullet::MakeConvexHullShape(points_.data(), static_cast<int>(points_.size()), scale);
}

Bounds ConvexHullCollider::ShapeBounds(Vector3 origin, Quaternion rotation, Vector3 scale) const {
    if (points_.empty()) return Bounds(origin, Vector3(0));
    // Starting from the first point, not from zero, keeps the world's origin out of the box.
    Vector3 lo = origin + rotation * (points_[0] * scale), hi = lo;
    for (Vector3 p : points_) {
        Vector3 w = origin + rotation * (p * scale);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds::FromMinMax(lo, hi);
}

} // namespace host
