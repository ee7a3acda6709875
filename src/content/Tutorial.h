#pragma once
// The first level's tutorial: a pointing hand that shows the player what to do. While the bank is
// whole it taps the bank; once coins lie on the table it presses on the coin nearest the tray,
// drags it into the tray and lets go, over and over, until the level is won.
#include <vector>

#include "host/scene/Scene.h"
#include "interface/TutorialHandController.h"

namespace content {

// Sits on the tutorial object: starts the hand when the object is switched on, stops it when
// switched off, and keeps the hand's path on the coins as they move.
class TutorialHandDirector : public host::Component {
public:
    host::Ref<TutorialHandController> Controller;
    // Where the hand goes once the coins are out: the middle of the tray.
    host::Vector3 TrayPoint{0};
    // Height of the fingertip over what it points at.
    float Hover = 0.25f;

    // The hand's current path (the controller reads it by reference).
    const std::vector<host::Vector3>& path() const { return _path; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Controller); }

private:
    void UpdatePath();
    std::vector<host::Vector3> _path;
    // Switched on and not yet started: the hand starts in the first frame, when everything under
    // the object is enabled.
    bool _startPending = false;
};

// Builds the tutorial object (inactive; the tutorial manager switches it) with the hand, its
// animation and the director. Returns the object.
host::GameObject& BuildTutorialHand(host::Scene& scene, host::Vector3 trayPoint);

} // namespace content
