#pragma once
// A screen or popup of the interface: owns one canvas group and fades it in and out. The panel system
// opens and closes panels by their nameID; the four event lists tell the rest of the interface when
// the panel shows and hides.
#include <functional>

#include "host/scene/GameObject.h"
#include "host/tween/Tween.h"
#include "host/ui/ActionList.h"
#include "host/ui/Button.h"
#include "host/ui/CanvasGroup.h"
#include "interface/PanelNameID.h"

class GUIPanel : public host::Component {
public:
    PanelNameID nameID = PanelNameID::Menu;
    PanelType panelType = PanelType::Screen;
    GUIPanelAnimType guiPanelAnimType = GUIPanelAnimType::Fade;
    // When hidden, also deactivate the view's object.
    bool enabelAndDisableGO = true;
    // Authored: whether the panel starts shown. Afterwards set when a fade-in completes and cleared
    // when a hide completes.
    bool isPanelVisible = false;
    // Whether showing and hiding also switch the canvas group's interactable flag.
    bool switchInteractable = true;
    // Authored: the controls take presses from the first frame of a show, not only once the screen's
    // show time of real time has passed. For a panel that comes up only as the game starts or at
    // the player's own tap (the menu, a popup it opens), where no press meant for what was there
    // before can land on it: its buttons work as soon as they are drawn.
    bool interactableAtShow = false;
    // Authored: how far below its place (reference pixels) the view comes up from as it fades in,
    // and half of it sinks as it fades out; 0 for a panel that does not slide.
    float SlideDistance = 0;
    host::ActionList PreShowEvent;
    host::ActionList PostShowEvent;
    host::ActionList PreHideEvent;
    host::ActionList PostHideEvent;
    // The faded group (the first one on this object or below, inactive ones included) and its object.
    host::Ref<host::CanvasGroup> viewCG;
    host::Ref<host::GameObject> viewGO;
    // What the back key presses while this panel is on top (a popup's close, the HUD's pause, the
    // win screen's Next); none: the back key does nothing here.
    host::Ref<host::Button> backButton;

    void ShowPanel();
    void HidePanel();
    void FadeIn();
    void FadeOut();
    void PopOut();
    // Sets isPanelVisible, then PostShowEvent.
    void PanelVisible();
    // Clears isPanelVisible, then PostHideEvent.
    void PanelInvisible();
    // Deactivates the view's object, then PanelInvisible.
    void DeactivatePanelGO();
    // Fades the opacity only (flags, events and the object's activity stay as they are); a show or
    // hide under way still completes when it was due.
    void ChangeVisibilty(bool setVisible);
    void ChangeInteractable(bool setInteractable);
    void ChangeInteractableToOn();
    // Interactable off now, on again after 3 s of game time.
    void ChangeInteractableOffForTime();
    // The view's object active and the opacity exactly 1.
    bool IsPanelActiveAndVIsible() const;
    // Forwards a button click to the screen flow, which locks the interface's input for a moment.
    void ButtonOnClick();

    void OnCreate() override;
    void OnStart() override;
    void RemapReferences(const host::ReferenceMap& map) override;

private:
    // Moves the view's rectangle up or down from `from` to `to` (reference pixels above its place).
    void SlideView(float from, float to, float seconds, host::Ease ease);
    // A call after `seconds` of game or real time that does not stop when the panel's object is
    // deactivated (a hidden panel's own object is inactive, and a show starts from there); it ends
    // with the panel.
    void DelayedCall(float seconds, bool realTime, std::function<void()> call);
    // A show's or hide's fade: it ends with `onComplete` (the flags and the events).
    void FadeOpacity(float to, float duration, std::function<void()> onComplete);
    // The completion of the show or hide under way, and the game time it is due; each show or hide
    // counts one generation, so a completion handed on by ChangeVisibilty knows when it is stale.
    std::function<void()> _shownOrHidden;
    float _shownOrHiddenAt = 0;
    unsigned _fadeGeneration = 0;
};
