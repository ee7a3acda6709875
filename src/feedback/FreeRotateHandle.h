#pragma once
// Holds its object's world rotation at what it was when enabled, whatever its parents do.
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

class FreeRotateHandle : public host::Component {
public:
    // The world rotation held.
    host::Quaternion rot = host::IdentityRotation();
    // Authored; nothing reads it.
    float size = 2;

    void OnEnable() override { rot = transform().rotation(); }
    void OnUpdate() override { transform().SetRotation(rot); }
};
