#pragma once
// Interface settings: panel timings, the whole-interface visibility and the back key.
#include <functional>
#include <string>
#include <string_view>

#include "flow/Configuration.h"

class GUIConfiguration : public SharedConfiguration<GUIConfiguration> {
public:
    static constexpr std::string_view kTypeName = "GUIConfiguration";

    // Every field may be left out of the file; these are the defaults.
    float CoinAnimTime = 1;
    float winPanelDelay = 1.5f;
    float losePanelDelay = 1.5f;
    bool GuiVisible = true;
    bool DebugGuiVisible = false;
    std::string privacyPolicyURL = "https://breakbank.example/privacy";
    bool physicalBackButtonEnable = true;
    float showScreenTime = 0.7f;
    float hideScreenTime = 0.7f;
    float showPopupTime = 0.7f;
    float hidePopusTime = 0.7f;

    // Set by the screen flow: applies GuiVisible to the whole interface.
    static inline std::function<void()> ApplyGuiVisible;

    // Logs "OnGuiVisibleValueChanged" and applies GuiVisible (when the screen flow is there).
    void OnGuiVisibleValueChanged();

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
