#pragma once
// A group setting for an interface subtree: opacity that multiplies down the tree, and switches that
// gate the buttons below and whether the subtree takes pointer hits at all.
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tween.h"

namespace host {

class CanvasGroup final : public Component {
public:
    // 0 (invisible) to 1; multiplied with the groups above.
    float alpha = 1;
    // Off: no button under this group can be clicked.
    bool interactable = true;
    // Off: the subtree is invisible to the pointer (presses go to what lies below).
    bool blocksRaycasts = true;

    // Product of the alphas of every enabled group on `object` and its ancestors.
    static float AlphaAt(const GameObject& object);
    // Whether every enabled group on `object` and its ancestors is interactable.
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

// Fades the group's alpha to `to` over `duration` seconds (a float tween that dies with the group).
Tween& FadeCanvasGroup(CanvasGroup& group, float to, float duration);

} // namespace host
