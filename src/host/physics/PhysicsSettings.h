#pragma once
// The settings of the physics world: gravity, solver, contact materials, sleeping. One plain record, so
// that a benchmark can build a bare Bullet world that steps exactly like the game's
// (host/physics/BulletSupport.h applies it to Bullet objects).
#include "host/scene/Transform.h"

namespace host {

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    // Sequential-impulse iterations per step. Measured over piles of 25-400 coins (bench/PhysicsFeel):
    // fewer make a spill cheaper (20: 13 % less) but let big piles jitter; at 20 a pile of 400 with
    // drag may stay awake, at 15 or fewer one creeps and sleeps late or never.
    int solverIterations = 25;
    // While some awake body moves faster than movingSpeed (units/s: a spill, the bank's blast, a
    // flick) a step runs movingSolverIterations instead: what falls or flies needs none of the
    // precision that brings a pile to rest, and the pile gets the full count once everything on it
    // has slowed down (bench/PhysicsFeel: a 200-coin spill costs a quarter less and piles sleep
    // as soon; fewer moving bodies as the trigger, up to 8, kept more steps at the full count).
    int movingSolverIterations = 10;
    float movingSpeed = 2.0f;
    // The solver stops iterating once a pass changes the impulses by less than this (the sum of
    // their squares); 0 runs every iteration. A spill never gets that low (1e-4 saved under 1 %)
    // while a pile of 400 slept later.
    float solverResidualThreshold = 0;
    // Fraction of the last step's impulses a contact starts from.
    float warmstartingFactor = 0.85f;
    // Contacts deeper than this (a negative distance) are pushed apart by a separate position pass
    // that adds no velocity; shallower ones by the velocity solver.
    bool splitImpulse = true;
    float splitImpulsePenetrationThreshold = -0.04f;
    // Contact material of every collider. Bullet multiplies the two sides' values, so 0.7 on both
    // sides gives a friction of about 0.5 between two objects.
    float friction = 0.7f;
    // Resistance to rolling and to spinning about the contact normal: without it a pile of coins
    // rocks for ever and never falls asleep.
    float rollingFriction = 0.02f;
    float spinningFriction = 0.02f;
    float restitution = 0.0f;
    // A body falls asleep after moving below both speeds (units/s, radians/s) for Bullet's
    // deactivation time (2 s); its island sleeps when all its bodies want to. A pile of coins is one
    // island: the slower some coin of it jitters, the longer it stays awake (at 0.2 and 0.5 a pile
    // of 400 never slept). A coin sliding on the table loses 5 units/s each second, so none is
    // stopped mid-slide by these speeds.
    float sleepLinearSpeed = 0.4f;
    float sleepAngularSpeed = 0.9f;
    // Colliders are built at their transform's world scale; each axis is clamped to at least this, so
    // an object shrunk to nothing keeps a valid (tiny) shape.
    float minScale = 0.01f;
    // Bullet's step is passed over while the world stands still (PhysicsWorld::Step); off, it runs
    // every step (for the tests that compare the two).
    bool passStillSteps = true;
};

} // namespace host
