#pragma once
// The physics world on Bullet: bodies and colliders register here; the runtime steps it once per
// physics step; game code queries it (through Runtime::Current().physics()).
//
// Every query includes trigger colliders, filters by the layers of the colliders it meets, and
// sees bodies where the last physics step (or a Rigidbody teleport) left them.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/math/Ray.h"
#include "host/physics/Layers.h"
#include "host/physics/PhysicsSettings.h"

namespace host {

class Collider;
class Rigidbody;
class PhysicsWorld;

// What one caller's box overlap found the last time, so that the same box asked again (the tray's,
// every frame) skips the exact shape test while nothing under it can have changed: the same box and
// mask, no body or collider added to or removed from the world since, and the same bodies under the
// box, each of them asleep where it lay. The answer is then the last one again, the same colliders in
// the same order, which is what the exact test would give.
class OverlapCache {
public:
    // How often the exact test ran for this cache (for tests and benchmarks).
    std::uint64_t exactTests() const { return exactTests_; }
    // Forgets the last answer: the next query runs the exact test.
    void Clear() { valid_ = false; }

private:
    friend class PhysicsWorld;
    struct Candidate {
        const void* object;
        float pose[16]; // the body's world transform when the answer was found
        bool tested;    // false: the buffer was full before it was tested
        int firstHit;   // its colliders in found_
        int hits;
    };
    bool valid_ = false;
    Vector3 center_{0}, halfExtents_{0};
    std::uint32_t mask_ = 0;
    int capacity_ = 0;
    std::uint64_t layout_ = 0;
    // The last answer, and whether the world stood still since: then it is the answer again.
    std::vector<Collider*> answer_;
    std::uint64_t bounds_ = 0;
    bool settled_ = false;
    std::vector<Candidate> candidates_; // by object
    std::vector<Collider*> found_;
    std::vector<int> ends_;
    std::uint64_t exactTests_ = 0;
};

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
    // (awake dynamic bodies, moved kinematic ones) are written back to their transforms. While the
    // world stands still (every body asleep and none kinematic, nothing pushed, woken, added or
    // removed since the step before) Bullet's step is passed over, leaving the world as it would.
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
    // The same, giving the cached answer again when nothing under the box can have changed.
    int OverlapBox(Vector3 center, Vector3 halfExtents, LayerMask mask, Collider** buffer, int capacity,
                   OverlapCache& cache) const;

    // No dynamic body in the world is awake (kinematic bodies aside): nothing can have moved since
    // the last step unless a script moves it.
    bool AllDynamicBodiesAsleep() const;
    // Grows whenever a body or collider may have moved, entered or left the world (a step with anything
    // awake or kinematic in it, a scripted move pushed to the physics, a collider added or removed):
    // while it stands, everything in the world is where it was.
    std::uint64_t motionVersion() const;
    // Grows whenever a step moves the transform of a body (a scripted move bumps the transform's own
    // version instead): while it stands, no body has been moved by the physics.
    std::uint64_t poseVersion() const;

    // Bookkeeping, for tests and benchmarks.
    int bodyCount() const;
    int awakeBodyCount() const;
    int staticColliderCount() const;
    std::uint64_t stepCount() const;
    // Steps in which Bullet was not stepped, as it would have changed nothing: everything asleep,
    // nothing pushed, woken, added or removed since the step before.
    std::uint64_t stillStepCount() const;
    // The next step, with nothing changed before it, stands still: Bullet's step would change nothing
    // but its broadphase's idle counters, and is passed over (PhysicsSettings::passStillSteps).
    bool NextStepStandsStill() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace host
