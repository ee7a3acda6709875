#include "host/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace host {

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Impl() { world.setGravity(btVector3(0, -9.81f, 0)); }
};

PhysicsWorld::PhysicsWorld()
    : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float seconds) {
    impl_->world.stepSimulation(seconds, 0, seconds);
}

} // namespace host
