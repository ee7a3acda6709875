#pragma once
// The win screen's prize bar: shown at the stored prize progress, then, once the panel has faded in,
// run to the progress that the wallet now earns.
#include "host/scene/Component.h"
#include "host/ui/Graphic.h"

class GUIWinPanel : public host::Component {
public:
    // Its fill amount shows the prize progress.
    host::Ref<host::Image> ProgressBar;

    // Bound to the panel's pre-show event: the bar at the stored progress.
    void PreShowEvent();
    // Bound to the panel's post-show event: starts UpdatePrizeProgress.
    void PostShowEvent();

    void RemapReferences(const host::ReferenceMap& map) override { map(ProgressBar); }

private:
    // After 0.3 s, stores the new prize progress and fills the bar to it over 0.5 s of game time,
    // ending exactly on it whatever the frame times.
    host::Sequence UpdatePrizeProgress();
};
