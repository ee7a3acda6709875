#pragma once
// Child lists and flattened positions of transforms.
#include <vector>

#include "host/scene/Transform.h"

class TransformExtensions {
public:
    // The direct children of parent in sibling order, never parent itself or a grandchild. Without
    // includeInactive, children inactive in the hierarchy are left out (all of them when parent is).
    static std::vector<host::Transform*> Zq_GetFirstLevelChildren(host::Transform& parent,
                                                                  bool includeInactive);
    // (world x, 0, world z).
    static host::Vector3 positionNoY(const host::Transform& transform);
};
