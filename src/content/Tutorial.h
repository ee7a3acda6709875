#pragma once
// The first level's tutorial: a pointing hand that shows the player what to do. While the bank is
// whole it taps the bank; once coins lie on the table it presses on the coin nearest the tray,
// drags it into the tray and lets go, over and over, until the level is won. A restart of the
// level starts it from the tap again.
#include <vector>

#include "host/scene/Scene.h"
#include "host/ui/Canvas.h"
#include "interface/TutorialHandController.h"

namespace content {

// The hand as the player sees it: a flat cartoon hand in the interface, finger up, whose fingertip
// sits on the screen point of this object's world position and whose palm lies below and to the
// right of it, so it never hides what it points at. Shown while this object is active and the
// level is played (not under the pause or another screen); drawn at
// this object's local scale (the press squashes it about the fingertip).
class ScreenHand : public host::Component {
public:
    host::Ref<host::RectTransform> Picture;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Picture); }

private:
    void Place();
};

// Sits on the tutorial object: starts the hand when the object is switched on, stops it when
// switched off, and keeps the hand's path on the coins as they move.
class TutorialHandDirector : public host::Component {
public:
    host::Ref<TutorialHandController> Controller;
    // Where the hand goes once the coins are out: the middle of the tray.
    host::Vector3 TrayPoint{0};
    // Height of the fingertip over what it points at.
    float Hover = 0.25f;
    // Where the fingertip taps the whole bank: its front right flank, so the hand below and to the
    // right of the tip lies beside the bank rather than on it.
    host::Vector3 BankTapPoint{1.45f, 1.0f, -0.9f};

    // The hand's current path (the controller reads it by reference).
    const std::vector<host::Vector3>& path() const { return _path; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Controller); }

private:
    void UpdatePath();
    std::vector<host::Vector3> _path;
    // The path is the tap on the bank (not yet the drag of a coin).
    bool _tapping = true;
    // Switched on and not yet started: the hand starts in the first frame, when everything under
    // the object is enabled.
    bool _startPending = false;
    // The level's goal is met and its payout runs: nothing is left to show until the level starts
    // again.
    bool _levelOver = false;
};

// Builds the tutorial object (inactive; the tutorial manager switches it) with the hand, its
// animation and the director, and the hand's picture on the scene's interface canvas (built
// before). Returns the object.
host::GameObject& BuildTutorialHand(host::Scene& scene, host::Vector3 trayPoint);

} // namespace content
