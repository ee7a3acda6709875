#pragma once
// The host's Bullet conventions, for the physics host itself and for benchmarks that build a bare
// Bullet world next to it: conversions, the settings of worlds and bodies, and the shapes of the
// collider kinds. Game code never includes this header.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "host/physics/PhysicsSettings.h"

namespace host::bullet {

inline btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Bullet's sequential-impulse solver, with one set of rolling and spinning friction rows per contact
// manifold instead of one per contact point. Those rows act on rotation only, about axes that follow
// the contact normal, so the rows of a manifold's points are one row repeated, each copy limited
// by its own point's push: a single row limited by the pushes of all the points resists the same
// torque, and a coin lying on four points costs three rows a point less to solve.
class ManifoldRollingFrictionSolver : public btSequentialImpulseConstraintSolver {
protected:
    void convertContacts(btPersistentManifold** manifolds, int count,
                         const btContactSolverInfo& info) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    // A manifold's rolling or spinning row and the contact rows of its points, [firstContact, endContact).
    struct RollingRow {
        btSolverConstraint row;
        int firstContact, endContact;
    };
    std::vector<RollingRow> rollingRows_;
};

// Gravity and solver of a world, the broadphase policy (only moving objects get their bounds
// refreshed each step) and the contact test of coin pairs.
void ApplyWorldSettings(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings);
// One step of the world: the solver's iterations chosen for what moves (PhysicsSettings), then
// Bullet's step of `seconds`.
void StepWorld(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings, float seconds);
// Contact material of any collision object.
void ApplyMaterial(btCollisionObject& object, const PhysicsSettings& settings);
// Material and sleeping thresholds of a body.
void ApplyBodySettings(btRigidBody& body, const PhysicsSettings& settings);
// Bullet's damping (the fraction of velocity lost per second) for a drag coefficient: velocity
// decays as exp(-drag * t), whatever the step length.
float DampingFromDrag(float drag);

// Each axis of a world scale made positive and at least settings.minScale.
Vector3 ClampScale(Vector3 scale, float minScale);

// The shapes of the collider kinds, at a world scale already clamped.
std::unique_ptr<btCollisionShape> MakeBoxShape(Vector3 size, Vector3 scale);
// A cylinder along local y with a small margin (a tenth of its smallest half-dimension, 0.01 at most).
std::unique_ptr<btCollisionShape> MakeCylinderShape(float radius, float height, Vector3 scale);
std::unique_ptr<btCollisionShape> MakeConvexHullShape(const Vector3* points, int count, Vector3 scale);

} // namespace host::bullet
