/*
 * A click runs the bound operations once the button's active state, its own switch and the canvas
 * groups above all allow it.
 */
#include "host/ui/Button.h"

#include "host/scene/GameObject.h"
#include "host/ui/CanvasGroup.h"

namespace host {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

} // namespace host
