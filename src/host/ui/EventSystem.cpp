/*
 * Finds the interface element under the pointer and turns a press and release on one button into a
 * click. OnUpdate asks ButtonAt, which climbs from the object RaycastTopmost found, and keeps the
 * pressed button in a Ref between frames. OnEnable and OnDisable list the system with the runtime,
 * from which current() picks the one that acts. InterfacePress uses the same raycast to follow a
 * whole press.
 */
#include "host/ui/EventSystem.h"

#include "host/RuntimeAccess.h"
#include "host/platform/Input.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"

namespace host {
namespace {

bool TakesHits(const GameObject& o) {
    bool hasGraphic = false;
    for (const Graphic* g : o.GetComponents<Graphic>()) {
        hasGraphic = true;
        if (g->enabled() && g->raycastTarget) return true;
    }
    const Button* b = o.GetComponent<Button>();
    // A button counts by itself only when it has no graphic; with graphics of which none is an
    // enabled raycast target, the object takes no hits.
    return !hasGraphic && b && b->enabled();
}

} // namespace

EventSystem* EventSystem::current() {
    return Runtime::HasCurrent() ? current(Runtime::Current()) : nullptr;
}

EventSystem* EventSystem::current(Runtime& runtime) {
    const std::vector<EventSystem*>& enabled = runtime.eventSystems();
    if (enabled.empty()) return nullptr;
    if (enabled.size() == 1) return enabled.front();
    // Several at once (a second interface being set up): the first in the scene's order is in charge.
    return runtime.scene().FindObjectOfType<EventSystem>();
}

GameObject* EventSystem::RaycastTopmost(const Scene& scene, Vector2 screenPoint) {
    GameObject* top = nullptr;
    ForEachInterfaceObject(scene, [&](GameObject& o) {
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (!rect || !TakesHits(o) || !CanvasGroup::BlocksRaycastsAt(o)) return;
        // Later objects are drawn on top, so the last match wins and the walk cannot stop at the
        // first.
        if (rect->GetDrawnRect().Contains(screenPoint)) top = &o;
    });
    return top;
}

Button* EventSystem::ButtonAt(const Scene& scene, Vector2 screenPoint) {
    GameObject* hit = RaycastTopmost(scene, screenPoint);
    return hit ? hit->GetComponentInParent<Button>() : nullptr;
}

void EventSystem::OnUpdate() {
    if (current() != this) return;
    const Input& input = CurrentInput();
    if (!input.pointerPressed() && !input.pointerReleased()) return;
    Button* under = ButtonAt(gameObject().scene(), input.pointerPosition());
    // Handled before the release, so a press and release within one frame can still click.
    if (input.pointerPressed()) pressed_ = under && under->IsInteractable() ? Ref<Button>(under) : nullptr;
    if (input.pointerReleased()) {
        Button* pressed = pressed_.get();
        // Cleared before Click, so the operations it runs see no press in progress.
        pressed_ = nullptr;
        if (pressed && pressed == under) pressed->Click();
    }
}

void EventSystem::OnEnable() {
    if (!Runtime::HasCurrent()) return;
    registeredWith_ = &Runtime::Current();
    registeredWith_->AddEventSystem(*this);
}

void EventSystem::OnDisable() {
    pressed_ = nullptr;
    if (registeredWith_) registeredWith_->RemoveEventSystem(*this);
    registeredWith_ = nullptr;
}

bool InterfacePress::Track(const Scene& scene, const Input& input) {
    // A frame with only a release enters neither branch, so the answer holds through that frame
    // and drops in the next idle one.
    if (input.pointerPressed())
        onInterface_ = EventSystem::RaycastTopmost(scene, input.pointerPosition()) != nullptr;
    else if (!input.pointerHeld() && !input.pointerReleased())
        onInterface_ = false;
    return onInterface_;
}

} // namespace host
