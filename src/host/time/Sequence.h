#pragma once
// Step sequences: C++20 coroutines that a component starts and the host resumes after a wait.
//
//   Sequence LevelEndSequence() { _levelEnded = true; co_await WaitSeconds(0.3f); ... }
//   StartSequence(LevelEndSequence());
//
// A sequence starts eagerly: its body runs up to the first co_await before the call that made it
// returns. Do not write coroutine lambdas with captures; use member functions whose parameters are
// taken by value.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

namespace host {

struct Lifetime;

enum class WaitKind { None, EndOfFrame, NextFrame, GameSeconds, RealSeconds };

// Bookkeeping of one running sequence, shared by the coroutine and the scheduler.
struct SequenceState {
    std::coroutine_handle<> handle;
    WaitKind wait = WaitKind::None;
    double waitStart = 0;        // clock reading when the wait began
    double waitSeconds = 0;      // for the two timed waits
    std::uint64_t waitFrame = 0; // frame in which the wait began
    const void* owner = nullptr; // the owning component
    std::shared_ptr<Lifetime> ownerLifetime;
    bool running = true; // inside the body (the eager part counts)
    bool cancelled = false;
    std::exception_ptr error;
};

class Sequence {
public:
    struct promise_type {
        std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();
        Sequence get_return_object() {
            state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Sequence(state);
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->running = false;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { throw; }
    };

    Sequence(Sequence&& other) noexcept
        : state_(std::move(other.state_)) {}
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    // A sequence that was never started is destroyed with its object.
    ~Sequence();

    std::shared_ptr<SequenceState> Release() { return std::move(state_); }

private:
    explicit Sequence(std::shared_ptr<SequenceState> state)
        : state_(std::move(state)) {}
    std::shared_ptr<SequenceState> state_;
};

// Marks the wait on the coroutine's state; the scheduler resumes it when the wait is over.
struct WaitAwaiter {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (after rendering); when already at an end of frame, at
// the end of the next one.
inline WaitAwaiter WaitEndOfFrame() {
    return {WaitKind::EndOfFrame};
}
// Resumes in the next frame, after the components' updates.
inline WaitAwaiter WaitNextFrame() {
    return {WaitKind::NextFrame};
}
// Resumes in the first frame whose game time has advanced by at least `seconds` since the wait began.
inline WaitAwaiter WaitSeconds(float seconds) {
    return {WaitKind::GameSeconds, seconds};
}
// The same on the real-time clock, which runs on while the time scale is 0.
inline WaitAwaiter WaitRealSeconds(float seconds) {
    return {WaitKind::RealSeconds, seconds};
}

} // namespace host
