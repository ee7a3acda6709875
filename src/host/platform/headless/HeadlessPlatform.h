#pragma once
// The headless back end: frames of exactly 1/60 s on a virtual screen, input from a script.
#include <vector>

#include "host/Runtime.h"

namespace host {

struct ScriptedPointerEvent {
    // When the event is fed: at the start of frame `frame` (0 = the first frame), or, when `atTime`
    // is not negative, in the first frame whose game time at its start is at least `atTime`.
    long frame = 0;
    double atTime = -1;
    PointerEvent event;
};

class HeadlessPlatform : public Platform {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    explicit HeadlessPlatform(Vector2 screenSize = {720, 1280})
        : screen_(screenSize) {}

    void PollEvents(Runtime& runtime) override;
    double NextFrameSeconds(Runtime&) override { return kFrameSeconds; }
    Vector2 ScreenSize() const override { return screen_; }

    // Adds events to the script (kept in order of time).
    void Schedule(const std::vector<ScriptedPointerEvent>& events);
    // Feeds an event at the start of the next frame.
    void Feed(PointerEvent event) { immediate_.push_back(event); }

private:
    Vector2 screen_;
    std::vector<ScriptedPointerEvent> script_;
    std::size_t next_ = 0;
    std::vector<PointerEvent> immediate_;
    long frame_ = 0;
};

} // namespace host
