#include "host/time/Sequence.h"

#include "host/RuntimeAccess.h"
#include "host/time/Clock.h"

namespace host {

Sequence::~Sequence() {
    // Never handed to a scheduler (or already released): the coroutine dies with this object.
    if (state_ && state_->handle) {
        state_->handle.destroy();
        state_->handle = nullptr;
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    SequenceState& s = *h.promise().state;
    s.wait = kind;
    s.waitSeconds = seconds;
    s.running = false;
    if (Runtime::HasCurrent()) {
        const Clock& clock = Runtime::Current().clock();
        s.waitFrame = clock.frameCount();
        s.waitStart = kind == WaitKind::RealSeconds ? clock.realTimeExact() : clock.gameTimeExact();
    }
}

} // namespace host
