#pragma once
// A physical body on Bullet. Its shape is made of the colliders on its object and below it (down to
// the next object with a body of its own). The runtime steps the world every physics step: scripted
// moves of the transform teleport the body, then Bullet steps, then the body's pose is written back
// to the transform.
//
// Kinematic bodies are moved by the game, not by forces: MovePosition / MoveRotation reach their
// target within the next physics step and leave the body with the velocity of the move
// (change of position / step length), which pushes dynamic bodies out of the way and which the body
// keeps when it turns dynamic. A scripted transform move of a kinematic body is a teleport
// (no velocity).
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "host/physics/PhysicsWorld.h"
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace host {

struct BodyInternals;

class Rigidbody final : public Component {
public:
    explicit Rigidbody(float mass = 1.0f);
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);

    bool isKinematic() const { return kinematic_; }
    // Switching keeps the body's velocity: a body that turns dynamic moves on as it was moving.
    void SetKinematic(bool kinematic);

    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    // The body's pose (the transform's while the body is out of the world).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body (and its transform) at once.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);

    // The pose the body reaches within the next physics step. For a dynamic body this is a teleport.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // A force through the centre of mass during the next physics step (dynamic bodies only).
    void AddForce(Vector3 force);
    // A push along centre -> body of strength force * (1 - distance / radius) inside the radius and
    // none beyond, as a force during the next physics step; no upward modifier.
    void AddExplosionForce(float force, Vector3 centre, float radius);

    // Continuous collision: when the body moves more than `motionThreshold` in a step, a sphere of
    // `sweptSphereRadius` (inside the body) is swept along the motion and the body stops at the first
    // hit. 0 switches it off.
    void SetContinuousCollision(float motionThreshold, float sweptSphereRadius);
    float ccdMotionThreshold() const { return ccdThreshold_; }
    float ccdSweptSphereRadius() const { return ccdRadius_; }

    // Velocities decay as exp(-drag * t).
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void SetDrag(float drag);
    void SetAngularDrag(float drag);

    // Bodies at rest fall asleep: they are neither simulated nor written back until woken.
    bool IsSleeping() const;
    void WakeUp();

    bool isInWorld() const;

    // The game's component that stands for this body (a coin, for a coin's body), set by that
    // component: what a query hits leads to it without a search of the object's components. A copy
    // of the body starts without one.
    void SetUser(Component* user) { user_ = Ref<Component>(user); }
    Component* user() const { return user_.get(); }
    template <class T> T* user() const {
        Component* u = user_.get();
        if constexpr (std::is_final_v<T>) // an exact type is cheaper to recognise than to cast to
            return u && u->Is<T>() ? static_cast<T*>(u) : nullptr;
        else
            return dynamic_cast<T*>(u);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    float mass_;
    bool kinematic_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float ccdThreshold_ = 0;
    float ccdRadius_ = 0;
    // Held while the body is out of the world.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    std::unique_ptr<BodyInternals> internals_;
    Ref<Component> user_;
};

} // namespace host
