#pragma once
// Resumes step sequences when their waits are over; owns every started sequence.
#include <memory>
#include <vector>

#include "host/time/Clock.h"
#include "host/time/Sequence.h"

namespace host {

class SequenceScheduler {
public:
    explicit SequenceScheduler(const Clock& clock)
        : clock_(clock) {}
    ~SequenceScheduler();

    void Start(Sequence sequence, const void* owner, std::shared_ptr<Lifetime> ownerLifetime);
    // Ends every sequence of `owner`; one that is running is destroyed as soon as it suspends.
    void StopAll(const void* owner);
    // Resumes the next-frame and timed waits that are due (frame step 5).
    void ResumeFrameWaits();
    // Resumes the end-of-frame waits begun before this call (frame step 8).
    void ResumeEndOfFrameWaits();
    std::size_t activeCount() const;
    void Clear();

    const Clock& clock() const { return clock_; }

private:
    void Resume(const std::shared_ptr<SequenceState>& s);
    void Compact();
    const Clock& clock_;
    std::vector<std::shared_ptr<SequenceState>> sequences_;
};

} // namespace host
