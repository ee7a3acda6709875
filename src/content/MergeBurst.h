#pragma once
// The burst of sparks where coins merge: a short-lived effect that removes itself.
#include "host/render/Material.h"
#include "host/scene/Scene.h"

namespace content {

class MergeBurst : public host::Component {
public:
    float lifetime = 0.6f;
    int sparks = 24;
    float speed = 3.0f;
    host::Color color{1.0f, 0.85f, 0.3f, 1.0f};
    // Seconds since the burst began (for drawing).
    float age() const;

    void OnStart() override;

private:
    double born_ = 0;
};

host::GameObject& BuildMergeBurstTemplate(host::Scene& scene);

} // namespace content
