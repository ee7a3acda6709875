#include "content/MergeBurst.h"

#include "host/Runtime.h"

namespace content {

float MergeBurst::age() const {
    return static_cast<float>(host::Time().gameTimeExact() - born_);
}

void MergeBurst::OnStart() {
    born_ = host::Time().gameTimeExact();
    host::Ref<host::GameObject> self(gameObject());
    InvokeAfter(lifetime, [self] {
        if (self) host::Destroy(*self);
    });
}

host::GameObject& BuildMergeBurstTemplate(host::Scene& scene) {
    host::GameObject& root = scene.CreateTemplate("MergeBurst");
    root.AddComponent<MergeBurst>();
    return root;
}

} // namespace content
