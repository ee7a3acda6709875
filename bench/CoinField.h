#pragma once
// A field of coins on a floor inside four walls, built twice from the same description: in a host
// scene (colliders and bodies, stepped by host::Runtime) and in a bare Bullet world with the same
// shapes, bodies and solver settings. Benchmarks put the two side by side to see what the host
// costs on top of Bullet; the game's own benchmarks build their scene on the same arena and coins.
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "host/Runtime.h"
#include "host/physics/BulletSupport.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/headless/HeadlessPlatform.h"

namespace bench {

struct Arena {
    float halfWidth = 4; // x
    float halfDepth = 5; // z
    float wallHeight = 2;
    float wallThickness = 0.4f;
    int floorLayer = 6; // the game's "Floor"
};

struct CoinSpec {
    host::Vector3 position{0};
    host::Quaternion rotation = host::IdentityRotation();
    float radius = 0.45f;
    float thickness = 0.08f;
    float mass = 0.1f;
    // Velocities decay as exp(-drag * t), as on a host Rigidbody.
    float drag = 0;
    float angularDrag = 0.05f;
    // Continuous collision; below 0, the default for the coin's thickness.
    float ccdThreshold = -1;
    float ccdSweptRadius = -1;
};

inline constexpr int kCoinLayer = 3; // the game's "Coin"

// Coins of radius 0.35-0.6 and mass 0.05-0.2, in random orientations, dropped in a column of
// layers above the floor (about one coin per square unit per layer), the same for the same seed.
inline std::vector<CoinSpec> MakeCoins(int count, std::uint32_t seed, const Arena& arena = {}) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<CoinSpec> coins;
    coins.reserve(static_cast<std::size_t>(count));
    float spanX = arena.halfWidth - 0.7f, spanZ = arena.halfDepth - 0.7f;
    int perLayer = std::max(1, static_cast<int>(4 * spanX * spanZ / 1.2f));
    for (int i = 0; i < count; ++i) {
        CoinSpec c;
        float size = unit(rng);
        c.radius = 0.35f + 0.25f * size;
        c.mass = 0.05f + 0.15f * size;
        c.thickness = 0.08f;
        c.position = {(unit(rng) * 2 - 1) * spanX,
                      0.6f + 0.5f * static_cast<float>(i / perLayer) + 0.2f * unit(rng),
                      (unit(rng) * 2 - 1) * spanZ};
        host::Vector3 axis(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
        c.rotation = host::AngleAxisDegrees(360 * unit(rng),
                                            glm::length(axis) > 1e-3f ? axis : host::Vector3(1, 0, 0));
        coins.push_back(c);
    }
    return coins;
}

// Continuous collision of a coin: checked past a motion of its thickness per step, with a swept
// sphere inside the coin.
inline float CcdThreshold(const CoinSpec& c) {
    return c.ccdThreshold >= 0 ? c.ccdThreshold : c.thickness;
}
inline float CcdSweptRadius(const CoinSpec& c) {
    return c.ccdSweptRadius >= 0 ? c.ccdSweptRadius : c.thickness * 0.5f;
}

// A static box of the arena: centre, size and turn.
struct BoxSpec {
    host::Vector3 center;
    host::Vector3 size;
    host::Quaternion rotation = host::IdentityRotation();
};
inline std::vector<BoxSpec> ArenaBoxes(const Arena& a) {
    float w = a.halfWidth, d = a.halfDepth, h = a.wallHeight, t = a.wallThickness;
    return {
        {{0, -0.5f, 0}, {2 * w + 2 * t, 1, 2 * d + 2 * t}}, // floor, top at y = 0
        {{w + t / 2, h / 2, 0}, {t, h, 2 * d + 2 * t}},     // walls
        {{-w - t / 2, h / 2, 0}, {t, h, 2 * d + 2 * t}},
        {{0, h / 2, d + t / 2}, {2 * w, h, t}},
        {{0, h / 2, -d - t / 2}, {2 * w, h, t}},
    };
}

// ---------------------------------------------------------------------------------------------
// In a host scene

inline void BuildArena(host::Scene& scene, const Arena& arena = {}) {
    for (const BoxSpec& box : ArenaBoxes(arena)) {
        host::GameObject& o = scene.CreateObject("arena");
        o.SetLayer(arena.floorLayer);
        o.transform().SetPosition(box.center);
        o.AddComponent<host::BoxCollider>(box.size);
    }
}

// A coin as the game builds one: a body with a thin cylinder collider and continuous collision.
inline host::Rigidbody& SpawnCoin(host::Scene& scene, const CoinSpec& c, host::Transform* parent = nullptr) {
    host::GameObject& o = scene.CreateObject("coin", parent);
    o.SetLayer(kCoinLayer);
    o.transform().SetPositionAndRotation(c.position, c.rotation);
    auto& rb = o.AddComponent<host::Rigidbody>(c.mass);
    o.AddComponent<host::CylinderCollider>(c.radius, c.thickness);
    rb.SetContinuousCollision(CcdThreshold(c), CcdSweptRadius(c));
    rb.SetDrag(c.drag);
    rb.SetAngularDrag(c.angularDrag);
    return rb;
}

// ---------------------------------------------------------------------------------------------
// In a bare Bullet world

class BareCoinWorld {
public:
    explicit BareCoinWorld(const std::vector<CoinSpec>& coins, const Arena& arena = {},
                           const host::PhysicsSettings& settings = {})
        : BareCoinWorld(coins, ArenaBoxes(arena), settings) {}
    // The coins inside the given static boxes (the game's own arena, for one).
    BareCoinWorld(const std::vector<CoinSpec>& coins, const std::vector<BoxSpec>& boxes,
                  const host::PhysicsSettings& settings = {})
        : settings_(settings) {
        using host::bullet::ToBt;
        host::bullet::ApplyWorldSettings(world_, settings_);
        for (const BoxSpec& box : boxes) {
            auto& shape = shapes_.emplace_back(host::bullet::MakeBoxShape(box.size, host::Vector3(1)));
            auto& o = statics_.emplace_back(std::make_unique<btCollisionObject>());
            o->setCollisionShape(shape.get());
            o->setWorldTransform(ToBt(box.center, box.rotation));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            host::bullet::ApplyMaterial(*o, settings_);
            world_.addCollisionObject(o.get(), 1 << Arena{}.floorLayer, -1);
            o->forceActivationState(ISLAND_SLEEPING);
        }
        for (const CoinSpec& c : coins) {
            auto& shape = shapes_.emplace_back(
                host::bullet::MakeCylinderShape(c.radius, c.thickness, host::Vector3(1)));
            btVector3 inertia(0, 0, 0);
            shape->calculateLocalInertia(c.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(c.mass, nullptr, shape.get(), inertia);
            auto& b = bodies_.emplace_back(std::make_unique<btRigidBody>(info));
            b->setWorldTransform(ToBt(c.position, c.rotation));
            b->setInterpolationWorldTransform(b->getWorldTransform());
            host::bullet::ApplyBodySettings(*b, settings_);
            b->setDamping(host::bullet::DampingFromDrag(c.drag),
                          host::bullet::DampingFromDrag(c.angularDrag));
            b->setCcdMotionThreshold(CcdThreshold(c));
            b->setCcdSweptSphereRadius(CcdSweptRadius(c));
            world_.addRigidBody(b.get(), 1 << kCoinLayer, -1);
        }
    }
    ~BareCoinWorld() {
        for (auto& b : bodies_)
            world_.removeRigidBody(b.get());
        for (auto& o : statics_)
            world_.removeCollisionObject(o.get());
    }
    BareCoinWorld(const BareCoinWorld&) = delete;
    BareCoinWorld& operator=(const BareCoinWorld&) = delete;

    void Step(float seconds) { host::bullet::StepWorld(world_, settings_, seconds); }
    btDiscreteDynamicsWorld& world() { return world_; }
    btRigidBody& body(int i) { return *bodies_[static_cast<std::size_t>(i)]; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int awakeCount() const {
        int n = 0;
        for (auto& b : bodies_)
            n += b->isActive() ? 1 : 0;
        return n;
    }
    // Makes body i kinematic, the way a dragged coin is.
    void MakeKinematic(int i) {
        btRigidBody& b = body(i);
        world_.removeRigidBody(&b);
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
        b.setInterpolationWorldTransform(b.getWorldTransform());
        world_.addRigidBody(&b, 1 << kCoinLayer, -1);
    }
    // A kinematic move, reached in the next step.
    void MoveKinematic(int i, host::Vector3 position, host::Quaternion rotation) {
        body(i).setWorldTransform(host::bullet::ToBt(position, rotation));
    }

private:
    host::PhysicsSettings settings_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    host::bullet::ManifoldRollingFrictionSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// The physics steps each of `frames` headless frames owes, as the host's clock counts them.
inline std::vector<int> StepsPerFrame(int frames, float fixedStep = 0.02f) {
    host::Clock clock;
    clock.SetFixedDeltaTime(fixedStep);
    std::vector<int> steps;
    steps.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        steps.push_back(clock.BeginFrame(host::HeadlessPlatform::kFrameSeconds));
    return steps;
}

// Where a dragged coin is at game time t: circling through the field low enough to push the coins
// lying there (the game holds coins higher, at 1: this is the costlier case).
inline host::Vector3 DragPath(float t, const Arena& arena = {}) {
    float a = t * 1.5f;
    return {std::cos(a) * arena.halfWidth * 0.6f, 0.3f, std::sin(a) * arena.halfDepth * 0.6f};
}

} // namespace bench
