#pragma once
// The physics world on Bullet: bodies and colliders register here; the runtime steps it once per
// physics step; game code queries it (through Runtime::Current().physics()).
//
// Every query includes trigger colliders, filters by the layers of the colliders it meets, and
// sees bodies where the last physics step (or a Rigidbody teleport) left them.
#include <cstdint>
#include <memory>

#include "host/physics/Layers.h"
#include "host/physics/PhysicsSettings.h"
#include "host/physics/Ray.h"

namespace host {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};  // world point of the hit, on the collider's surface
    Vector3 normal{0}; // surface normal there
    float distance =
        0; // along the query's direction from its origin (for a sphere cast: how far the sphere travelled)
    Rigidbody* rigidbody() const;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step of `seconds`: scripted transform moves, kinematic moves and pending forces are
    // pushed to the bodies first, then Bullet steps once, then the poses of the bodies that moved
    // (awake dynamic bodies, moved kinematic ones) are written back to their transforms.
    void Step(float seconds);

    const PhysicsSettings& settings() const;
    // Applies world settings at once; material and sleeping settings apply to bodies and colliders
    // that enter the world from now on.
    void Configure(const PhysicsSettings& settings);

    // The first collider hit by the ray within maxDistance.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) const;
    bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit) const {
        return Raycast(ray.origin, ray.direction, maxDistance, mask, hit);
    }
    // The first collider hit by a sphere of `radius` swept from origin along direction up to
    // maxDistance. Colliders that already overlap the sphere at the origin may be missed.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                    RaycastHit& hit) const;
    bool SphereCast(const Ray& ray, float radius, float maxDistance, LayerMask mask, RaycastHit& hit) const {
        return SphereCast(ray.origin, radius, ray.direction, maxDistance, mask, hit);
    }
    // The colliders that overlap the unrotated box, written into buffer (at most capacity of them,
    // each once); returns how many were written.
    int OverlapBox(Vector3 center, Vector3 halfExtents, LayerMask mask, Collider** buffer,
                   int capacity) const;

    // Bookkeeping, for tests and benchmarks.
    int bodyCount() const;
    int awakeBodyCount() const;
    int staticColliderCount() const;
    std::uint64_t stepCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace host
