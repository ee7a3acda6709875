#include "feedback/BillboardFX.h"

#include "host/render/Camera.h"

void BillboardFX::OnStart() {
    host::Camera* main = host::Camera::main();
    camTransform = main ? &main->transform() : nullptr;
    originalRotation = host::IdentityRotation();
}

void BillboardFX::OnUpdate() {
    // A scene without a main camera leaves the object as it is.
    if (!camTransform) return;
    transform().SetRotation(camTransform->rotation() * originalRotation);
}
