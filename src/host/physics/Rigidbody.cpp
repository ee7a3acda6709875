/*
 * Lets callers use a body the same way whether or not it is in a physics world. The world pointer
 * in the internals decides each call: while it is set, velocities and poses are read from and
 * written to the Bullet body, otherwise they live in the fields here or in the transform.
 * SetPosition and SetRotation act at once, while MovePosition, MoveRotation and AddForce only
 * leave a request in the internals, which the world's PreStep hands to Bullet and clears when the
 * next step begins.
 */
#include "host/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include "host/RuntimeAccess.h"
#include "host/physics/PhysicsInternal.h"

namespace host {

using bullet::FromBt;
using bullet::ToBt;

Rigidbody::Rigidbody(float mass)
    : mass_(mass)
    , internals_(std::make_unique<BodyInternals>()) {}

// The copy gets internals of its own, so it starts outside any world and takes over no pending
// move or force.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other)
    , mass_(other.mass_)
    , kinematic_(other.kinematic_)
    , drag_(other.drag_)
    , angularDrag_(other.angularDrag_)
    , ccdThreshold_(other.ccdThreshold_)
    , ccdRadius_(other.ccdRadius_)
    , velocity_(other.velocity_)
    , angularVelocity_(other.angularVelocity_)
    , internals_(std::make_unique<BodyInternals>()) {}

Rigidbody::~Rigidbody() {
    // A world destroyed first has already set this pointer to null, so a body that outlives it
    // skips the call.
    if (PhysicsWorld* world = internals_->world) world->impl().Forget(*this);
}

bool Rigidbody::isInWorld() const {
    return internals_->world != nullptr;
}

void Rigidbody::OnEnable() {
    Runtime::Current().physics().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = internals_->world) world->impl().RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    if (mass == mass_) return;
    mass_ = mass;
    // A kinematic body only records the new mass here; SetKinematic runs ReconfigureMass when the
    // body turns dynamic.
    if (PhysicsWorld* world = internals_->world; world && !kinematic_) world->impl().ReconfigureMass(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (PhysicsWorld* world = internals_->world) world->impl().ReconfigureMass(*this);
}

Vector3 Rigidbody::velocity() const {
    return isInWorld() ? FromBt(internals_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!isInWorld()) {
        velocity_ = velocity;
        return;
    }
    btRigidBody& b = *internals_->body;
    b.setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity has to wake it; setting zero lets a
    // sleeper lie.
    if (velocity != Vector3(0)) b.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return isInWorld() ? FromBt(internals_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (!isInWorld()) {
        angularVelocity_ = velocity;
        return;
    }
    btRigidBody& b = *internals_->body;
    b.setAngularVelocity(ToBt(velocity));
    if (velocity != Vector3(0)) b.activate(true);
}

Vector3 Rigidbody::position() const {
    return isInWorld() ? FromBt(internals_->body->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    return isInWorld() ? FromBt(internals_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::SetPosition(Vector3 position) {
    if (PhysicsWorld* world = internals_->world) {
        Quaternion q = rotation();
        world->impl().Teleport(*this, position, q);
        // The same call as PostStep's write-back, as the body already has this pose.
        transform().SetWorldPoseFromPhysics(position, q);
    } else {
        transform().SetPosition(position);
    }
}

void Rigidbody::SetRotation(Quaternion rotation) {
    if (PhysicsWorld* world = internals_->world) {
        Vector3 p = position();
        world->impl().Teleport(*this, p, rotation);
        transform().SetWorldPoseFromPhysics(p, rotation);
    } else {
        transform().SetRotation(rotation);
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    if (!isInWorld()) {
        transform().SetPosition(position);
        return;
    }
    // A later call before the step replaces the target. PreStep changes only the flagged half of
    // the pose, so a move and a turn can be requested independently.
    internals_->movePosition = true;
    internals_->targetPosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!isInWorld()) {
        transform().SetRotation(rotation);
        return;
    }
    internals_->moveRotation = true;
    internals_->targetRotation = rotation;
}

void Rigidbody::AddForce(Vector3 force) {
    if (!isInWorld() || kinematic_) return;
    // Forces add up until the step: (0, 3, 0) and then (0, 2, 0) push once with (0, 5, 0).
    internals_->force += force;
    internals_->hasForce = true;
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius) {
    // Written as a negation so that a NaN radius returns as well.
    if (!(radius > 0)) return;
    Vector3 offset = position() - centre;
    float distance = glm::length(offset);
    if (distance >= radius) return;
    // A body right at the centre is pushed up: any direction would do, this one is at least stable.
    Vector3 direction = distance > 1e-6f ? offset / distance : Vector3(0, 1, 0);
    // With force 10 and radius 4, a body at distance 1 gets 10 * (1 - 0.25) = 7.5.
    AddForce(direction * (force * (1.0f - distance / radius)));
}

void Rigidbody::SetContinuousCollision(float motionThreshold, float sweptSphereRadius) {
    // Negative and NaN values become 0, which means off.
    ccdThreshold_ = motionThreshold > 0 ? motionThreshold : 0;
    ccdRadius_ = sweptSphereRadius > 0 ? sweptSphereRadius : 0;
    if (isInWorld()) internals_->world->impl().ApplyBodyOptions(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag > 0 ? drag : 0;
    if (isInWorld()) internals_->world->impl().ApplyBodyOptions(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag > 0 ? drag : 0;
    if (isInWorld()) internals_->world->impl().ApplyBodyOptions(*this);
}

bool Rigidbody::IsSleeping() const {
    // A body that merely wants to sleep, while its island is still awake, does not count.
    return isInWorld() && internals_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (isInWorld()) internals_->body->activate(true);
}

} // namespace host
