#pragma once
// Emphasis on the tray's label: a refused sum shakes it from side to side, and a coin made for the
// stack shows its value ("+10¢") beside it, rising and fading away.
#include <string>

#include "host/scene/Component.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

class WorldToUIPanel;

class TrayLabelEffects : public host::Component {
public:
    // What keeps the tray's label on the tray: the shake swings its offset.
    host::Ref<WorldToUIPanel> Follower;
    // The floating value: a label of the canvas, hidden between merges.
    host::Ref<host::TextLabel> PopLabel;
    // Screen pixels kept between the value and the made coin (swollen by its punch), and between
    // the value and the screen's edge.
    float PopGap = 8;

    // How far (reference pixels) and how long the shake swings.
    float ShakeAmplitude = 36;
    float ShakeSeconds = 0.45f;
    // How far the value rises above the label and how long it takes to fade out on its way.
    float PopRise = 220;
    float PopSeconds = 1.0f;

    // Shakes the label sideways; a shake under way starts over from the label's rest.
    void Shake();
    // Shows "+<text>" beside the made coin at `coinCenter` (world) whose drawn radius, its punch
    // included, is `coinRadius` (world): to its left, away from its flight to the stack, level with
    // it; where the screen leaves no room there, up and to the left of it. It rises and fades; a
    // pop under way is replaced.
    void PopValue(const std::string& text, host::Vector3 coinCenter, float coinRadius);

    // The label's rest offset: where the shake swings about.
    host::Vector2 restOffset() const { return _restOffset; }

    void OnCreate() override;
    void RemapReferences(const host::ReferenceMap& map) override;

private:
    host::Vector2 _restOffset{0};
    host::Vector2 _popStart{0};
    bool _restTaken = false;
};
