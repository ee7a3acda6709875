#pragma once
// Inside the physics host: the Bullet world and what the components keep of their Bullet objects.
// Included by the physics sources only.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/physics/BulletSupport.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace host {

struct ColliderInternals {
    // Set from OnEnable to OnDisable: the collider belongs in this world (it may still be waiting for
    // the body on its object, which enters the world right after it).
    PhysicsWorld* world = nullptr;
    // The body it is part of (a solid part of the body's shape, or a trigger that follows the body).
    Rigidbody* body = nullptr;
    std::unique_ptr<btCollisionShape> shape; // user pointer: the Collider
    bool shapeDirty = true;                  // dimensions changed since the shape was built
    Vector3 shapeScale{0};                   // the clamped world scale the shape was built at
    // Own collision object: a static collider, or a trigger that follows its body.
    std::unique_ptr<btCollisionObject> object;
    bool objectAdded = false;
    int staticIndex = -1;                           // in Impl::statics while static
    std::uint64_t version = 0;                      // transform version at the last sync
    btTransform local = btTransform::getIdentity(); // attached: the shape's pose in the body's frame
    // The last world bounds of a static collider and the transform version and smallest scale they
    // were taken at (version 0: none). Only a script moves a static collider, which bumps the version.
    std::uint64_t boundsVersion = 0;
    float boundsMinScale = 0;
    Bounds bounds;
};

struct BodyInternals {
    PhysicsWorld* world = nullptr;             // in this world
    std::unique_ptr<btRigidBody> body;         // user pointer: the Rigidbody
    std::unique_ptr<btCompoundShape> compound; // when the shape is made of several colliders or offset
    std::vector<Collider*> colliders;          // attached colliders, solid and triggers
    bool added = false;                        // in the Bullet world
    bool foreignColliders = false;             // some attached collider sits on a descendant object
    int group = 0;
    int mask = 0;
    int index = -1;            // in Impl::bodies
    std::uint64_t version = 0; // transform version at the last sync
    Vector3 position{0};       // pose last applied or written back
    Quaternion rotation = IdentityRotation();
    bool movePosition = false;
    bool moveRotation = false;
    Vector3 targetPosition{0};
    Quaternion targetRotation = IdentityRotation();
    bool moved = false;     // kinematic: moved in this step
    bool wasActive = false; // dynamic: awake after the last step
    bool hasForce = false;
    Vector3 force{0};
};

// The pose of a collider's shape: its object's placement, moved by the (scaled) centre offset.
inline btTransform ShapePose(const Collider& c) {
    const Transform& t = c.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (c.center() != Vector3(0)) p += q * (c.center() * t.lossyScale());
    return bullet::ToBt(p, q);
}

inline btTransform ObjectPose(const Transform& t) {
    return bullet::ToBt(t.position(), t.rotation());
}

// Bullet's world, counting every body and collision object that enters or leaves it: a cached query
// answer is good only while that count stands. It also counts the calls and steps that may have moved
// some object's bounds in the broadphase: while both counts stand, the broadphase holds what it held.
class CountingWorld final : public btDiscreteDynamicsWorld {
public:
    CountingWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
        , broadphase_(*broadphase) {}
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    std::uint64_t boundsVersion() const { return boundsVersion_ + layoutVersion_; }
    // The broadphase keeps objects whose bounds stay put in a tree of their own; bounds that are set
    // move or keep an object in the other tree, and one left alone for a while moves back. None
    // waits there and the resting tree is done being rebalanced: a step leaves the broadphase's
    // shape, and the order of a query's candidates, as they are.
    bool BroadphaseSettled() const {
        return broadphase_.m_sets[0].m_root == nullptr && broadphase_.m_fixedleft == 0;
    }
    // Hides Bullet's (not virtual): the host refreshes bounds only through this world.
    void updateSingleAabb(btCollisionObject* object) {
        ++boundsVersion_;
        btDiscreteDynamicsWorld::updateSingleAabb(object);
    }
    // A step sets the bounds of the awake objects (setForceUpdateAllAabbs(false)), which puts them
    // in the broadphase's tree of moving objects.
    void updateAabbs() override {
        btDiscreteDynamicsWorld::updateAabbs();
        if (broadphase_.m_sets[0].m_root) ++boundsVersion_;
    }
    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        ++layoutVersion_;
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        ++layoutVersion_;
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }
    void addRigidBody(btRigidBody* body) override {
        ++layoutVersion_;
        btDiscreteDynamicsWorld::addRigidBody(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        ++layoutVersion_;
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void removeRigidBody(btRigidBody* body) override {
        ++layoutVersion_;
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    // What Bullet's step of `seconds` does to a world that has stood still since its last step
    // began (see PhysicsWorld::Impl::StepStandsStill): no body is integrated or pulled by gravity
    // (all asleep), no pair runs its narrow phase (each side asleep or static), the islands and
    // hit fractions come out as they were, the sleeping velocities and the forces are zero already
    // and the predicted poses were taken from them. Only the settled broadphase moves on: its stage
    // turns and its counters go on as its pass over nothing would leave them.
    void PassStillStep(btScalar seconds) {
        btDbvtBroadphase& b = broadphase_;
        b.m_stageCurrent = (b.m_stageCurrent + 1) % btDbvtBroadphase::STAGECOUNT;
        ++b.m_pid;
        b.m_newpairs = 1;
        b.m_needcleanup = false;
        b.m_updates_ratio = b.m_updates_call > 0 ? b.m_updates_done / btScalar(b.m_updates_call) : 0;
        b.m_updates_done /= 2;
        b.m_updates_call /= 2;
        m_localTime = m_latencyMotionStateInterpolation ? 0 : seconds;
        m_fixedTimeStep = 0;
    }
    // Nothing waits in the broadphase's pass: no object in its moving tree, the resting tree done
    // being rebalanced, no pair to look over for removal.
    bool BroadphaseIdle() const { return BroadphaseSettled() && !broadphase_.m_needcleanup; }

private:
    btDbvtBroadphase& broadphase_;
    std::uint64_t layoutVersion_ = 0;
    std::uint64_t boundsVersion_ = 0;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner, const PhysicsSettings& settings);
    ~Impl();

    PhysicsWorld& owner;
    PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    bullet::ManifoldRollingFrictionSolver solver;
    CountingWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // The shape of a body that has no solid collider (in no collision group, hit by nothing).
    btSphereShape placeholder{0.05f};

    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> statics;
    std::vector<btCollisionObject*> candidates; // OverlapBox scratch
    // The broadphase candidates of a box overlap, into `candidates`.
    void GatherOverlapCandidates(Vector3 center, Vector3 half, LayerMask mask);
    // The exact test of the gathered candidates.
    // With `ends`: after each candidate tested in full, how many colliders had been found.
    int ExactOverlap(Vector3 center, Vector3 half, LayerMask mask, Collider** buffer, int capacity,
                     std::vector<int>* ends = nullptr) const;
    std::uint64_t steps = 0;
    // Poses written back to transforms by the steps (poseVersion).
    std::uint64_t poses = 0;
    // Steps whose Bullet step was passed over as changing nothing (StepStandsStill).
    std::uint64_t stillSteps = 0;
    // The last step began with every body asleep and none kinematic, nothing pushed to the bodies,
    // and ended at this bounds version (stillSince, valid while stillStart).
    bool stillStart = false;
    std::uint64_t stillSince = 0;

    // Component hooks.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    // Destroyed while in the world.
    void Forget(Collider& c);
    void Forget(Rigidbody& rb);
    void TakeOffBodyList(BodyInternals& bi);
    // The collider's shape, trigger flag or layer changed.
    void ColliderChanged(Collider& c, bool shape);

    // Body state.
    void RebuildBody(Rigidbody& rb);
    void ReconfigureMass(Rigidbody& rb);
    void ApplyBodyOptions(Rigidbody& rb);
    void Teleport(Rigidbody& rb, Vector3 position, Quaternion rotation);

    // The step.
    void PreStep(Rigidbody& rb);
    void PostStep(Rigidbody& rb);
    void SyncStatic(Collider& c);
    bool CollidersCurrent(Rigidbody& rb);
    bool StepStandsStill(bool still) const;

private:
    void Place(Collider& c);
    void Attach(Rigidbody& rb, Collider& c);
    void Detach(Collider& c);
    void CollectColliders(Rigidbody& rb, GameObject& object);
    void ConfigureMass(Rigidbody& rb);
    void UpdateFollowers(Rigidbody& rb);
    void BuildShape(Collider& c, Vector3 clampedScale);
    bool ShapeCurrent(const Collider& c, Vector3 clampedScale) const;
    void AddStatic(Collider& c);
    void RemoveStatic(Collider& c);
    void AddOwnObject(Collider& c, const btTransform& pose);
    void RemoveOwnObject(Collider& c);
    void WakeBodiesIn(const btVector3& min, const btVector3& max);
    void WakeAround(const btCollisionObject& object);
    Vector3 ClampedScale(const Transform& t) const {
        return bullet::ClampScale(t.lossyScale(), settings.minScale);
    }
};

} // namespace host
