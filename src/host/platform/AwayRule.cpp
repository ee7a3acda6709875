/*
 * Folds overlapping reasons into a bit set, where Next acts just on the change between empty and
 * not empty and Set applies that step to the runtime and pointer.
 */
#include "host/platform/AwayRule.h"

#include "host/RuntimeAccess.h"

namespace host {

AwayRule::Step AwayRule::Next(Reason reason, bool away, bool appPaused) {
    const bool wasAway = reasons_ != 0;
    reasons_ = away ? (reasons_ | reason) : (reasons_ & ~unsigned(reason));
    Step step;
    if ((reasons_ != 0) == wasAway) return step;
    if (reasons_ != 0) {
        step.letGo = true;
        step.pause = !appPaused;
        // If the app was already paused, this stays false, so the last reason ending leaves that
        // pause alone.
        pausedByUs_ = step.pause;
    } else {
        step.resume = pausedByUs_;
        pausedByUs_ = false;
    }
    return step;
}

std::optional<PointerEvent> AwayRule::Set(Runtime& runtime, PrimaryPointer& pointer, Reason reason,
                                          bool away) {
    const Step step = Next(reason, away, runtime.paused());
    std::optional<PointerEvent> lift = step.letGo ? pointer.LetGo() : std::nullopt;
    if (step.pause) runtime.SetPaused(true);
    if (step.resume) runtime.SetPaused(false);
    return lift;
}

} // namespace host
