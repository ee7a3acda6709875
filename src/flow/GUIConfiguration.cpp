/*
 * Fills the interface settings from their asset file, keeping the default of a field left out, and
 * reapplies the interface visibility through a hook on request.
 */
#include "flow/GUIConfiguration.h"

#include <utility>

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"
#include "host/platform/Log.h"

void GUIConfiguration::OnGuiVisibleValueChanged() {
    host::Log("OnGuiVisibleValueChanged");
    // Calling an empty std::function throws, so the hook is tested first.
    if (ApplyGuiVisible) ApplyGuiVisible();
}

void GUIConfiguration::Read(AssetReader& reader) {
    const std::pair<const char*, float*> times[] = {
        {"CoinAnimTime", &CoinAnimTime},     {"winPanelDelay", &winPanelDelay},
        {"losePanelDelay", &losePanelDelay}, {"showScreenTime", &showScreenTime},
        {"hideScreenTime", &hideScreenTime}, {"showPopupTime", &showPopupTime},
        {"hidePopusTime", &hidePopusTime},
    };
    // Each name is paired with its member, so one loop reads and range-checks all the timings; a
    // default kept is not checked.
    for (auto [field, seconds] : times) {
        if (reader.Optional(field, *seconds))
            reader.CheckRange(field, *seconds, 0.0f, limits::kMaxInterfaceSeconds, "a number of seconds");
    }
    reader.Optional("GuiVisible", GuiVisible);
    reader.Optional("DebugGuiVisible", DebugGuiVisible);
    reader.Optional("privacyPolicyURL", privacyPolicyURL);
    reader.Optional("physicalBackButtonEnable", physicalBackButtonEnable);
}
