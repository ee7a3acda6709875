#pragma once
// When the app is away from the player: the window minimised, the page hidden, the focus elsewhere,
// the app in the background, the game covered (a phone held sideways, which the page asks to turn). Reasons
// overlap (a window loses the focus, then is minimised); the app is away while any holds. Going away is one
// pause of the runtime and lets go of a held pointer (its lift never arrives); the last reason ending is one
// resume. A pause that someone else began is theirs to end: the rule resumes only what it paused. Each back
// end feeds its own events here.
#include <optional>

#include "host/platform/PrimaryPointer.h"

namespace host {

class Runtime;

class AwayRule {
public:
    enum Reason : unsigned { Minimised = 1, Hidden = 2, Unfocused = 4, Background = 8, Covered = 16 };

    // What one change of a reason asks for.
    struct Step {
        bool letGo = false;
        bool pause = false;
        bool resume = false;
        bool operator==(const Step&) const = default;
    };
    // One reason begins (`away`) or ends; `appPaused` says whether the runtime is paused now.
    Step Next(Reason reason, bool away, bool appPaused);
    // Next, carried out on the runtime: it is paused or resumed here; the held pointer's lift is
    // returned, for the back end to queue after the events it already holds.
    std::optional<PointerEvent> Set(Runtime& runtime, PrimaryPointer& pointer, Reason reason, bool away);

    bool away() const { return reasons_ != 0; }

private:
    unsigned reasons_ = 0;
    bool pausedByUs_ = false;
};

} // namespace host
