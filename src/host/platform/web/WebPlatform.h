#pragma once
// The browser back end: a WebGL 2 context on the page's canvas, which fills the viewport at the
// device's pixel ratio and follows resizes and rotations; the first finger (or mouse button 1) as the
// pointer, Escape or the browser's back as back; the page hidden as pause and the page going away as
// quit; sound through SDL's mixer for the web once the page has been touched; navigator.vibrate as
// the vibrator. The browser owns the frame loop: the app hands its frames over (HandOverFrameLoop)
// and every animation frame of the page runs one of them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/platform/HapticDevice.h"
#include "host/platform/WindowPlatform.h"
#include "host/render/FrameBuilder.h"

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
    // Writes the folder back to the page's IndexedDB.
    void DataFolderChanged() override;

    void CaptureNextFrame() override { captureNext_ = true; }
    const PixelImage& lastCapture() const override { return capture_; }
    PixelImage DrawAndCapture(Runtime& runtime) override;
    PointerScript& script() override { return script_; }
    bool HandOverFrameLoop(std::function<bool()> frame, std::function<void()> end) override;

    // The runtime this back end drives, once its first frame has begun; null before and after.
    static Runtime* Running();

    // What the page tells the game, from its own event handlers.
    void OnPointer(PointerEvent::Kind kind, double cssX, double cssY);
    void OnBack();
    void OnPageHidden(bool hidden);
    void OnContextLost() { contextLost_ = true; }
    void OnContextRestored();

    // Finger and mouse bookkeeping of the event handlers.
    bool fingerDown = false;
    long finger = 0;
    bool mouseDown = false;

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
    std::unique_ptr<sdl::SdlMixerOutput> audio_;
    WebVibrator vibrator_;
    PointerScript script_;
    Runtime* runtime_ = nullptr;
    std::vector<PointerEvent> pending_;
    bool pendingBack_ = false;
    int width_ = 1;
    int height_ = 1;
    double cssWidth_ = 1;
    double cssHeight_ = 1;
    double lastFrame_ = 0;
    bool contextLost_ = false;
    bool pausedByPage_ = false;
    bool soundStarted_ = false;
    bool drewFrame_ = false;
    bool captureNext_ = false;
    PixelImage capture_;
};

} // namespace host
