#pragma once
// Destroys its object a set time after it is enabled. An object with a particle effect first stops
// emitting and goes a second `time` later, so the particles already out can live out.
#include "host/render/ParticleSystem.h"
#include "host/scene/Component.h"

class DestroyGO : public host::Component {
public:
    // Authored; nothing reads it (the object is destroyed either way).
    bool PooledObject = false;
    // Stop the particle effect's emission first and destroy a further `time` later.
    bool Particle = false;
    // Seconds of game time.
    float time = 1;

    // Destroys the object at the end of this frame.
    void DestroyGONow();
    // Switches emission off, then DestroyGONow after `time`.
    void DestroyParticle();

    void OnCreate() override;
    void OnEnable() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(_particle); }

    host::Ref<host::ParticleSystem> particle() const { return _particle; }

private:
    // The first particle effect on the object or its active descendants, found on creation.
    host::Ref<host::ParticleSystem> _particle;
};
