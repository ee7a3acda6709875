/*
 * Looks up a scene's first enabled Light; without a current runtime, main() gives null.
 */
#include "host/render/Light.h"

#include "host/RuntimeAccess.h"

namespace host {

Light* Light::main() {
    return Runtime::HasCurrent() ? main(Runtime::Current().scene()) : nullptr;
}

Light* Light::main(const Scene& scene) {
    return scene.FirstEnabled<Light>();
}

} // namespace host
