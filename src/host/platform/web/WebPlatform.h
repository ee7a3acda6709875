#pragma once
// The browser back end: a WebGL 2 context on the page's canvas, which fills the viewport at the
// device's pixel ratio and follows resizes and rotations; the first finger (or mouse button 1) as the
// pointer, Escape or the browser's back as back; the page hidden, without the focus or covered by
// its hint to turn the phone upright as pause, and the page going away as quit; sound through SDL's
// mixer for the web from the first press; navigator.vibrate as the vibrator. The browser owns the
// frame loop: the app hands its frames over (HandOverFrameLoop) and every animation frame of the
// page runs one of them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/WindowPlatform.h"
#include "host/platform/AwayRule.h"
#include "host/platform/HapticDevice.h"
#include "host/platform/PrimaryPointer.h"
#include "host/render/FrameBuilder.h"
#include "host/render/FrameSubmitter.h"

namespace host {

namespace sdl {
class SdlMixerOutput;
}

// navigator.vibrate: a time, no strength. Nothing where the browser has none, or before the page was
// touched (browsers refuse vibration until then).
class WebVibrator final : public HapticDevice {
public:
    void Rumble(float strength, std::uint32_t milliseconds) override;
};

class WebPlatform final : public WindowPlatform {
public:
    // The private data folder: the page's IndexedDB, read into memory before main() runs (web/pre.js).
    static constexpr const char* kDataFolder = "/data";

    // Makes the WebGL 2 context and the renderer (with `makeRenderer`, the app's choice) and starts
    // listening to the page. Null, with the reason in `error`, when the browser has no WebGL 2 or
    // the renderer cannot be made.
    static std::unique_ptr<WebPlatform> Open(RendererMaker makeRenderer, std::string& error);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    void PollEvents(Runtime& runtime) override;
    double NextFrameSeconds(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    // Canvas size in device pixels.
    Vector2 ScreenSize() const override;
    AudioOutput* audioOutput() override;
    HapticDevice* hapticDevice() override { return &vibrator_; }
    Renderer* renderer() override { return renderer_.get(); }
    std::string DataFolder() const override { return kDataFolder; }
    // What the page found of its storage before main(): its own, open in another tab (which holds
    // the page's Web Lock), or kept nowhere (no IndexedDB, or one that cannot be opened or read).
    FolderClaim DataFolderClaim(std::string& why) override;
    // Writes the folder back to the page's IndexedDB, while the page owns it.
    void DataFolderChanged() override;

    void CaptureNextFrame() override { captureNext_ = true; }
    const PixelImage& lastCapture() const override { return capture_; }
    PixelImage DrawAndCapture(Runtime& runtime) override;
    PointerScript& script() override { return script_; }
    bool HandOverFrameLoop(std::function<bool()> frame, std::function<void()> end) override;

    // The runtime this back end drives, once its first frame has begun; null before and after.
    static Runtime* Running();
    // The animation frames so far that did GL work (drew the scene), for the page's benchmarks.
    static unsigned DrawnFrames();

    // What the page tells the game, from its own event handlers. OnPointer answers whether the
    // event was the pointer's.
    bool OnPointer(const RawPointerEvent& event);
    void OnBack();
    void SetAway(AwayRule::Reason reason, bool away);
    void OnContextLost() { contextLost_ = true; }
    void OnContextRestored();
    const PrimaryPointer& pointer() const { return pointer_; }

    // The game's pixels (from the bottom left) of a point in CSS pixels from the canvas's top left,
    // and of one from the viewport's top left.
    Vector2 ToPixels(double cssX, double cssY) const;
    Vector2 ClientToPixels(double clientX, double clientY) const;

private:
    WebPlatform();
    // Sets the canvas's pixel size from its size on the page and the pixel ratio.
    void FitCanvas();
    bool MakeRenderer(std::string& error);
    // Browsers start sound only from a touch, a click or a key.
    void StartSound();

    int context_ = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    RendererMaker makeRenderer_;
    std::unique_ptr<Renderer> renderer_;
    FrameBuilder frames_;
    FrameSubmitter submitter_;
    std::unique_ptr<sdl::SdlMixerOutput> audio_;
    WebVibrator vibrator_;
    PointerScript script_;
    Runtime* runtime_ = nullptr;
    PrimaryPointer pointer_;
    AwayRule away_;
    std::vector<PointerEvent> pending_;
    bool pendingBack_ = false;
    int width_ = 1;
    int height_ = 1;
    double cssWidth_ = 1;
    double cssHeight_ = 1;
    double cssLeft_ = 0;
    double cssTop_ = 0;
    double lastFrame_ = 0;
    bool contextLost_ = false;
    bool soundStarted_ = false;
    bool drewFrame_ = false;
    // The animation frame that just ended drew (its time until this one is a drawn frame's).
    bool drawnLastFrame_ = false;
    bool captureNext_ = false;
    unsigned drawnFrames_ = 0;
    PixelImage capture_;
};

} // namespace host
