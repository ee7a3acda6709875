#pragma once
// Fades one canvas group that is not a registered panel in and out. Fires no events and leaves the
// interactable switch alone.
#include "host/scene/GameObject.h"
#include "host/ui/CanvasGroup.h"

class GUICanvasGroupAnimator : public host::Component {
public:
    // May be set in the scene data; otherwise the first group on this object or below (active ones).
    host::Ref<host::CanvasGroup> viewCG;
    host::Ref<host::GameObject> viewGO;
    // Set when a fade-in completes, cleared when a fade-out completes.
    bool isPanelVisible = false;

    // From opacity 0 to 1 over the popup show time, on real time with `independentTimer`.
    void OpenPanel(bool independentTimer);
    // To opacity 0 over the popup hide time, then the object goes inactive.
    void ClosePanel();
    void PanelVisible();
    void PanelInvisible();

    void OnCreate() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(viewCG);
        map(viewGO);
    }
};
