#pragma once
// The settings of the physics world: gravity, solver, contact materials, sleeping. One plain record, so
// that a benchmark can build a bare Bullet world that steps exactly like the game's
// (host/physics/BulletSupport.h applies it to Bullet objects).
#include "host/scene/Transform.h"

namespace host {

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    // Sequential-impulse iterations per step: piles of coins and shards need 20-30 to come to rest.
    int solverIterations = 25;
    // The solver stops iterating once a pass changes the impulses by less than this (the sum of
    // their squares); 0 runs every iteration.
    float solverResidualThreshold = 0;
    // Keep each contact's friction directions from the step before instead of working them out anew.
    bool frictionDirectionCaching = false;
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
    // island: at 0.2 and 0.5 some coin of a 400-coin pile was always briefly faster, and the pile
    // never slept.
    float sleepLinearSpeed = 0.3f;
    float sleepAngularSpeed = 0.7f;
    // Colliders are built at their transform's world scale; each axis is clamped to at least this, so
    // an object shrunk to nothing keeps a valid (tiny) shape.
    float minScale = 0.01f;
};

} // namespace host
