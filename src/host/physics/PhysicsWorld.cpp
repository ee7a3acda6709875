// The physics world and its step: Bullet's world and settings, the step that pushes scripted
// moves to the bodies, steps Bullet and writes the poses back.
#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "host/physics/PhysicsInternal.h"
#include "host/scene/GameObject.h"

namespace host {

using bullet::FromBt;
using bullet::ToBt;

namespace {

bool SamePose(Vector3 p0, Quaternion q0, Vector3 p1, Quaternion q1, float eps = 1e-6f) {
    return glm::all(glm::lessThanEqual(glm::abs(p0 - p1), Vector3(eps))) &&
           std::abs(glm::dot(q0, q1)) >= 1.0f - eps;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::Impl::Impl(PhysicsWorld& o, const PhysicsSettings& s)
    : owner(o)
    , settings(s) {
    bullet::ApplyWorldSettings(world, settings);
    bodies.reserve(256);
    statics.reserve(64);
    candidates.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    // Components may outlive the world (they are destroyed with their scene): leave them detached.
    for (Rigidbody* rb : bodies) {
        BodyInternals& bi = *rb->internals_;
        if (bi.added) world.removeRigidBody(bi.body.get());
        bi.added = false;
        bi.world = nullptr;
        bi.index = -1;
        for (Collider* c : bi.colliders) {
            RemoveOwnObject(*c);
            c->internals_->body = nullptr;
            c->internals_->world = nullptr;
        }
        bi.colliders.clear();
    }
    for (Collider* c : statics) {
        RemoveOwnObject(*c);
        c->internals_->staticIndex = -1;
        c->internals_->world = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(*this, settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings;
}

void PhysicsWorld::Configure(const PhysicsSettings& settings) {
    impl_->settings = settings;
    bullet::ApplyWorldSettings(impl_->world, settings);
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (Rigidbody* rb : impl_->bodies)
        if (rb->internals_->body->isActive()) ++n;
    return n;
}

bool PhysicsWorld::AllDynamicBodiesAsleep() const {
    for (const Rigidbody* rb : impl_->bodies)
        if (!rb->kinematic_ && rb->internals_->body->getActivationState() != ISLAND_SLEEPING) return false;
    return true;
}

std::uint64_t PhysicsWorld::motionVersion() const {
    return impl_->world.boundsVersion();
}

std::uint64_t PhysicsWorld::poseVersion() const {
    return impl_->poses;
}

int PhysicsWorld::staticColliderCount() const {
    return static_cast<int>(impl_->statics.size());
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

std::uint64_t PhysicsWorld::stillStepCount() const {
    return impl_->stillSteps;
}

bool PhysicsWorld::NextStepStandsStill() const {
    const Impl& m = *impl_;
    for (const Collider* c : m.statics)
        if (c->transform().version() != c->internals_->version) return false;
    for (const Rigidbody* rb : m.bodies) {
        const BodyInternals& bi = *rb->internals_;
        if (bi.version != rb->transform().version() || bi.foreignColliders || bi.movePosition ||
            bi.moveRotation || bi.hasForce || rb->kinematic_ ||
            bi.body->getActivationState() != ISLAND_SLEEPING)
            return false;
    }
    return m.StepStandsStill(true);
}

void PhysicsWorld::Step(float seconds) {
    Impl& m = *impl_;
    for (Collider* c : m.statics)
        m.SyncStatic(*c);
    // Most bodies have nothing to push (not moved by a script, no move or force asked for) and,
    // asleep, nothing to write back: they are passed over here.
    bool still = true;
    for (Rigidbody* rb : m.bodies) {
        const BodyInternals& bi = *rb->internals_;
        if (bi.version != rb->transform().version() || bi.foreignColliders || bi.movePosition ||
            bi.moveRotation || bi.hasForce) {
            m.PreStep(*rb);
            still = false;
        } else if (rb->kinematic_ || bi.body->getActivationState() != ISLAND_SLEEPING) {
            still = false;
        }
    }
    if (m.settings.passStillSteps && m.StepStandsStill(still)) {
        m.world.PassStillStep(seconds);
        ++m.stillSteps;
    } else {
        bullet::StepWorld(m.world, m.settings, seconds);
        for (Rigidbody* rb : m.bodies) {
            const BodyInternals& bi = *rb->internals_;
            if (rb->kinematic_ ? bi.moved : bi.wasActive || bi.body->isActive()) m.PostStep(*rb);
        }
    }
    m.stillStart = still;
    m.stillSince = m.world.boundsVersion();
    ++m.steps;
}

// Bullet's step would change nothing but the broadphase's counters: every body sleeps, none is
// kinematic and nothing was pushed to them (`still`), and so it was when the last step began, so
// that step left their velocities at zero and their predicted poses taken from rest; since then
// nothing has entered, left or been moved (the bounds version stands), and the broadphase has no
// object in its moving tree, no rebalancing and no pair clean-up left to do.
bool PhysicsWorld::Impl::StepStandsStill(bool still) const {
    return still && stillStart && stillSince == world.boundsVersion() && world.BroadphaseIdle();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::PreStep(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    btRigidBody& b = *bi.body;
    const Transform& t = rb.transform();

    // Scripted moves of the transform since the last write-back: a teleport, and maybe a new scale.
    std::uint64_t version = t.version();
    if (version != bi.version) {
        bi.version = version;
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (!SamePose(p, q, bi.position, bi.rotation)) Teleport(rb, p, q);
        if (!CollidersCurrent(rb)) RebuildBody(rb);
    } else if (bi.foreignColliders) {
        if (!CollidersCurrent(rb)) RebuildBody(rb);
    }

    if (bi.movePosition || bi.moveRotation) {
        btTransform pose = b.getWorldTransform();
        if (bi.movePosition) pose.setOrigin(ToBt(bi.targetPosition));
        if (bi.moveRotation) pose.setRotation(ToBt(bi.targetRotation));
        bi.movePosition = bi.moveRotation = false;
        if (rb.kinematic_) {
            // Bullet gives the body the velocity of the move (from its last pose) in this step.
            b.setWorldTransform(pose);
            bi.moved = true;
        } else {
            Teleport(rb, FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        }
    }

    if (bi.hasForce) {
        if (!rb.kinematic_) {
            b.applyCentralForce(ToBt(bi.force));
            b.activate(true);
        }
        bi.hasForce = false;
        bi.force = Vector3(0);
    }
}

// The attached colliders' shapes still fit their scales, and those on descendant objects still sit
// where the body's shape has them.
bool PhysicsWorld::Impl::CollidersCurrent(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    for (Collider* c : bi.colliders) {
        ColliderInternals& ci = *c->internals_;
        const Transform& ct = c->transform();
        if (!ShapeCurrent(*c, ClampedScale(ct))) return false;
        if (&c->gameObject() == &rb.gameObject()) continue;
        std::uint64_t v = ct.version();
        if (v == ci.version) continue;
        btTransform local = ObjectPose(rb.transform()).inverse() * ShapePose(*c);
        if (!SamePose(FromBt(local.getOrigin()), FromBt(local.getRotation()), FromBt(ci.local.getOrigin()),
                      FromBt(ci.local.getRotation()), 1e-4f))
            return false;
        ci.version = v;
    }
    return true;
}

void PhysicsWorld::Impl::PostStep(Rigidbody& rb) {
    BodyInternals& bi = *rb.internals_;
    btRigidBody& b = *bi.body;
    if (rb.kinematic_) {
        if (!bi.moved) return;
        bi.moved = false;
    } else {
        bool active = b.isActive();
        if (!active && !bi.wasActive) return;
        bi.wasActive = active;
    }
    const btTransform& pose = b.getWorldTransform();
    Vector3 p = FromBt(pose.getOrigin());
    Quaternion q = FromBt(pose.getRotation());
    if (p == bi.position && q == bi.rotation) return;
    ++poses;
    rb.transform().SetWorldPoseFromPhysics(p, q);
    bi.position = p;
    bi.rotation = q;
    UpdateFollowers(rb);
}

} // namespace host
