/*
 * Collects direct children by filtering a depth-first walk, and drops the height from a position.
 */
#include "core/TransformExtensions.h"

#include "host/scene/GameObject.h"

std::vector<host::Transform*> TransformExtensions::Zq_GetFirstLevelChildren(host::Transform& parent,
                                                                            bool includeInactive) {
    std::vector<host::Transform*> children;
    parent.gameObject().VisitDepthFirst(includeInactive, [&](const host::GameObject& object) {
        host::Transform& node = object.transform();
        // The parent test rejects parent itself and deeper descendants; the list keeps the order
        // of the walk.
        if (node.parent() == &parent) children.push_back(&node);
        return true;
    });
    return children;
}

host::Vector3 TransformExtensions::positionNoY(const host::Transform& transform) {
    host::Vector3 position = transform.position();
    return {position.x, 0, position.z};
}
