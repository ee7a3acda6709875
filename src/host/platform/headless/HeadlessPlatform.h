#pragma once
// The headless back end: frames of exactly 1/60 s on a virtual screen, input from a script.
#include <vector>

#include "host/Runtime.h"
#include "host/platform/PointerScript.h"

namespace host {

class HeadlessPlatform : public Platform {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    explicit HeadlessPlatform(Vector2 screenSize = {720, 1280})
        : screen_(screenSize) {}

    void PollEvents(Runtime& runtime) override;
    double NextFrameSeconds(Runtime&) override { return kFrameSeconds; }
    Vector2 ScreenSize() const override { return screen_; }
    // The virtual screen takes another size from the next frame on, as a resized window does.
    void Resize(Vector2 screenSize) { screen_ = screenSize; }

    // Adds events to the script (kept in order of time).
    void Schedule(const std::vector<ScriptedPointerEvent>& events) { script_.Schedule(events); }
    // Feeds an event at the start of the next frame.
    void Feed(PointerEvent event) { immediate_.push_back(event); }

private:
    Vector2 screen_;
    PointerScript script_;
    std::vector<PointerEvent> immediate_;
};

} // namespace host
