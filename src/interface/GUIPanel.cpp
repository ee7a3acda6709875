#include "interface/GUIPanel.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "flow/GUIConfiguration.h"
#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/ui/Canvas.h"
#include "interface/GUIManager.h"
#include "interface/GUISystem.h"

namespace {

// How long the hidden controls of a panel stay off after ChangeInteractableOffForTime.
constexpr float kInteractableOffSeconds = 3;
// The size a panel's view pops in from.
constexpr float kPopStartScale = 0.9f;

} // namespace

void GUIPanel::OnCreate() {
    viewCG = gameObject().GetComponentInChildren<host::CanvasGroup>(true);
    if (!viewCG) {
        // Without a group there is nothing to fade: show and hide do nothing for this panel.
        viewGO = nullptr;
        host::Log("GUI_Panel: CanvasGroup not found");
        return;
    }
    viewGO = viewCG->gameObject();
    if (isPanelVisible) {
        viewGO->SetActive(true);
        viewCG->alpha = 1;
        if (switchInteractable) viewCG->interactable = true;
    } else {
        viewGO->SetActive(false);
        viewCG->alpha = 0;
        if (switchInteractable) viewCG->interactable = false;
    }
}

void GUIPanel::OnStart() {
    if (GUISystem::instance) GUISystem::instance->ReportNewPanel(*this);
}

void GUIPanel::RemapReferences(const host::ReferenceMap& map) {
    PreShowEvent.Remap(map);
    PostShowEvent.Remap(map);
    PreHideEvent.Remap(map);
    PostHideEvent.Remap(map);
    map(viewCG);
    map(viewGO);
    map(backButton);
}

void GUIPanel::ShowPanel() {
    if (!viewCG) return;
    if (viewGO->activeSelf() && viewCG->alpha == 1) return;
    // The controls come on after the screen's show time of real time, whatever the panel's type and
    // whatever happens to the panel meanwhile; or at once, where the panel data says so.
    if (interactableAtShow) {
        if (switchInteractable) ChangeInteractable(true);
    } else {
        DelayedCall(GUIConfiguration::instance()->showScreenTime, true, [self = host::Ref<GUIPanel>(this)] {
            if (self && self->switchInteractable) self->ChangeInteractable(true);
        });
    }
    PreShowEvent.Invoke();
    viewGO->SetActive(true);
    FadeIn();
}

void GUIPanel::HidePanel() {
    if (!viewCG) return;
    if (!viewGO->activeSelf() && viewCG->alpha == 0) return;
    if (switchInteractable) viewCG->interactable = false;
    PreHideEvent.Invoke();
    switch (guiPanelAnimType) {
    case GUIPanelAnimType::Pop:
        PopOut();
        break;
    case GUIPanelAnimType::Fade:
        FadeOut();
        break;
    }
}

namespace {

// The configured fade time of a panel of this type, or nothing for a type without fades.
std::optional<float> FadeSeconds(PanelType type, bool showing) {
    const GUIConfiguration& config = *GUIConfiguration::instance();
    switch (type) {
    case PanelType::Screen:
        return showing ? config.showScreenTime : config.hideScreenTime;
    case PanelType::Popup:
        return showing ? config.showPopupTime : config.hidePopusTime;
    }
    return std::nullopt;
}

} // namespace

void GUIPanel::FadeIn() {
    if (!viewCG) return;
    const std::optional<float> duration = FadeSeconds(panelType, true);
    if (!duration) return;
    // From wherever the opacity stands: a panel caught half-faded goes on from there.
    FadeOpacity(1, *duration, [self = host::Ref<GUIPanel>(this)] {
        if (self) self->PanelVisible();
    });
    // It pops in as it fades: from a little small, past its size and back, from the size that
    // goes with its opacity.
    host::Transform& view = viewGO->transform();
    host::Tweens().KillTweensOf(view.gameObject());
    view.SetLocalScale(host::Vector3(kPopStartScale + (1 - kPopStartScale) * viewCG->alpha));
    host::Tweens().ScaleLocal(view, host::Vector3(1), *duration).SetEase(host::Ease::OutBack);
    // And it comes up into its place, from the height that goes with its opacity.
    SlideView(-SlideDistance * (1 - viewCG->alpha), 0, *duration, host::Ease::OutCubic);
}

void GUIPanel::SlideView(float from, float to, float seconds, host::Ease ease) {
    auto* rect = viewGO ? viewGO->GetComponent<host::RectTransform>() : nullptr;
    if (!rect) return;
    rect->anchoredPosition.y = from;
    if (from == to) return;
    host::Tweens()
        .Float(
            *viewGO, [from] { return from; },
            [view = host::Ref<host::RectTransform>(*rect)](float y) {
                if (view) view->anchoredPosition.y = y;
            },
            to, seconds)
        .SetEase(ease);
}

void GUIPanel::FadeOut() {
    // A pop under way ends at full size: a screen leaves at the size it was seen at.
    if (viewGO) {
        host::Tweens().KillTweensOf(*viewGO);
        viewGO->transform().SetLocalScale(host::Vector3(1));
    }
    if (!viewCG) return;
    const std::optional<float> duration = FadeSeconds(panelType, false);
    if (!duration) return;
    // It sinks a little as it goes, from wherever it stands.
    if (auto* rect = viewGO ? viewGO->GetComponent<host::RectTransform>() : nullptr)
        SlideView(rect->anchoredPosition.y, -SlideDistance * 0.5f, *duration, host::Ease::InQuad);
    FadeOpacity(0, *duration, [self = host::Ref<GUIPanel>(this), deactivate = enabelAndDisableGO] {
        if (!self) return;
        if (deactivate)
            self->DeactivatePanelGO();
        else
            self->PanelInvisible();
    });
}

void GUIPanel::PopOut() {
    if (!viewCG) return;
    viewCG->alpha = 0;
    if (enabelAndDisableGO)
        DeactivatePanelGO();
    else
        PanelInvisible();
}

void GUIPanel::PanelVisible() {
    isPanelVisible = true;
    PostShowEvent.Invoke();
}

void GUIPanel::PanelInvisible() {
    isPanelVisible = false;
    PostHideEvent.Invoke();
}

void GUIPanel::DeactivatePanelGO() {
    if (viewGO) viewGO->SetActive(false);
    PanelInvisible();
}

void GUIPanel::ChangeVisibilty(bool setVisible) {
    if (!viewCG) return;
    if (!setVisible && !viewGO->activeSelf()) return;
    // The opacity is this fade's alone from now on, but a show or hide under way still ends when
    // it would have: its flags are set and its events fire then.
    if (_shownOrHidden && host::Tweens().IsTweening(*viewCG)) {
        const float left = std::max(0.0f, _shownOrHiddenAt - host::Time().time());
        DelayedCall(left, false,
                    [self = host::Ref<GUIPanel>(this), generation = _fadeGeneration,
                     done = std::exchange(_shownOrHidden, nullptr)] {
                        // Unless a later show or hide has taken over meanwhile.
                        if (self && self->_fadeGeneration == generation) done();
                    });
    }
    host::Tweens().KillTweensOf(*viewCG);
    host::FadeCanvasGroup(*viewCG, setVisible ? 1.0f : 0.0f, GUIConfiguration::instance()->hidePopusTime);
}

void GUIPanel::ChangeInteractable(bool setInteractable) {
    if (viewCG) viewCG->interactable = setInteractable;
}

void GUIPanel::ChangeInteractableToOn() {
    ChangeInteractable(true);
}

void GUIPanel::ChangeInteractableOffForTime() {
    ChangeInteractable(false);
    // Each call schedules its own switch-on; an earlier one is not put off by a later call.
    DelayedCall(kInteractableOffSeconds, false, [self = host::Ref<GUIPanel>(this)] {
        if (self) self->ChangeInteractableToOn();
    });
}

bool GUIPanel::IsPanelActiveAndVIsible() const {
    return viewCG && viewGO->activeSelf() && viewCG->alpha == 1;
}

void GUIPanel::ButtonOnClick() {
    if (GUIManager::instance) GUIManager::instance->ButtonOnClick();
}

void GUIPanel::DelayedCall(float seconds, bool realTime, std::function<void()> call) {
    host::Tweens()
        .Float(
            *this, [] { return 0.0f; }, [](float) {}, 0, seconds)
        .SetUpdate(realTime)
        .OnComplete(std::move(call));
}

void GUIPanel::FadeOpacity(float to, float duration, std::function<void()> onComplete) {
    // A new fade takes over from the one under way: left running, a show's fade-out would finish
    // after the show and switch off a panel that claims to be on screen.
    host::Tweens().KillTweensOf(*viewCG);
    ++_fadeGeneration;
    _shownOrHidden = std::move(onComplete);
    _shownOrHiddenAt = host::Time().time() + duration;
    host::FadeCanvasGroup(*viewCG, to, duration)
        .OnComplete([self = host::Ref<GUIPanel>(this), generation = _fadeGeneration] {
            if (!self || self->_fadeGeneration != generation || !self->_shownOrHidden) return;
            std::exchange(self->_shownOrHidden, nullptr)();
        });
}
