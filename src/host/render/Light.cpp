/*
 * Tracks enabled lights in a list that OnEnable and OnDisable maintain and main() searches for the
 * current scene's first active one.
 */
#include "host/render/Light.h"

#include <algorithm>
#include <vector>

#include "host/Runtime.h"

namespace host {
namespace {

std::vector<Light*>& EnabledLights() {
    // Plain pointers that own nothing: a light must leave through OnDisable before it is
    // destroyed.
    static std::vector<Light*> lights;
    return lights;
}

} // namespace

Light* Light::main() {
    if (!Runtime::HasCurrent()) return nullptr;
    const Scene* scene = &Runtime::Current().scene();
    for (Light* light : EnabledLights())
        if (&light->gameObject().scene() == scene && light->isActiveAndEnabled()) return light;
    return nullptr;
}

void Light::OnEnable() {
    auto& lights = EnabledLights();
    if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() {
    auto& lights = EnabledLights();
    lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

} // namespace host
