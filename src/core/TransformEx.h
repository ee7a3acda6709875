#pragma once
// Bulk destruction of a transform's children.
#include "host/scene/Transform.h"

class TransformEx {
public:
    // Schedules every direct child's object, inactive ones included, for destruction at the end of
    // the frame. Returns transform.
    static host::Transform& Zq_DestroyAllChildren(host::Transform& transform);
    // Destroys every direct child's object at once, inactive ones included. Returns transform.
    static host::Transform& Zq_DestroyImmediateAllChildren(host::Transform& transform);
};
