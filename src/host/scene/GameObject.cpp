/*
 * Builds objects around a Transform, keeps their cached active state in step with their ancestors
 * and takes in new components. Each change is stored first and reported afterwards, so the hooks
 * it sets off read the new state. The Transform is at index 0 of the component list, which the
 * scene's loops starting at 1 rely on.
 */
#include "host/scene/GameObject.h"

#include "host/scene/Scene.h"

namespace host {

GameObject::GameObject(Scene& scene, std::string objectName, bool isTemplate)
    : name(std::move(objectName))
    , scene_(&scene)
    , isTemplate_(isTemplate) {
    // Attach is bypassed here, so cloner, type and owner are set by hand and the Transform gets no
    // OnCreate.
    auto transform = std::make_unique<Transform>();
    transform->cloner_ = &CloneAs<Transform>;
    transform->type_ = &kComponentType<Transform>;
    transform_ = transform.get();
    transform->owner_ = this;
    components_.push_back(std::move(transform));
}

// All are marked dead before the first is freed, so a Ref between siblings already reads as empty
// in their destructors.
GameObject::~GameObject() {
    MarkDead();
    for (auto& c : components_)
        c->MarkDead();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    const bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (active == activeInHierarchy_) return; // the subtree below already agrees
    activeInHierarchy_ = active;
    for (Transform* child : transform_->children())
        child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    HierarchyChanged();
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    scene_->OnActiveChanged(*this, wasActive);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be within 0..31");
    if (layer == layer_) return;
    layer_ = layer;
    // The index and the fresh size allow a hook to add components, which may move the vector's
    // storage.
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->OnLayerChanged();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    HierarchyChanged();
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_->OnComponentAttached(c);
}

} // namespace host
