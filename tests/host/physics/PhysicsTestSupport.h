/*
 * Gives each physics test its own runtime, with short names for that runtime's scene and physics
 * world, and builders that fill the scene. A body with mass gets its Rigidbody before its
 * collider, while floors and static boxes get a collider alone. A test then moves time on, either
 * by stepping the physics world directly or by running whole frames of the runtime, and compares
 * positions with a tolerance on each axis.
 */
#pragma once
// Small scenes for the physics tests: a runtime, a floor, boxes and coins.
#include <gtest/gtest.h>

#include <cmath>

#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace physics_test {

using namespace host;

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    // Must stay declared before the two references, which are bound from it in declaration order.
    Runtime rt;
    Scene& scene = rt.scene();
    PhysicsWorld& world = rt.physics();

    // A static floor whose top is at y = 0.
    GameObject& Floor(float halfSize = 10) {
        GameObject& floor = scene.CreateObject("floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(Vector3(2 * halfSize, 1, 2 * halfSize));
        return floor;
    }
    GameObject& StaticBox(Vector3 position, Vector3 size, int layer = 0) {
        GameObject& o = scene.CreateObject("static box");
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>(size);
        return o;
    }
    Rigidbody& Box(Vector3 position, Vector3 size = Vector3(1), float mass = 1) {
        GameObject& o = scene.CreateObject("box");
        o.transform().SetPosition(position);
        Rigidbody& rb = o.AddComponent<Rigidbody>(mass);
        o.AddComponent<BoxCollider>(size);
        return rb;
    }
    // A coin: a thin cylinder along its local y, with continuous collision like the game's coins.
    Rigidbody& Coin(Vector3 position, Quaternion rotation = IdentityRotation(), float radius = 0.45f,
                    float thickness = 0.08f, float mass = 0.1f) {
        GameObject& o = scene.CreateObject("coin");
        o.transform().SetPositionAndRotation(position, rotation);
        Rigidbody& rb = o.AddComponent<Rigidbody>(mass);
        o.AddComponent<CylinderCollider>(radius, thickness);
        rb.SetContinuousCollision(thickness, thickness * 0.5f);
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kStep);
    }
    void Seconds(float seconds) {
        // Counts 60 frames to a second, so 0.5 gives 30. Rounding keeps a product just under a
        // whole number from losing a frame.
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i)
            rt.RunFrame();
    }
    void ZeroGravity() {
        // Starts from a copy of the current settings so that gravity alone changes.
        PhysicsSettings s = world.settings();
        s.gravity = Vector3(0);
        world.Configure(s);
    }
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace physics_test
