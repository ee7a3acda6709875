/*
 * Owns the objects and drives their components through creation, enabling, start, frame updates,
 * physics steps and destruction. objects_ holds ownership, while the roots and the registry,
 * update, step, enabled and start lists hold plain pointers. A listed component stores its own
 * slot number, so it leaves a list by nulling that slot, which keeps running loops valid.
 * FlushDestroyed later closes the holes and renumbers the components. Templates live in objects_
 * too, but they are in neither root list and get no hooks.
 */
#include "host/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "host/RuntimeAccess.h"

namespace host {

Scene::Scene() = default;
// Destroying the objects here lets their hooks run while the scene's lists still exist.
Scene::~Scene() {
    DestroyAll();
}

GameObject& Scene::NewObject(std::string name, bool isTemplate) {
    HierarchyChanged();
    // GameObject's constructor is private and Scene is its friend, so std::make_unique could not
    // call it.
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name), isTemplate));
    GameObject& ref = *object;
    objects_.emplace(&ref, std::move(object));
    if (!isTemplate) roots_.push_back(&ref);
    return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    // Whether an object is a template is fixed when it is built, so the parent is asked first;
    // OnParentChanged refuses to mix the two kinds.
    bool isTemplate = parent && parent->gameObject().isTemplate();
    GameObject& object = NewObject(std::move(name), isTemplate);
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

GameObject& Scene::CreateTemplate(std::string name) {
    return NewObject(std::move(name), true);
}

int Scene::ComponentIndex(const GameObject& object, const Component& component) {
    const auto& list = object.components();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &component) return static_cast<int>(i);
    throw std::logic_error("component does not belong to the object");
}

// Copies one object and then recurses into its children, always into play even when the original
// is a template. No hooks run here: InstantiateAt calls them from the created list, which has
// parents before their children.
GameObject& Scene::CopyHierarchy(const GameObject& original, Transform* parent, ReferenceMap& map,
                                 std::vector<GameObject*>& created) {
    GameObject& copy = NewObject(original.name, false);
    created.push_back(&copy);
    copy.tag = original.tag;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    map.Add(&original, &copy);
    // The transform keeps its local placement; the other components are copied field by field.
    const Transform& ot = original.transform();
    copy.transform_->localPosition_ = ot.localPosition_;
    copy.transform_->localRotation_ = ot.localRotation_;
    copy.transform_->localScale_ = ot.localScale_;
    map.Add(&ot, copy.transform_);
    // Index 0 is the Transform, which the new object already has; only its local values were
    // copied above.
    for (std::size_t i = 1; i < original.components_.size(); ++i) {
        const Component& oc = *original.components_[i];
        std::unique_ptr<Component> cc = oc.CloneComponent();
        cc->owner_ = &copy;
        // The copy starts its own life whatever stage the original has reached, so
        // CallCreateAndEnable will give it an OnCreate.
        cc->created_ = cc->enabledHookCalled_ = cc->started_ = cc->destroyed_ = false;
        map.Add(&oc, cc.get());
        copy.components_.push_back(std::move(cc));
    }
    if (parent) {
        // NewObject listed the copy as a root. Linking it by hand below keeps the copied local
        // placement as it is.
        RemoveFromRoots(copy);
        copy.transform_->parent_ = parent;
        parent->children_.push_back(copy.transform_);
    }
    copy.transform_->Moved();
    // Needs the parent link and the copied own flag. Since parents are done before children, the
    // parent's cached state is already right: an active copy under an inactive parent becomes
    // inactive here.
    copy.RefreshActiveInHierarchy();
    for (const Transform* child : ot.children())
        CopyHierarchy(child->gameObject(), copy.transform_, map, created);
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateAt(original, parent, nullptr);
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    const std::pair<Vector3, Quaternion> pose(position, rotation);
    return InstantiateAt(original, parent, &pose);
}

GameObject& Scene::InstantiateAt(const GameObject& original, Transform* parent,
                                 const std::pair<Vector3, Quaternion>* worldPose) {
    if (parent && parent->gameObject().isTemplate())
        throw std::logic_error("copies are made into play, not into a template");
    ReferenceMap map;
    std::vector<GameObject*> created;
    GameObject& root = CopyHierarchy(original, parent, map, created);
    // Set before the hooks run, so OnCreate already sees the final pose.
    if (worldPose) root.transform_->SetPositionAndRotation(worldPose->first, worldPose->second);
    // Waits for the complete map, because a component on the root may refer to a child that was
    // copied after it.
    for (GameObject* o : created)
        for (auto& c : o->components_)
            c->RemapReferences(map);
    // Hooks only once the whole copy stands, so a component can look at its copied neighbours.
    for (GameObject* o : created)
        for (std::size_t i = 1; i < o->components_.size(); ++i)
            CallCreateAndEnable(*o->components_[i]);
    return root;
}

// Puts a component in play once; created_ turns a second call away. OnCreate runs even on an
// inactive object, while OnEnable waits until the object is active and the component enabled.
void Scene::CallCreateAndEnable(Component& c) {
    if (c.destroyed_ || c.created_) return;
    c.registryIndex_ = registry_.size();
    registry_.push_back(&c);
    const std::type_index type(typeid(c));
    // A type already known to lack its own OnUpdate is never listed, so later components of that
    // type cost the frame loop nothing.
    if (!typesWithoutUpdate_.contains(type)) {
        c.updateIndex_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (!typesWithoutStep_.contains(type)) {
        c.stepIndex_ = steppers_.size();
        steppers_.push_back(&c);
    }
    c.created_ = true;
    c.OnCreate();
    // OnCreate may have switched the component off and on again, which already went through
    // OnEnabledChanged to Enable; the last test prevents a second OnEnable.
    if (!c.destroyed_ && c.isActiveAndEnabled() && !c.enabledHookCalled_) Enable(c);
}

void Scene::Enable(Component& c) {
    // All bookkeeping comes before the hook, so an OnEnable that switches its own component off
    // finds a consistent state for Disable to undo.
    c.enabledHookCalled_ = true;
    std::vector<Component*>& list = enabled_[std::type_index(typeid(c))];
    c.enabledIndex_ = list.size();
    list.push_back(&c);
    // OnStart runs once in a component's life, so one that has started, or is already waiting, is
    // not queued again.
    if (!c.started_ && !c.queuedToStart_) {
        c.queuedToStart_ = true;
        toStart_.push_back(&c);
    }
    c.OnEnable();
}

// Leaves the start queue alone: RunStarts passes over a component that is switched off, and the
// next Enable after that queues it again.
void Scene::Disable(Component& c) {
    c.enabledHookCalled_ = false;
    if (c.enabledIndex_ != Component::kNotListed) {
        enabled_[std::type_index(typeid(c))][c.enabledIndex_] = nullptr;
        c.enabledIndex_ = Component::kNotListed;
        listHoles_ = true;
    }
    c.OnDisable();
}

// Every component of the type leaves a frame-loop list: when one of them showed that the type has
// no hook of its own, the others (some perhaps not running yet) have none either.
bool Scene::DropType(const std::type_info& type, std::vector<Component*>& list,
                     std::size_t Component::*index) {
    bool dropped = false;
    for (Component*& c : list)
        if (c && typeid(*c) == type) {
            c->*index = Component::kNotListed;
            c = nullptr;
            dropped = true;
        }
    return dropped;
}

// Reached from the base OnUpdate, in the middle of RunUpdates. With 100 listed components of one
// exact type, the first call nulls all 100 slots, so the other 99 are not called even in this
// pass.
void Scene::HasNoOwnUpdate(Component& c) {
    if (typesWithoutUpdate_.insert(std::type_index(typeid(c))).second &&
        DropType(typeid(c), updaters_, &Component::updateIndex_))
        listHoles_ = true;
    // Does nothing if DropType has just unlisted the component, since its index is then
    // kNotListed.
    DropFromUpdates(c);
}

void Scene::HasNoOwnPhysicsStep(Component& c) {
    if (typesWithoutStep_.insert(std::type_index(typeid(c))).second &&
        DropType(typeid(c), steppers_, &Component::stepIndex_))
        listHoles_ = true;
    DropFromPhysicsSteps(c);
}

void Scene::DropFromUpdates(Component& c) {
    if (c.updateIndex_ == Component::kNotListed) return;
    updaters_[c.updateIndex_] = nullptr;
    c.updateIndex_ = Component::kNotListed;
    listHoles_ = true;
}

void Scene::DropFromPhysicsSteps(Component& c) {
    if (c.stepIndex_ == Component::kNotListed) return;
    steppers_[c.stepIndex_] = nullptr;
    c.stepIndex_ = Component::kNotListed;
    listHoles_ = true;
}

void Scene::Unlist(Component& c) {
    // registryIndex_ is 0 by default, so created_ and the slot's content are both checked before
    // the slot is cleared; otherwise a component that was never registered could clear another's.
    if (c.created_ && c.registryIndex_ < registry_.size() && registry_[c.registryIndex_] == &c) {
        registry_[c.registryIndex_] = nullptr;
        listHoles_ = true;
    }
    DropFromUpdates(c);
    DropFromPhysicsSteps(c);
    if (c.queuedToStart_) {
        c.queuedToStart_ = false;
        // starting_ is searched as well because RunStarts may be walking it now; a nulled slot is
        // skipped there.
        for (auto* list : {&toStart_, &starting_})
            std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
    }
}

void Scene::OnComponentAttached(Component& component) {
    if (component.gameObject().isTemplate()) return;
    CallCreateAndEnable(component);
}

// Runs after the cached flags of the whole subtree have been refreshed. If the object's effective
// state did not change, as when it is switched on under an inactive parent, no hook runs.
void Scene::OnActiveChanged(GameObject& object, bool wasActive) {
    if (object.isTemplate()) return;
    bool nowActive = object.activeInHierarchy();
    if (nowActive == wasActive) return;
    // Inactive objects must be included, because on deactivation the whole subtree already reads
    // as inactive.
    object.VisitDepthFirst(true, [&](const GameObject& o) {
        // A descendant switched off by its own flag stays off when its ancestor is activated.
        if (nowActive && !o.activeInHierarchy()) return true;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // This also passes over the Transform, which is never marked created.
            if (!c.created_ || c.destroyed_) continue;
            if (nowActive) {
                if (c.enabled_ && !c.enabledHookCalled_) Enable(c);
            } else {
                c.StopAllSequences();
                if (c.enabledHookCalled_) Disable(c);
            }
        }
        return true;
    });
}

// Only a real transition calls a hook: enabling a component on an inactive object does nothing
// here, and OnActiveChanged enables it later.
void Scene::OnEnabledChanged(Component& c) {
    if (!c.created_ || c.destroyed_) return;
    if (c.isActiveAndEnabled() && !c.enabledHookCalled_) {
        Enable(c);
    } else if (!c.enabled_ && c.enabledHookCalled_) {
        Disable(c);
    }
}

void Scene::RemoveFromRoots(GameObject& object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), &object), persistent_.end());
}

// The transform already has its new parent here. Going from no parent to a parent leaves the root
// lists, going from a parent to none joins roots_, and a move between two parents changes neither.
void Scene::OnParentChanged(GameObject& object, Transform* oldParent) {
    Transform* parent = object.transform().parent();
    if (parent && parent->gameObject().isTemplate() != object.isTemplate())
        throw std::logic_error("templates and objects in play cannot be parented to each other");
    if (object.isTemplate()) return;
    if (!oldParent && parent) RemoveFromRoots(object);
    if (oldParent && !parent) roots_.push_back(&object);
}

// Only queues the object, once; its components keep running until FlushDestroyed.
void Scene::Destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    pendingDestroy_.push_back(&object);
}

void Scene::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
}

void Scene::DestroyImmediate(Component& component) {
    if (dynamic_cast<Transform*>(&component))
        throw std::invalid_argument("a Transform cannot be removed from its object");
    GameObject& object = component.gameObject();
    HierarchyChanged();
    component.StopAllSequences();
    if (component.enabledHookCalled_) Disable(component);
    if (component.created_ && !component.destroyed_) {
        component.destroyed_ = true;
        component.OnDestroy();
        // OnDisable could still start a sequence, as destroyed_ was not yet set; this second stop
        // ends it.
        component.StopAllSequences();
    }
    component.destroyed_ = true;
    Unlist(component);
    auto& list = object.components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::unique_ptr<Component>& c) { return c.get() == &component; }),
               list.end());
}

// Takes an object down in a fixed order: children, every OnDisable, every OnDestroy, unlinking,
// and last the memory. An object no longer in objects_ is passed over.
void Scene::DestroyNow(GameObject& object) {
    if (!objects_.count(&object)) return;
    HierarchyChanged();
    // Children first.
    std::vector<Transform*> children = object.transform().children();
    // Works on a copy, because each destroyed child removes itself from this object's child list.
    for (Transform* child : children)
        DestroyNow(child->gameObject());
    // A hook of a child may have destroyed this object in the meantime.
    if (!objects_.count(&object)) return;

    // All components are disabled before the first OnDestroy. Indexing allows for hooks that add
    // components while the loop runs.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        c.StopAllSequences();
        if (c.enabledHookCalled_) Disable(c);
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.created_ && !c.destroyed_) {
            // Set before the hook, so that during OnDestroy the component counts as inactive,
            // cannot start sequences and cannot be enabled again.
            c.destroyed_ = true;
            c.OnDestroy();
            c.StopAllSequences();
        }
        c.destroyed_ = true;
        Unlist(c);
    }
    if (Transform* parent = object.transform().parent()) {
        auto& s = parent->children_;
        s.erase(std::remove(s.begin(), s.end(), &object.transform()), s.end());
        object.transform_->parent_ = nullptr;
    }
    // Children still here were attached by hooks after the copy above was made; they are cut loose
    // so that they do not point to a freed parent.
    for (Transform* child : object.transform().children()) {
        child->parent_ = nullptr;
        child->Moved();
    }
    RemoveFromRoots(object);
    pendingDestroy_.erase(std::remove(pendingDestroy_.begin(), pendingDestroy_.end(), &object),
                          pendingDestroy_.end());
    auto it = objects_.find(&object);
    // The map entry goes first, so destructors run when the scene no longer lists the object.
    std::unique_ptr<GameObject> owned = std::move(it->second);
    objects_.erase(it);
    owned.reset();
}

// Call it between the frame loops, not inside them, since closing the holes moves components to
// other slots. The while loop also takes objects that hooks queue during the flush.
void Scene::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        GameObject* object = pendingDestroy_.front();
        DestroyNow(*object);
        // DestroyNow returns early for an object already gone, without removing it from the queue;
        // this erase makes sure the loop moves on.
        pendingDestroy_.erase(std::remove(pendingDestroy_.begin(), pendingDestroy_.end(), object),
                              pendingDestroy_.end());
    }
    if (!listHoles_) return;
    listHoles_ = false;
    // Close the lists' empty slots, keeping creation order.
    auto compact = [](std::vector<Component*>& list, std::size_t Component::*index) {
        // Works in place, as out never passes the read position. From A, empty, C: A keeps slot 0,
        // C moves to slot 1 and stores 1, and the size becomes 2.
        std::size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->*index = out;
            list[out++] = c;
        }
        list.resize(out);
    };
    compact(registry_, &Component::registryIndex_);
    compact(updaters_, &Component::updateIndex_);
    compact(steppers_, &Component::stepIndex_);
    for (auto& [type, list] : enabled_)
        compact(list, &Component::enabledIndex_);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    // Persistence belongs to whole trees: called on a grandchild, this moves its topmost ancestor,
    // and everything below, out of reach of ChangeScene.
    GameObject* root = &object;
    while (root->transform().parent())
        root = &root->transform().parent()->gameObject();
    if (root->isTemplate() || root->persistent_) return;
    root->persistent_ = true;
    HierarchyChanged();
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    persistent_.push_back(root);
}

void Scene::ChangeScene(const std::function<void(Scene&)>& build) {
    // A copy, because DestroyNow edits roots_. Persistent roots and templates are not in it and
    // survive, and the old scene's hooks finish before build runs.
    std::vector<GameObject*> unloaded = roots_;
    for (GameObject* root : unloaded)
        DestroyNow(*root);
    build(*this);
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out = roots_;
    out.insert(out.end(), persistent_.begin(), persistent_.end());
    return out;
}

namespace {
// Active and enabled (the frame loop's question, asked of components in play).
bool Runs(const Component& c) {
    return c.enabled() && c.gameObject().activeInHierarchy();
}
} // namespace

void Scene::RunStarts() {
    // In creation order; a component enabled by an OnStart starts in this frame too.
    while (!toStart_.empty()) {
        // The batch moves to starting_, so components enabled by an OnStart collect in toStart_
        // and the outer loop takes them next.
        starting_.swap(toStart_);
        // Those destroyed while they waited left an empty slot.
        starting_.erase(std::remove(starting_.begin(), starting_.end(), nullptr), starting_.end());
        // The queue is in order of enabling. If component 5 was enabled before component 2, this
        // still starts 2 first.
        std::sort(starting_.begin(), starting_.end(), [](const Component* a, const Component* b) {
            return a->registryIndex_ < b->registryIndex_;
        });
        for (std::size_t i = 0; i < starting_.size(); ++i) {
            Component* c = starting_[i];
            if (!c) continue; // destroyed by an earlier OnStart
            c->queuedToStart_ = false;
            // One switched off again before its start waits for its next OnEnable.
            if (!c->started_ && Runs(*c)) {
                // Set before the hook, so a component that switches itself off and on in OnStart
                // is not queued for a second one.
                c->started_ = true;
                c->OnStart();
            }
        }
        starting_.clear();
    }
}

void Scene::RunUpdates() {
    // The size is taken once, so components added during the pass wait for the next one. Slots may
    // become null meanwhile but do not move.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        // An inactive or not yet started component keeps its slot and is only skipped, so
        // switching it on again needs no relisting.
        if (c && c->started_ && Runs(*c)) c->OnUpdate();
    }
}

void Scene::RunPhysicsSteps() {
    const std::size_t n = steppers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = steppers_[i];
        if (c && c->started_ && Runs(*c)) c->OnPhysicsStep();
    }
}

void Scene::BroadcastPause(bool paused) {
    // Goes through the registry rather than the update list, so components without an OnUpdate, or
    // not started yet, hear of it too.
    std::size_t n = registry_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = registry_[i]; c && c->isActiveAndEnabled()) c->OnPause(paused);
}

void Scene::BroadcastQuit() {
    std::size_t n = registry_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = registry_[i]; c && c->isActiveAndEnabled()) c->OnQuit();
}

void Scene::DestroyAll() {
    // Stops a hook that leads back here from starting a second teardown inside the first.
    if (inDestroy_) return;
    inDestroy_ = true;
    std::vector<GameObject*> all = roots();
    for (GameObject* root : all)
        DestroyNow(*root);
    // The second sweep takes what no root list holds, mainly templates. Parentless objects are
    // enough, as children go with them, and they are gathered first because DestroyNow erases from
    // objects_.
    std::vector<GameObject*> rest;
    for (auto& [ptr, owned] : objects_)
        if (!owned->transform().parent()) rest.push_back(owned.get());
    for (GameObject* root : rest)
        DestroyNow(*root);
    pendingDestroy_.clear();
    registry_.clear();
    enabled_.clear();
    updaters_.clear();
    steppers_.clear();
    toStart_.clear();
    starting_.clear();
    listHoles_ = false;
    inDestroy_ = false;
}

} // namespace host
