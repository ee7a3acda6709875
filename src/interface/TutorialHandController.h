#pragma once
// The tutorial's pointing hand: presses at one position, drags along one or more positions and
// releases, in a loop, until stopped. The hand moves with this controller's own transform; `Hand`
// is placed under it. Nothing in the game's own flow starts an animation: authored events do.
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "host/render/Animation.h"

class TutorialHandController : public SingletonBehaviour<TutorialHandController> {
public:
    // The animation's boolean parameters for the pressed and the released pose.
    static inline const std::string Press_b = "Press";
    static inline const std::string Release_b = "Release";

    // The hand graphic: shown while a press is under way.
    host::Ref<host::GameObject> Hand;
    host::Ref<host::Animator> Animator;
    // Seconds of game time: after the press, after the release, and hidden before the next loop.
    float PressDelay = 0;
    float ReleaseDelay = 0;
    float BetweenAnimsDelay = 0;

    // Loops a press at `start`, a 1 s move to `end` and a release.
    void PressMoveAndReleaseAnim(host::Vector3 start, host::Vector3 end);
    // Loops a press at the first position, 1 s moves to each following one and a release. The list
    // is read as it stands at every step, not copied: the caller keeps it alive until StopAnimation
    // (or the controller's end), and positions appended meanwhile are visited if not yet passed. An
    // empty list ends the animation at the start of its next loop, with the hand as last left.
    void PressMoveSequenceAndReleaseAnim(std::vector<host::Vector3>& positions);
    // Ends every running animation at once and hides the hand. A move already under way completes.
    void StopAnimation();

    bool repeating() const { return _repeat; }

    void RemapReferences(const host::ReferenceMap& map) override {
        map(Hand);
        map(Animator);
    }

private:
    host::Sequence PressMoveAndReleaseSequence(host::Vector3 start, host::Vector3 end);
    host::Sequence PressMoveSequenceAndReleaseSequence(std::vector<host::Vector3>* positions);
    void Press(host::Vector3 at);
    void Release();
    void MoveTo(host::Vector3 to);

    bool _repeat = false;
};
