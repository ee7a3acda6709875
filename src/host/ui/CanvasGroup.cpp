/*
 * Combines group settings by climbing from an object to the root, its own groups included;
 * disabled groups are skipped, and with no group the results stay 1 or true.
 */
#include "host/ui/CanvasGroup.h"

#include "host/RuntimeAccess.h"

namespace host {
namespace {

template <class F> void ForEachGroupUp(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (c->Is<CanvasGroup>() && c->enabled()) f(static_cast<const CanvasGroup&>(*c));
}

} // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool on = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool on = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

Tween& FadeCanvasGroup(CanvasGroup& group, float to, float duration) {
    // The lambdas keep a bare pointer, valid only while the group lives; passing the group as the
    // tween's owner ties the two lifetimes together.
    CanvasGroup* g = &group;
    return Tweens().Float(
        group, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration);
}

} // namespace host
