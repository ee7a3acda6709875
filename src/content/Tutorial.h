#pragma once
// The first level's tutorial: a pointing hand that shows the player what to do. While the bank is
// whole it taps the bank; the moment the bank breaks it goes, and once the coins have landed it
// presses on the coin on the table nearest the tray (never one already in the tray), drags it into
// the tray and lets go, over and over, until the level is won. When a merge starts it fades away
// and stays away until the merge's feedback is over. A restart of the level starts it from the tap
// again.
#include <vector>

#include "host/scene/Scene.h"
#include "host/ui/Canvas.h"
#include "interface/TutorialHandController.h"

namespace content {

// The hand as the player sees it: a flat cartoon hand in the interface, finger up, whose fingertip
// sits on the screen point of this object's world position and whose palm lies below and to the
// right of it, so it never hides what it points at. Shown while this object is active and the
// level is played (not under the pause or another screen); drawn at
// this object's local scale (the press squashes it about the fingertip), at Opacity.
class ScreenHand : public host::Component {
public:
    host::Ref<host::RectTransform> Picture;
    // 0 to 1: how much of the hand shows (it fades out as a merge starts).
    float Opacity = 1;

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
    // Seconds after the bank breaks, for the coins to land, before the hand shows a drag.
    float LandSeconds = 0.9f;
    // Seconds after a merge's feedback is over before the hand comes back (the made coin lands).
    float AfterMergeSeconds = 0.3f;
    // How long the hand takes to fade away when a merge starts.
    float FadeSeconds = 0.2f;

    // The hand's current path (the controller reads it by reference).
    const std::vector<host::Vector3>& path() const { return _path; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void RemapReferences(const host::ReferenceMap& map) override { map(Controller); }

private:
    enum class Phase {
        Tap,   // the bank is whole: the hand taps it
        Wait,  // nothing to show for a moment (the coins land): the hand is hidden
        Drag,  // the hand drags a coin on the table into the tray
        Merge, // a merge's feedback shows: the hand fades out and stays away
    };
    // Follows the level: its end stops the hand, a whole bank calls for the tap, its break for a
    // wait, and a start pending is made. False when the hand has nothing to show this frame.
    bool FollowLevel();
    // One frame of each phase but the tap, which its animation plays by itself.
    void WaitToDrag(); // Wait: its time (begun again while a merge shows), then the drag to a loose coin
    void FollowDrag(); // Drag: the path follows the nearest loose coin; a merge starts the fade
    void FadeOut();    // Merge
    void StartTap();
    void Wait(float seconds);
    // Stops the hand's animation and its move under way, and hides it.
    void StopHand();
    // The press on the loose coin nearest the tray and the move into the tray; false (and the path
    // as it was) when no coin lies loose on the table: the hand then waits, hidden, for one.
    bool UpdateDragPath();
    // Whether the tray merges or still shows a merge's outcome.
    static bool MergeFeedbackShowing();
    ScreenHand* Screen() const;
    float CurrentOpacity() const;
    void SetOpacity(float opacity);
    std::vector<host::Vector3> _path;
    Phase _phase = Phase::Tap;
    float _waitLeft = 0;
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
