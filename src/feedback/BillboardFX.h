#pragma once
// Turns its object to face the way the main camera faces, every frame.
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

class BillboardFX : public host::Component {
public:
    // The main camera's transform, found on start.
    host::Ref<host::Transform> camTransform;
    // Applied after the camera's rotation; the identity from start on.
    host::Quaternion originalRotation = host::IdentityRotation();

    void OnStart() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(camTransform); }
};
