/*
 * Gathers the colliders into a list first and destroys them in a second pass, so the search is
 * over before anything is removed.
 */
#include "feedback/ComponentDestroyerScript.h"

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

void ComponentDestroyerScript::DestroyColliders() {
    childColliders.clear();
    if (!myObject) return;
    for (host::Collider* collider : myObject->gameObject().GetComponentsInChildren<host::Collider>())
        childColliders.emplace_back(collider);
    for (host::Ref<host::Collider>& collider : childColliders)
        if (collider) collider->gameObject().scene().DestroyImmediate(*collider);
}
