/*
 * Passes a component's state changes to its scene and its sequences to the runtime's scheduler.
 * Switching a component on or off sets the flag, moves the one revision counter shared by all
 * scenes, and then lets the scene call the hooks, which read the new flag.
 */
#include "host/scene/Component.h"

#include "host/RuntimeAccess.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/time/SequenceScheduler.h"

namespace host {

namespace {

std::uint64_t hierarchyRevision = 1;

} // namespace

std::uint64_t HierarchyRevision() {
    return hierarchyRevision;
}

void HierarchyChanged() {
    ++hierarchyRevision;
}

// Owner, lifecycle flags and list indices keep their defaults, so a copy belongs to no object and
// no list until the scene adopts it.
Component::Component(const Component& other)
    : Object(other)
    , enabled_(other.enabled_)
    , cloner_(other.cloner_)
    , type_(other.type_) {}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    HierarchyChanged();
    if (owner_ && !owner_->isTemplate()) owner_->scene().OnEnabledChanged(*this);
}

void Component::OnUpdate() {
    if (owner_) owner_->scene().HasNoOwnUpdate(*this);
}

void Component::OnPhysicsStep() {
    if (owner_) owner_->scene().HasNoOwnPhysicsStep(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && !owner_->isTemplate() && owner_->activeInHierarchy() && !destroyed_;
}

void Component::StartSequence(Sequence sequence) {
    auto& rt = Runtime::Current();
    if (!owner_ || owner_->isTemplate() || destroyed_ || !owner_->activeInHierarchy()) {
        // An inactive or dead owner cannot run sequences; the eager part has already run.
        return;
    }
    rt.sequences().Start(std::move(sequence), this, lifetime());
}

void Component::StopAllSequences() {
    // Scene's destructor ends components through here too, and there may be no current runtime by
    // then.
    if (Runtime::HasCurrent()) Runtime::Current().sequences().StopAll(this);
}

void Component::InvokeAfter(float seconds, std::function<void()> fn) {
    StartSequence(InvokeAfterSequence(seconds, std::move(fn)));
}

// Taking fn by value keeps it in the coroutine's own frame across the wait.
Sequence Component::InvokeAfterSequence(float seconds, std::function<void()> fn) {
    co_await WaitSeconds(seconds);
    fn();
}

} // namespace host
