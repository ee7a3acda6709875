/*
 * Starts a delayed removal on each enabling: one wait and then destruction, or a wait, emission
 * off and a second equal wait.
 */
#include "feedback/DestroyGO.h"

#include "core/BehaviourExtensions.h"
#include "host/Runtime.h"

void DestroyGO::OnCreate() {
    // The object's own effect counts even when the object is made inactive.
    host::ParticleSystem* own = gameObject().GetComponent<host::ParticleSystem>();
    _particle = own ? own : gameObject().GetComponentInChildren<host::ParticleSystem>();
}

void DestroyGO::OnEnable() {
    if (Particle)
        BehaviourExtensions::Invoke(
            *this, [this] { DestroyParticle(); }, time);
    else
        BehaviourExtensions::Invoke(
            *this, [this] { DestroyGONow(); }, time);
}

void DestroyGO::DestroyParticle() {
    if (_particle) _particle->SetEmissionEnabled(false);
    // With time = 1 the object goes about 2 s after enabling; this second wait runs even when no
    // effect was found.
    BehaviourExtensions::Invoke(
        *this, [this] { DestroyGONow(); }, time);
}

void DestroyGO::DestroyGONow() {
    host::Destroy(gameObject());
}
