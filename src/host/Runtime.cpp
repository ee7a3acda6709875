#include "host/Runtime.h"

#include <algorithm>

#include "host/platform/headless/HeadlessPlatform.h"

namespace host {

Runtime::Runtime(std::unique_ptr<Platform> platform)
    : log_(std::make_unique<LogBook>())
    , platform_(platform ? std::move(platform) : std::make_unique<HeadlessPlatform>())
    , clock_(std::make_unique<Clock>())
    , sequences_(std::make_unique<SequenceScheduler>(*clock_))
    , tweens_(std::make_unique<TweenScheduler>(*clock_))
    , input_(std::make_unique<Input>())
    , sounds_(std::make_unique<SoundRecord>())
    , layerNames_(std::make_unique<LayerNames>())
    , haptics_(std::make_unique<HapticsRecord>())
    , physics_(std::make_unique<PhysicsWorld>())
    , scene_(std::make_unique<Scene>())
    , dataFolder_(std::make_unique<DataFolderChoice>([this] { return platform_->DataFolder(); }))
    , preferences_(std::make_unique<PreferenceStore>())
    , previous_(current_) {
    current_ = this;
}

Runtime::~Runtime() {
    // Objects go first (their hooks may still reach the runtime), then sequences and tweens.
    scene_->DestroyAll();
    sequences_->Clear();
    tweens_->Clear();
    scene_.reset();
    physics_.reset();
    states_.clear();
    if (current_ == this) {
        current_ = previous_;
    } else {
        // Ended before a runtime made after it: that one stays current, and now comes back to
        // the one before this.
        for (Runtime* later = current_; later; later = later->previous_)
            if (later->previous_ == this) {
                later->previous_ = previous_;
                break;
            }
    }
}

void Runtime::RunFrame() {
    CurrentScope current(*this);
    // 1. Platform events and this frame's input.
    platform_->PollEvents(*this);
    input_->BeginFrame();
    const int physicsSteps = clock_->BeginFrame(platform_->NextFrameSeconds(*this));
    // 2. Start hooks of the components made since the last frame.
    scene_->RunStarts();
    // 3. Physics, as many steps as the game time owes.
    for (int i = 0; i < physicsSteps; ++i) {
        scene_->RunPhysicsSteps();
        physics_->Step(clock_->fixedDeltaTime());
    }
    // 4. Updates.
    scene_->RunUpdates();
    // 5. Sequences waiting for the next frame or for seconds.
    sequences_->ResumeFrameWaits();
    // 6. Tweens.
    tweens_->Update();
    // 7. Render: only a frame that can look different from the last one drawn is drawn again.
    if (platform_->renderer()) drawFrame_ = frameChange_.Check(*this, clock_->realTimeExact());
    platform_->Render(*this);
    // 8. Sequences waiting for the end of the frame.
    sequences_->ResumeEndOfFrameWaits();
    // 9. Deferred destruction.
    scene_->FlushDestroyed();
    // 10. Pacing.
    platform_->EndFrame(*this);
}

void Runtime::AddEventSystem(EventSystem& events) {
    if (std::find(eventSystems_.begin(), eventSystems_.end(), &events) == eventSystems_.end())
        eventSystems_.push_back(&events);
}

void Runtime::RemoveEventSystem(EventSystem& events) {
    eventSystems_.erase(std::remove(eventSystems_.begin(), eventSystems_.end(), &events),
                        eventSystems_.end());
}

void Runtime::RunUntilQuit() {
    while (!quitRequested_)
        RunFrame();
    Quit();
}

void Runtime::SetPaused(bool paused) {
    paused_ = paused;
    scene_->BroadcastPause(paused);
}

void Runtime::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    quitRequested_ = true;
    scene_->BroadcastQuit();
}

} // namespace host
