#pragma once
// A clickable interface element: its click calls the bound operations of onClick. The EventSystem
// delivers clicks from the pointer; canvas groups above it can switch it off.
#include "host/scene/Component.h"
#include "host/ui/ActionList.h"

namespace host {

class Button final : public Component {
public:
    ActionList onClick;
    // The button's own switch; canvas groups above add theirs.
    bool interactable = true;

    // Own switch, every canvas group above interactable, and the button active and enabled.
    bool IsInteractable() const;
    // Calls onClick when the button is interactable; returns whether it did.
    bool Click();

    void RemapReferences(const ReferenceMap& map) override { onClick.Remap(map); }
};

} // namespace host
