/*
 * Runs each fade as a tween whose completion callback settles isPanelVisible, so the flag changes
 * only once the opacity has arrived; the view is activated before fading in and deactivated after
 * fading out.
 */
#include "interface/GUICanvasGroupAnimator.h"

#include "flow/GUIConfiguration.h"

void GUICanvasGroupAnimator::OnCreate() {
    if (!viewCG) viewCG = gameObject().GetComponentInChildren<host::CanvasGroup>(false);
    viewGO = viewCG ? host::Ref<host::GameObject>(viewCG->gameObject()) : nullptr;
}

void GUICanvasGroupAnimator::OpenPanel(bool independentTimer) {
    if (!viewCG) return;
    // A view caught at opacity 0.5 passes this check and starts over from 0.
    if (viewGO->activeSelf() && viewCG->alpha == 1) return;
    viewCG->alpha = 0;
    viewGO->SetActive(true);
    host::FadeCanvasGroup(*viewCG, 1, GUIConfiguration::instance()->showPopupTime)
        .SetUpdate(independentTimer)
        .OnComplete([self = host::Ref<GUICanvasGroupAnimator>(this)] {
            if (self) self->PanelVisible();
        });
}

void GUICanvasGroupAnimator::ClosePanel() {
    if (!viewCG) return;
    // Skips only when both hold: an active view at opacity 0 still goes through the fade to be
    // deactivated.
    if (!viewGO->activeSelf() && viewCG->alpha == 0) return;
    host::FadeCanvasGroup(*viewCG, 0, GUIConfiguration::instance()->hidePopusTime)
        .OnComplete([self = host::Ref<GUICanvasGroupAnimator>(this)] {
            if (self) self->PanelInvisible();
        });
}

void GUICanvasGroupAnimator::PanelVisible() {
    isPanelVisible = true;
}

void GUICanvasGroupAnimator::PanelInvisible() {
    isPanelVisible = false;
    if (viewGO) viewGO->SetActive(false);
}
