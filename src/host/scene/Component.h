#pragma once
// A component: behaviour attached to a GameObject. The host calls its hooks; game code never does.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/scene/Object.h"
#include "host/time/Sequence.h"

namespace host {

class GameObject;
class Transform;

// One address per component type, so that a component's exact type is told by comparing two
// pointers (a type_info comparison may compare the types' names).
template <class T> inline constexpr char kComponentType = 0;

// Maps every object of a copied template hierarchy to its copy, so components can point their
// references at the copy instead of the template.
class ReferenceMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    template <class T> void operator()(Ref<T>& ref) const {
        if (Object* copy = Find(ref.raw())) ref = Ref<T>(dynamic_cast<T*>(copy));
    }
    template <class T> void operator()(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs)
            (*this)(r);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// Grows whenever something changes that a search of the objects and their components finds: an
// object or a component added or destroyed, a component switched on or off, an object activated,
// deactivated or given another parent. What such a search found holds while it stays the same.
std::uint64_t HierarchyRevision();
// Host internals: called by the scene at each such change.
void HierarchyChanged();

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Own flag and the object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Of exactly the (final) type T.
    template <class T> bool Is() const {
        static_assert(std::is_final_v<T>, "only a final type is told by its exact type");
        return type_ == &kComponentType<T>;
    }

    // Step sequences owned by this component: they end when it is destroyed, its object is
    // deactivated, or StopAllSequences is called.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    // Calls fn after `seconds` of game time; never from inside this call, even for 0.
    void InvokeAfter(float seconds, std::function<void()> fn);

    // Lifecycle hooks, called by the host.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    // OnUpdate and OnPhysicsStep are below, private: see there.
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    // The object's layer changed (physics components move their collision group).
    virtual void OnLayerChanged() {}

    // Called on a fresh copy of a template: point references into the template at the copy.
    virtual void RemapReferences(const ReferenceMap& /*map*/) {}

    // Host bookkeeping.
    std::unique_ptr<Component> CloneComponent() const { return cloner_(*this); }

private:
    friend class GameObject;
    friend class Scene;
    Sequence InvokeAfterSequence(float seconds, std::function<void()> fn);

    // Every frame and every physics step. A component that does not override one of them is taken
    // off the scene's list for it the first time the base version runs, so the frame loop visits
    // only the components that have work. The base versions are private so that no override calls
    // them (which would take the override off the list).
    virtual void OnUpdate();
    virtual void OnPhysicsStep();

    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;           // OnCreate has run
    bool enabledHookCalled_ = false; // OnEnable ran more recently than OnDisable
    bool started_ = false;
    bool destroyed_ = false;
    std::size_t registryIndex_ = 0;
    std::size_t updateIndex_ = kNotListed;  // in the scene's list of components with an OnUpdate
    std::size_t stepIndex_ = kNotListed;    // in its list of those with an OnPhysicsStep
    std::size_t enabledIndex_ = kNotListed; // in the scene's list of enabled ones of its type
    bool queuedToStart_ = false;            // enabled and waiting for its OnStart
    std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
    // kComponentType of its exact type, set when it is made (AddComponent, a copy).
    const char* type_ = nullptr;
};

} // namespace host
