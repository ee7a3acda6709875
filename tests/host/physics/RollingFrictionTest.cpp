// The solver's one set of rolling and spinning friction rows per contact manifold resists as much
// as Bullet's own set per contact point: a body lying on several points is slowed down as fast.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "host/physics/BulletSupport.h"
#include "host/physics/PhysicsSettings.h"

namespace {

constexpr float kRadius = 0.45f, kThickness = 0.08f, kMass = 0.1f;

// A table and a stack of flat bodies on it (coins, or square tiles that lie on four contact points
// from the first step), the top one spinning about its axis, stepped by `Solver`. The top coin barely slides
// (friction 0.001) but resists spinning: Bullet combines a pair's spinning friction as one side's spinning
// friction times the other's friction.
template <typename Solver> struct SpinningStack {
    SpinningStack(int stacked, bool tiles) {
        host::bullet::ApplyWorldSettings(world, settings);
        table.setCollisionShape(tableShape.get());
        table.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        Material(table, 1, 0);
        world.addCollisionObject(&table);
        coinShape = tiles ? host::bullet::MakeBoxShape(host::Vector3(2 * kRadius, kThickness, 2 * kRadius),
                                                       host::Vector3(1))
                          : host::bullet::MakeCylinderShape(kRadius, kThickness, host::Vector3(1));
        btVector3 inertia(0, 0, 0);
        coinShape->calculateLocalInertia(kMass, inertia);
        for (int i = 0; i < stacked; ++i) {
            auto& coin = coins.emplace_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, coinShape.get(), inertia)));
            coin->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(0, kThickness * (i + 0.5f), 0)));
            host::bullet::ApplyBodySettings(*coin, settings);
            if (i + 1 < stacked)
                Material(*coin, 1, 0);
            else
                Material(*coin, 0.001f, 0.05f);
            coin->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(coin.get());
        }
        // The stack settles on its faces before the spin.
        for (int i = 0; i < 30; ++i)
            host::bullet::StepWorld(world, settings, 0.02f);
        coins.back()->setAngularVelocity(btVector3(0, 6, 0));
    }
    ~SpinningStack() {
        for (auto& coin : coins)
            world.removeRigidBody(coin.get());
        world.removeCollisionObject(&table);
    }
    static void Material(btCollisionObject& object, float friction, float spinning) {
        object.setFriction(friction);
        object.setSpinningFriction(spinning);
        object.setRollingFriction(spinning); // rolling friction above zero gives a point its rows
    }
    float SpinAfter(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i)
            host::bullet::StepWorld(world, settings, 0.02f);
        return coins.back()->getAngularVelocity().y();
    }

    host::PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    Solver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btCollisionShape> tableShape =
        host::bullet::MakeBoxShape(host::Vector3(10, 1, 10), host::Vector3(1));
    btCollisionObject table;
    std::unique_ptr<btCollisionShape> coinShape;
    std::vector<std::unique_ptr<btRigidBody>> coins;
};

TEST(RollingFriction, ACoinSpinningOnItsFaceSlowsDownAsWithARowSetPerContactPoint) {
    struct Case {
        int stacked; // 1: on the table, 2: on another one
        bool tiles;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.stacked << (c.tiles ? " tiles" : " coins"));
        SpinningStack<btSequentialImpulseConstraintSolver> perPoint(c.stacked, c.tiles);
        SpinningStack<host::bullet::ManifoldRollingFrictionSolver> perManifold(c.stacked, c.tiles);
        const float before = perPoint.SpinAfter(0.5f);
        ASSERT_LT(before, 5.0f) << "the spinning friction slows the coin";
        ASSERT_GT(before, 1.0f);
        EXPECT_NEAR(perManifold.SpinAfter(0.5f), before, 0.1f * (6.0f - before));
    }
}

} // namespace
