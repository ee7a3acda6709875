/*
 * Runs the pointing loop as sequences that pose the animator, start a tween on the transform and
 * wait out each phase. Both starters set _repeat, which the loops test only at the start of a
 * round. StopAnimation therefore also stops the sequences themselves, ending a round at whichever
 * wait it has reached.
 */
#include "interface/TutorialHandController.h"

#include "host/Runtime.h"

namespace {
// Length of a move's tween and of the wait after it; if the two differed, the release would not
// coincide with the hand's arrival.
constexpr float MoveSeconds = 1;
}

void TutorialHandController::PressMoveAndReleaseAnim(host::Vector3 start, host::Vector3 end) {
    _repeat = true;
    StartSequence(PressMoveAndReleaseSequence(start, end));
}

void TutorialHandController::PressMoveSequenceAndReleaseAnim(std::vector<host::Vector3>& positions) {
    _repeat = true;
    StartSequence(PressMoveSequenceAndReleaseSequence(&positions));
}

void TutorialHandController::StopAnimation() {
    _repeat = false;
    StopAllSequences();
    if (Hand) Hand->SetActive(false);
}

void TutorialHandController::Press(host::Vector3 at) {
    transform().SetPosition(at);
    if (Hand) Hand->SetActive(true);
    if (Animator) {
        // Lowering the release flag before raising the press flag avoids having both true at once;
        // Release mirrors this order.
        Animator->SetBool(Release_b, false);
        Animator->SetBool(Press_b, true);
    }
}

void TutorialHandController::Release() {
    if (Animator) {
        Animator->SetBool(Press_b, false);
        Animator->SetBool(Release_b, true);
    }
}

void TutorialHandController::MoveTo(host::Vector3 to) {
    host::Tweens().MovePosition(transform(), to, MoveSeconds).SetEase(host::Ease::Linear);
}

host::Sequence TutorialHandController::PressMoveAndReleaseSequence(host::Vector3 start, host::Vector3 end) {
    while (_repeat) {
        Press(start);
        co_await host::WaitSeconds(PressDelay);
        MoveTo(end);
        co_await host::WaitSeconds(MoveSeconds);
        Release();
        co_await host::WaitSeconds(ReleaseDelay);
        if (Hand) Hand->SetActive(false);
        co_await host::WaitSeconds(BetweenAnimsDelay);
    }
}

host::Sequence
TutorialHandController::PressMoveSequenceAndReleaseSequence(std::vector<host::Vector3>* positions) {
    while (_repeat && !positions->empty()) {
        Press((*positions)[0]);
        host::Vector3 reached = (*positions)[0];
        co_await host::WaitSeconds(PressDelay);
        // With three positions, index 1 moves to the second, then index 2 snaps there and moves to
        // the third. A single position skips this loop and is released where it was pressed.
        for (std::size_t index = 1; index < positions->size(); ++index) {
            // The last move ends in this frame's tween pass, after this resume: start the next one
            // from that move's end rather than from one frame short of it.
            if (index > 1) transform().SetPosition(reached);
            reached = (*positions)[index];
            MoveTo(reached);
            co_await host::WaitSeconds(MoveSeconds);
        }
        Release();
        co_await host::WaitSeconds(ReleaseDelay);
        if (Hand) Hand->SetActive(false);
        co_await host::WaitSeconds(BetweenAnimsDelay);
    }
}
