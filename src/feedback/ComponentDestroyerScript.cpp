#include "feedback/ComponentDestroyerScript.h"

#include "host/scene/GameObject.h"

void ComponentDestroyerScript::DestroyColliders() {
    childColliders.clear();
    if (!myObject) return;
    for (host::Collider* collider : myObject->gameObject().GetComponentsInChildren<host::Collider>())
        childColliders.emplace_back(collider);
    // The host removes whole objects only; a disabled collider is out of the world at once and no
    // query or contact sees it again.
    for (host::Ref<host::Collider>& collider : childColliders)
        collider->SetEnabled(false);
}
