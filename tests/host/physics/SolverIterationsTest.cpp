// How many solver iterations a step runs: the moving count while some awake body moves fast (a
// spill, the bank's blast, a flick), the full count otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "host/physics/BulletSupport.h"
#include "host/physics/PhysicsSettings.h"

namespace {

// Steps a plain Bullet world of balls and reads back how many solver iterations the step used.
// BareWorld owns the world, the settings and the balls; a test adds balls of chosen speeds and
// then asks for one step. The choice is made anew in each step from the speeds at that time, so
// changing a ball's velocity between two steps changes the next count. The balls stay too far
// apart to touch, which leaves speed and state as what the count depends on.
struct BareWorld {
    explicit BareWorld(const host::PhysicsSettings& settings)
        : settings(settings) {
        host::bullet::ApplyWorldSettings(world, settings);
    }
    // The balls must leave the world while both still exist, and this body runs before any member
    // is destroyed.
    ~BareWorld() {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    // A small free ball, far from every other, moving along x.
    btRigidBody& AddBall(float speed, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        sphere.calculateLocalInertia(1, inertia);
        // Bullet treats a mass of 0 as a body that forces cannot move, which a kinematic one
        // needs. The balls are held by pointer, so a returned reference stays valid when the
        // vector grows.
        auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(kinematic ? 0 : 1, nullptr, &sphere, inertia)));
        // The new ball is already counted here: the first lands at x = 3, the second at 6. At 3
        // units/s a step moves a ball 0.06, far less than the gap of 2.6.
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(3.0f * bodies.size(), 0, 0)));
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the kinematic ball awake, so that its case is not decided by sleep.
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        body->setLinearVelocity(btVector3(speed, 0, 0));
        world.addRigidBody(body.get());
        return *body;
    }
    int IterationsOfAStep() {
        // The step has to come first, since it leaves the count it chose in the solver info.
        host::bullet::StepWorld(world, settings, 0.02f);
        return world.getSolverInfo().m_numIterations;
    }

    host::PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    host::bullet::ManifoldRollingFrictionSolver solver;
    // The world keeps pointers to the four members above it, so it must be declared after them and
    // is destroyed before them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape sphere{0.2f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

TEST(SolverIterations, AStepWithSomethingFastRunsTheMovingCountAndOtherwiseTheFullCount) {
    host::PhysicsSettings settings;
    settings.gravity = host::Vector3(0); // the balls keep their speeds
    settings.solverIterations = 25;
    settings.movingSolverIterations = 10;
    settings.movingSpeed = 2;
    struct Case {
        const char* name;
        int fast, slow;
        float fastSpeed;
        bool kinematic; // the fast bodies are kinematic
        bool asleep;    // the fast bodies are asleep
        int iterations;
    };
    // With a limit of 2, a ball at 3 is fast and one at 1.5 is slow. A single fast ball among 20
    // slow ones is enough for 10 iterations, while exactly 2.0 still gives 25.
    const Case cases[] = {
        {"a spill", 30, 0, 3.0f, false, false, 10},
        {"one fast body among slow ones", 1, 20, 3.0f, false, false, 10},
        {"slow bodies only", 0, 20, 3.0f, false, false, 25},
        {"a body at exactly the speed is not fast", 1, 20, 2.0f, false, false, 25},
        {"kinematic movers do not count", 8, 0, 3.0f, true, false, 25},
        {"sleeping bodies do not count", 8, 0, 3.0f, false, true, 25},
        {"an empty world", 0, 0, 3.0f, false, false, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareWorld w(settings);
        for (int i = 0; i < c.fast; ++i) {
            btRigidBody& body = w.AddBall(c.fastSpeed, c.kinematic);
            // Done after the ball is in the world. It keeps its velocity of 3, so its state alone
            // must exclude it.
            if (c.asleep) body.forceActivationState(ISLAND_SLEEPING);
        }
        for (int i = 0; i < c.slow; ++i)
            w.AddBall(1.5f);
        EXPECT_EQ(w.IterationsOfAStep(), c.iterations);
    }
}

TEST(SolverIterations, TheFullCountComesBackOnceEverythingHasSlowedDown) {
    host::PhysicsSettings settings;
    settings.gravity = host::Vector3(0);
    BareWorld w(settings);
    std::vector<btRigidBody*> balls;
    // Speeds are multiples of the limit, so the test does not depend on the default settings'
    // value for it.
    for (int i = 0; i < 5; ++i)
        balls.push_back(&w.AddBall(2 * settings.movingSpeed));
    EXPECT_EQ(w.IterationsOfAStep(), settings.movingSolverIterations);
    // Stops one short: balls 0 to 3 slow down to half the limit and ball 4 stays fast.
    for (std::size_t i = 0; i + 1 < balls.size(); ++i)
        balls[i]->setLinearVelocity(btVector3(0.5f * settings.movingSpeed, 0, 0));
    EXPECT_EQ(w.IterationsOfAStep(), settings.movingSolverIterations) << "the last one is still fast";
    balls.back()->setLinearVelocity(btVector3(0.5f * settings.movingSpeed, 0, 0));
    // The full count is back in the very next step, without any delay.
    EXPECT_EQ(w.IterationsOfAStep(), settings.solverIterations);
}

} // namespace
