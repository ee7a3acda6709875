/*
 * Breaks an object into its pieces: DestroyBlock frees and throws them once, then starts
 * DestroyAllSequence, which shrinks and destroys them.
 */
#include "gameplay/DestroyableObstacle.h"

#include "feedback/HapticsManager.h"

void DestroyableObstacle::DestroyBlock(float force, host::Vector3 explosionPos, float radius) {
    if (_destroyed) return;
    if (WholeMesh) WholeMesh->SetEnabled(false);
    _destroyed = true;
    for (std::size_t i = 0; i < Rigidbodies.size(); ++i) {
        if (!Rigidbodies[i]) continue;
        Rigidbodies[i]->SetKinematic(false);
        Rigidbodies[i]->AddExplosionForce(force, explosionPos, radius);
        // Colliders are matched to bodies by index, so both lists must keep the same order; a body
        // without a partner is still thrown.
        if (i < Colliders.size() && Colliders[i]) Colliders[i]->SetEnabled(true);
    }
    HapticsManager::instance().PlayMediumVibrations();
    OnBreakEvent.Invoke();
    StartSequence(DestroyAllSequence());
}

host::Sequence DestroyableObstacle::DestroyAllSequence() {
    co_await host::WaitSeconds(1.3f);
    for (host::Ref<host::Rigidbody>& body : Rigidbodies)
        if (body) host::Tweens().ScaleLocal(body->transform(), host::Vector3(0), 0.3f);
    // As long as the shrinking, so that the pieces are destroyed once they have dwindled away.
    co_await host::WaitSeconds(0.3f);
    for (host::Ref<host::Rigidbody>& body : Rigidbodies)
        if (body) host::Destroy(body->gameObject());
}

void DestroyableObstacle::GetRigidbodies() {
    // Both lists are emptied first, so a second call does not list the pieces twice.
    Rigidbodies.clear();
    Colliders.clear();
    for (host::Rigidbody* body : gameObject().GetComponentsInChildren<host::Rigidbody>(true))
        Rigidbodies.emplace_back(body);
    for (host::ConvexHullCollider* collider :
         gameObject().GetComponentsInChildren<host::ConvexHullCollider>(true))
        Colliders.emplace_back(collider);
}
