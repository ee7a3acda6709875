#pragma once
// The Runtime and the Platform seam it runs on, with the runtime's services named but not defined:
// the host's parts include this from their sources to reach the running runtime's services
// (Runtime::Current()) and the header of the service they use; everything else includes
// host/Runtime.h, which brings every service with it.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/FrameChange.h"
#include "host/math/Vector.h"

namespace host {

class AudioOutput;
class Clock;
class DataFolderChoice;
class EventSystem;
class HapticDevice;
class HapticsRecord;
class Input;
class LayerNames;
class LogBook;
class PhysicsWorld;
class PreferenceStore;
class Renderer;
class Runtime;
class Scene;
class SequenceScheduler;
class SoundRecord;
class TweenScheduler;
enum class FolderClaim;

// What a back end does for the frame loop, and the devices it hands out. A new back end (a phone,
// the web) is one class deriving from this in a folder of its own under platform/.
class Platform {
public:
    virtual ~Platform() = default;
    // Feeds this frame's events into the input queue; may ask the runtime to pause, resume or quit.
    virtual void PollEvents(Runtime& runtime) = 0;
    // Real duration of the frame that starts now, in seconds.
    virtual double NextFrameSeconds(Runtime& runtime) = 0;
    // Draws the frame (frame step 7).
    virtual void Render(Runtime& /*runtime*/) {}
    // Paces the loop to the target frame rate (frame step 10).
    virtual void EndFrame(Runtime& /*runtime*/) {}
    // Screen size in pixels.
    virtual Vector2 ScreenSize() const = 0;

    // Where one-shots are heard; null where there is no sound device (the game runs silent).
    virtual AudioOutput* audioOutput() { return nullptr; }
    // The vibrator; null where there is none (patterns are only recorded).
    virtual HapticDevice* hapticDevice() { return nullptr; }
    // What draws the frames; null where nothing is drawn.
    virtual Renderer* renderer() { return nullptr; }
    // The app's private per-user data folder on this platform (the desktop one by default).
    virtual std::string DataFolder() const;
    // Whether what this run writes into the data folder is kept, before the folder's own lock is
    // asked (Storage::ClaimDataFolder); anything but Owned comes with its reason in `why`. A back
    // end whose storage knows of other copies (a browser's tabs) or can keep nothing says so.
    virtual FolderClaim DataFolderClaim(std::string& why);
    // A file in the data folder was written or deleted. A back end whose folder is a copy of storage
    // kept elsewhere (a browser's) writes it back from here.
    virtual void DataFolderChanged() {}
};

class Runtime {
public:
    // Makes this runtime the current one; a headless back end when none is given.
    explicit Runtime(std::unique_ptr<Platform> platform = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    Scene& scene() { return *scene_; }
    Clock& clock() { return *clock_; }
    SequenceScheduler& sequences() { return *sequences_; }
    TweenScheduler& tweens() { return *tweens_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    // The host's services that hold state, owned here so that every runtime starts clean: the
    // log's recent lines, the data folder and its preferences, the sounds and the haptic patterns played, the
    // haptics switch and the layer names.
    LogBook& log() { return *log_; }
    DataFolderChoice& dataFolder() { return *dataFolder_; }
    PreferenceStore& preferences() { return *preferences_; }
    SoundRecord& sounds() { return *sounds_; }
    LayerNames& layerNames() { return *layerNames_; }
    HapticsRecord& haptics() { return *haptics_; }
    Platform& platform() { return *platform_; }
    Vector2 screenSize() const { return platform_->ScreenSize(); }

    // One frame in the order of the frame loop.
    void RunFrame();
    // Whether the frame being run can look different from the last one drawn (FrameChange): a back
    // end that shows frames draws it only then. Always true where nothing is drawn.
    bool frameNeedsDrawing() const { return drawFrame_; }
    // Whether it is drawn only because it stayed on screen undrawn for too long: a back end may skip
    // it when it builds the very frame it drew last (FrameSubmitter).
    bool frameMayRepeat() const { return drawFrame_ && frameChange_.onlyStillTooLong(); }
    // The next frame is drawn whatever it holds (the window was uncovered, its context made anew).
    void RedrawNextFrame() { frameChange_.Invalidate(); }
    // Runs frames until a quit is requested; then Quit().
    void RunUntilQuit();

    // The application pauses or resumes: every component hears OnPause.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Asks the loop to stop after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The application quits: every component hears OnQuit (once).
    void Quit();

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // The interface's event systems that are active and enabled, in the order they were switched on:
    // each one registers itself while enabled, so finding the one in charge needs no scene search.
    const std::vector<EventSystem*>& eventSystems() const { return eventSystems_; }
    void AddEventSystem(EventSystem& events);
    void RemoveEventSystem(EventSystem& events);

    // State that code above the host keeps for the run (a cache, a flag, a shared material): one T
    // for this runtime, made on first use and ended with the runtime after its scene, so that two
    // runtimes in one process never share it.
    template <class T> T& State() {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Makes `runtime` the current one until the scope ends (a frame does so for its runtime, so
    // runtimes side by side each run as themselves).
    class CurrentScope {
    public:
        explicit CurrentScope(Runtime& runtime)
            : runtime_(&runtime)
            , before_(current_) {
            current_ = runtime_;
        }
        // A runtime made within the scope stays current.
        ~CurrentScope() {
            if (current_ == runtime_) current_ = before_;
        }
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Runtime* runtime_;
        Runtime* before_;
    };

private:
    // The one running now (Current()); kept in RuntimeCurrent.cpp, so the log and the storage
    // link without the rest of the runtime.
    static Runtime* current_;

    // First made and last gone: the scene's hooks may log while it is torn down.
    // The services are held by pointer so that this header names their types only: the host's
    // parts include it without the parts those types come from.
    std::unique_ptr<LogBook> log_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<SequenceScheduler> sequences_;
    std::unique_ptr<TweenScheduler> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SoundRecord> sounds_;
    std::unique_ptr<LayerNames> layerNames_;
    std::unique_ptr<HapticsRecord> haptics_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<DataFolderChoice> dataFolder_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::vector<EventSystem*> eventSystems_;
    FrameChange frameChange_;
    bool drawFrame_ = true;
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
    Runtime* previous_ = nullptr;
    int targetFrameRate_ = -1;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

// Short forms for game code.
inline Scene& CurrentScene() {
    return Runtime::Current().scene();
}
inline Clock& Time() {
    return Runtime::Current().clock();
}
inline TweenScheduler& Tweens() {
    return Runtime::Current().tweens();
}
inline Input& CurrentInput() {
    return Runtime::Current().input();
}

} // namespace host
