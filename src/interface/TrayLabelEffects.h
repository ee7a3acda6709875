#pragma once
// Emphasis on the tray's label: a refused sum shakes it from side to side, and a merge sends the
// made coin's value ("+10¢") floating up from it and fading away.
#include <string>

#include "host/scene/Component.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

class WorldToUIPanel;

class TrayLabelEffects : public host::Component {
public:
    // What keeps the tray's label on the tray: the shake swings its offset.
    host::Ref<WorldToUIPanel> Follower;
    // The floating value: a label under the tray's label, hidden between merges.
    host::Ref<host::TextLabel> PopLabel;

    // How far (reference pixels) and how long the shake swings.
    float ShakeAmplitude = 36;
    float ShakeSeconds = 0.45f;
    // How far the value rises above the label and how long it takes to fade out on its way.
    float PopRise = 220;
    float PopSeconds = 1.0f;

    // Shakes the label sideways; a shake under way starts over from the label's rest.
    void Shake();
    // Shows "+<text>" rising from the label; a pop under way is replaced.
    void PopValue(const std::string& text);

    // The label's rest offset: where the shake swings about.
    host::Vector2 restOffset() const { return _restOffset; }

    void OnCreate() override;
    void RemapReferences(const host::ReferenceMap& map) override;

private:
    host::Vector2 _restOffset{0};
    host::Vector2 _popStart{0};
    bool _restTaken = false;
    bool _popStartTaken = false;
};
