/*
 * Keeps started coroutines in a list and resumes them in two passes, one for next-frame and timed
 * waits and one for end-of-frame waits. Each co_await records its kind and start in the shared
 * state, which the passes compare with the clock. Stopping only flags a sequence that is running
 * and destroys a suspended one at once. A null handle marks a finished entry, which Compact
 * removes later.
 */
#include "host/time/SequenceScheduler.h"

#include <algorithm>

namespace host {
namespace {
// Absorbs the rounding of summed frame times, so a 0.3 s wait at 60 frames per second resumes after
// exactly 18 frames.
constexpr double kTimeTolerance = 1e-6;

void DestroyCoroutine(SequenceState& s) {
    if (s.handle) {
        auto h = s.handle;
        // Cleared before destroy() so that code run by the coroutine's dying locals finds no
        // handle to destroy again.
        s.handle = nullptr;
        h.destroy();
    }
}
} // namespace

SequenceScheduler::~SequenceScheduler() {
    Clear();
}

void SequenceScheduler::Start(Sequence sequence, const void* owner, std::shared_ptr<Lifetime> ownerLifetime) {
    std::shared_ptr<SequenceState> s = sequence.Release();
    if (!s || !s->handle) return;
    // The body has already run up to its first wait; one that finished without waiting has nothing
    // left to schedule.
    if (s->handle.done() || s->cancelled) {
        DestroyCoroutine(*s);
        return;
    }
    s->owner = owner;
    s->ownerLifetime = std::move(ownerLifetime);
    sequences_.push_back(std::move(s));
}

void SequenceScheduler::StopAll(const void* owner) {
    for (auto& s : sequences_) {
        if (s->owner != owner || s->cancelled) continue;
        s->cancelled = true;
        // A coroutine may not be destroyed while it executes, so one that stops its own owner is
        // only flagged here, and Resume destroys it at its next suspension.
        if (!s->running) DestroyCoroutine(*s);
    }
}

void SequenceScheduler::Resume(const std::shared_ptr<SequenceState>& s) {
    s->wait = WaitKind::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle && (s->handle.done() || s->cancelled)) DestroyCoroutine(*s);
}

void SequenceScheduler::ResumeFrameWaits() {
    // Due entries are gathered first because a resumed body may start sequences, and the growing
    // vector would invalidate the loop.
    std::vector<std::shared_ptr<SequenceState>> due;
    const std::uint64_t frame = clock_.frameCount();
    for (auto& s : sequences_) {
        // A wait never ends in the frame it began: one begun in frame 7 resumes in frame 8 at the
        // earliest, even with zero seconds.
        if (s->cancelled || !s->handle || s->waitFrame >= frame) continue;
        switch (s->wait) {
        case WaitKind::NextFrame:
            due.push_back(s);
            break;
        case WaitKind::GameSeconds:
            if (clock_.gameTimeExact() - s->waitStart + kTimeTolerance >= s->waitSeconds) due.push_back(s);
            break;
        case WaitKind::RealSeconds:
            if (clock_.realTimeExact() - s->waitStart + kTimeTolerance >= s->waitSeconds) due.push_back(s);
            break;
        default:
            break;
        }
    }
    // Checked again, since a sequence resumed earlier in this loop may have stopped a later one.
    for (auto& s : due)
        if (!s->cancelled && s->handle) Resume(s);
    Compact();
}

void SequenceScheduler::ResumeEndOfFrameWaits() {
    // Fixed before anything resumes, so a body that waits for the end of frame again is left for
    // the next call.
    std::vector<std::shared_ptr<SequenceState>> due;
    for (auto& s : sequences_)
        if (!s->cancelled && s->handle && s->wait == WaitKind::EndOfFrame) due.push_back(s);
    for (auto& s : due)
        if (!s->cancelled && s->handle) Resume(s);
    Compact();
}

void SequenceScheduler::Compact() {
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const std::shared_ptr<SequenceState>& s) { return !s->handle; }),
                     sequences_.end());
}

std::size_t SequenceScheduler::activeCount() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](auto& s) { return s->handle && !s->cancelled; }));
}

void SequenceScheduler::Clear() {
    for (auto& s : sequences_) {
        s->cancelled = true;
        if (!s->running) DestroyCoroutine(*s);
    }
    Compact();
}

} // namespace host
