#pragma once
// A scene object: name, tag, layer, active flag, a Transform and a list of components.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace host {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    // Moves the object to layer 0..31; colliders on it change collision group at once.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Own flag and every ancestor's; kept up to date by SetActive and by changes of parent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    // Part of a template (kept out of play: no hooks run, no physics).
    bool isTemplate() const { return isTemplate_; }
    // Destroy() was called and the object goes at the end of the frame.
    bool isPendingDestroy() const { return pendingDestroy_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        component->cloner_ = &CloneAs<T>;
        component->type_ = &kComponentType<T>;
        Attach(std::move(component));
        return ref;
    }

    // First component of type T on this object.
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, own object first; inactive objects are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            for (auto* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // This object or its nearest ancestor that has a T.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Visits this object and its descendants depth-first (an object before its children); the
    // visitor returns false to stop. Inactive objects (and their subtrees) are skipped unless asked.
    template <class F> bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_->children())
            if (!child->gameObject().VisitDepthFirst(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name, bool isTemplate);
    // The component as a T, or null. A final class is recognised by its exact type, which is cheaper
    // than a cast that searches the class hierarchy.
    template <class T> static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return c->Is<T>() ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T> static std::unique_ptr<Component> CloneAs(const Component& c) {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(c));
        } else {
            throw std::logic_error("component type cannot be copied");
        }
    }
    void Attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy from the own flag and the parent's, here and below.
    void RefreshActiveInHierarchy();

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
};

} // namespace host
