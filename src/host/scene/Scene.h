#pragma once
// The loaded scene: owns every GameObject, keeps templates out of play, runs the component hooks.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/scene/GameObject.h"

namespace host {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object in play, at the origin, under `parent` (a root when null).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new template root: kept out of play, its components get no hooks; copied by Instantiate.
    GameObject& CreateTemplate(std::string name);
    // Deep copy of `original` and its descendants into play; references between objects inside the
    // copied hierarchy are remapped to the copy. The copy's root is placed at the world `position`
    // and `rotation` under `parent`. Every new component gets OnCreate (and OnEnable when active)
    // before this returns.
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // The same, keeping the original's local placement.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Copies the object that carries `component` and returns the matching component of the copy.
    template <class T>
    T& Instantiate(const T& component, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
        const GameObject& original = component.gameObject();
        int index = ComponentIndex(original, component);
        GameObject& copy = Instantiate(original, position, rotation, parent);
        return static_cast<T&>(*copy.components()[index]);
    }

    // Destruction at the end of the current frame (children first, OnDisable then OnDestroy).
    void Destroy(GameObject& object);
    void DestroyImmediate(GameObject& object);
    // Removes one component from its object now: its sequences stop, it hears OnDisable (when
    // enabled) and OnDestroy, and every Ref to it reads empty. A Transform cannot be removed (it is
    // the object's placement); asking for it throws std::invalid_argument.
    void DestroyImmediate(Component& component);
    // The root of `object` survives ChangeScene.
    void DontDestroyOnLoad(GameObject& object);
    // Unloads the scene (every object not marked to survive) and builds the next one.
    void ChangeScene(const std::function<void(Scene&)>& build);

    // Root objects of the loaded scene in creation order, then the surviving ones.
    std::vector<GameObject*> roots() const;
    // First active and enabled component of type T in the loaded scene (roots in order, depth-first).
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        // A disabled component does not hide an enabled one later in the same tree.
        for (GameObject* root : roots())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive))
                if (includeInactive || c->enabled()) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : roots())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive))
                if (includeInactive || c->enabled()) out.push_back(c);
        return out;
    }
    // Components in play, in creation order (destroyed ones are skipped).
    template <class F> void ForEachComponent(F&& f) const {
        for (std::size_t i = 0; i < registry_.size(); ++i)
            if (Component* c = registry_[i]) f(*c);
    }
    std::size_t objectCount() const { return objects_.size(); }

    // Enabled components of type T (active and enabled, between their OnEnable and OnDisable), in
    // the order they were enabled: kept as they are switched on and off, so the renderer and the
    // lookups of the main camera and light visit only these. T is a final class (one list per exact
    // type).
    template <class T, class F> void ForEachEnabled(F&& f) const {
        static_assert(std::is_final_v<T>, "components are listed by their exact type");
        const auto it = enabled_.find(std::type_index(typeid(T)));
        if (it == enabled_.end()) return;
        const std::vector<Component*>& list = it->second;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]) f(*static_cast<T*>(c));
    }
    // The first enabled T for which `accept` holds, or null.
    template <class T, class P> T* FirstEnabled(P&& accept) const {
        static_assert(std::is_final_v<T>, "components are listed by their exact type");
        const auto it = enabled_.find(std::type_index(typeid(T)));
        if (it == enabled_.end()) return nullptr;
        for (Component* c : it->second)
            if (c && accept(*static_cast<T*>(c))) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T> T* FirstEnabled() const {
        return FirstEnabled<T>([](const T&) { return true; });
    }

    // Frame phases, called by the runtime.
    void RunStarts();
    void RunUpdates();
    void RunPhysicsSteps();
    void FlushDestroyed();
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Destroys everything, surviving objects and templates included.
    void DestroyAll();

    // Host internals, used by GameObject and Component.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnEnabledChanged(Component& component);
    void OnParentChanged(GameObject& object, Transform* oldParent);
    // A component without an OnUpdate / OnPhysicsStep of its own: its type leaves the list for it.
    void HasNoOwnUpdate(Component& component);
    void HasNoOwnPhysicsStep(Component& component);

private:
    static int ComponentIndex(const GameObject& object, const Component& component);
    GameObject& NewObject(std::string name, bool isTemplate);
    GameObject& InstantiateAt(const GameObject& original, Transform* parent,
                              const std::pair<Vector3, Quaternion>* worldPose);
    GameObject& CopyHierarchy(const GameObject& original, Transform* parent, ReferenceMap& map,
                              std::vector<GameObject*>& created);
    void CallCreateAndEnable(Component& c);
    // Takes one component off the list.
    void DropFromUpdates(Component& component);
    void DropFromPhysicsSteps(Component& component);
    static bool DropType(const std::type_info& type, std::vector<Component*>& list,
                         std::size_t Component::*index);
    // Calls OnEnable, and queues the component's OnStart if it has not started yet.
    void Enable(Component& c);
    // Calls OnDisable on a component that heard OnEnable last.
    void Disable(Component& c);
    // Takes a component that goes out of every list of the frame loop.
    void Unlist(Component& c);
    void DestroyNow(GameObject& object);
    void RemoveFromRoots(GameObject& object);

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;      // loaded scene, in order
    std::vector<GameObject*> persistent_; // survivors of scene changes
    std::vector<Component*> registry_;    // components in play, creation order
    // Enabled components by exact type, in the order they were enabled (empty slots where one was
    // switched off, closed at the end of the frame).
    std::unordered_map<std::type_index, std::vector<Component*>> enabled_;
    // The frame loop's lists, in creation order: components that may have an OnUpdate, an
    // OnPhysicsStep; components enabled and waiting for their OnStart (and those being started).
    std::vector<Component*> updaters_;
    std::vector<Component*> steppers_;
    std::vector<Component*> toStart_;
    std::vector<Component*> starting_;
    bool listHoles_ = false; // some list has an empty slot, closed at the end of the frame
    // Component types whose base OnUpdate / OnPhysicsStep ran (they have none of their own): their
    // components are not listed for it, including those not running yet (on inactive objects).
    std::unordered_set<std::type_index> typesWithoutUpdate_;
    std::unordered_set<std::type_index> typesWithoutStep_;
    std::vector<GameObject*> pendingDestroy_;
    bool inDestroy_ = false;
};

} // namespace host
