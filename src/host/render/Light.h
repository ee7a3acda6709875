#pragma once
// The scene's directional light: where it shines from, its colour and the ambient light that fills
// the shade. The renderer lights every mesh with the main light; with none it keeps a light of its
// own.
#include "host/render/Material.h"
#include "host/scene/Component.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"

namespace host {

class Light final : public Component {
public:
    // Unit vector from the scene towards the light, in world space.
    Vector3 toLight = glm::normalize(Vector3(-0.35f, 1.0f, -0.45f));
    Vector3 color{0.78f, 0.76f, 0.72f};
    Vector3 ambient{0.42f, 0.44f, 0.48f};

    // The first active and enabled light of the current runtime's scene (in the order they were
    // enabled); null when there is none.
    static Light* main();
    // The same in `scene`.
    static Light* main(const Scene& scene);
};

} // namespace host
