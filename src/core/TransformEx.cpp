#include "core/TransformEx.h"

#include "core/TransformExtensions.h"
#include "host/Runtime.h"

host::Transform& TransformEx::Zq_DestroyAllChildren(host::Transform& transform) {
    // A copy: the walk must not depend on what the host does to the child list meanwhile.
    std::vector<host::Transform*> children = transform.children();
    for (host::Transform* child : children)
        host::Destroy(child->gameObject());
    return transform;
}

host::Transform& TransformEx::Zq_DestroyImmediateAllChildren(host::Transform& transform) {
    for (host::Transform* child : TransformExtensions::Zq_GetFirstLevelChildren(transform, true))
        host::DestroyImmediate(child->gameObject());
    return transform;
}
