#pragma once
// Delivers the primary pointer to interface buttons: a press on a button followed by a release on the
// same button is a click. The topmost element under the pointer that takes hits (a graphic with
// raycastTarget, or a button without a graphic) receives the press, and passes it up to the nearest
// button above it. Disabling the component stops all delivery, and forgets a press in progress.
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace host {

class Button;
class Input;
class Runtime;
class Scene;

class EventSystem final : public Component {
public:
    EventSystem() = default;
    // A copy starts with no press and is listed once it is enabled itself.
    EventSystem(const EventSystem& other)
        : Component(other) {}

    // The active, enabled event system of the scene (the first one, when there are several).
    static EventSystem* current();
    static EventSystem* current(Runtime& runtime);

    // The topmost element taking hits at `screenPoint` (pixels, origin bottom left), or null.
    static GameObject* RaycastTopmost(const Scene& scene, Vector2 screenPoint);
    // The button that a press at `screenPoint` would reach (interactable or not), or null.
    static Button* ButtonAt(const Scene& scene, Vector2 screenPoint);

    // The button that took the press in progress (interactable when pressed), or null when there is
    // none or it is gone.
    Button* pressedButton() const { return pressed_.get(); }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    Ref<Button> pressed_;
    Runtime* registeredWith_ = nullptr; // the runtime that lists it while it is enabled
};

// Says whether the pointer's press in progress began on an interface element that takes hits. From
// that press to its release (the release's frame included) the whole press belongs to the interface,
// wherever the pointer moves meanwhile, so the level behind a button never sees it. Whoever reads
// the pointer for the world keeps one and calls Track once every frame before reading it.
class InterfacePress {
public:
    bool Track(const Scene& scene, const Input& input);
    bool onInterface() const { return onInterface_; }

private:
    bool onInterface_ = false;
};

} // namespace host
