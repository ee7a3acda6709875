#pragma once
// The window back end: an SDL window in portrait with an OpenGL 3.3 core context, real frame times,
// mouse button 1 or the first finger as the pointer, Escape or the back key as back, the app's
// background, a minimised window or a window without focus as pause (resume when none is left),
// closing the window as quit, vsync pacing, and a lost GL context made again.
#include <cstdint>
#include <memory>
#include <string>

#include "host/WindowPlatform.h"
#include "host/platform/AwayRule.h"
#include "host/platform/PrimaryPointer.h"
#include "host/render/FrameBuilder.h"
#include "host/render/FrameSubmitter.h"

struct SDL_Window;

namespace host {

class Renderer;
namespace sdl {
class SdlHapticDevice;
class SdlMixerOutput;
} // namespace sdl

class SdlPlatform final : public WindowPlatform {
public:
    using Settings = WindowSettings;

    // Opens the window, the GL context, the renderer (made by the settings' maker), the sound output and the
    // haptic device. Null, with the reason in `error`, when there is no display or no GL 3.3 core context.
    // Without a sound device the game runs silent (one log line); without a vibrator patterns are recorded.
    static std::unique_ptr<SdlPlatform> Open(const Settings& settings, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void PollEvents(Runtime& runtime) override;
    double NextFrameSeconds(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    void EndFrame(Runtime& runtime) override;
    // Drawable size in pixels.
    Vector2 ScreenSize() const override;

    void CaptureNextFrame() override { captureNext_ = true; }
    const PixelImage& lastCapture() const override { return capture_; }
    PixelImage DrawAndCapture(Runtime& runtime) override;

    Renderer* renderer() override { return renderer_.get(); }
    AudioOutput* audioOutput() override;
    HapticDevice* hapticDevice() override;
    // SDL's per-user folder for the app.
    std::string DataFolder() const override;
    PointerScript& script() override { return script_; }
    bool vsync() const { return vsync_; }
    // The SDL window's id, which its window events carry.
    std::uint32_t windowId() const;

private:
    SdlPlatform() = default;
    Vector2 ToPixels(float windowX, float windowY) const;
    // Sets or clears one reason for being away (the rule pauses, resumes and lets go).
    void SetAway(Runtime& runtime, AwayRule::Reason reason, bool away);
    // Makes the GL context current, first making a new one (and a new renderer) when the old one was
    // lost. False when there is nothing to draw with; the runtime is then asked to quit.
    bool MakeCurrent(Runtime& runtime);
    bool CreateContext(std::string& error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
    RendererMaker makeRenderer_;
    std::unique_ptr<Renderer> renderer_;
    FrameBuilder frames_;
    FrameSubmitter submitter_;
    std::unique_ptr<sdl::SdlMixerOutput> audio_;
    std::unique_ptr<sdl::SdlHapticDevice> haptics_;
    PointerScript script_;
    bool vsync_ = false;
    bool wantVsync_ = true;
    bool wantShadows_ = true;
    bool autoResolution_ = true;
    bool ownsVideo_ = false;
    PrimaryPointer pointer_;
    AwayRule away_;
    bool contextLost_ = false;
    std::uint64_t lastFrame_ = 0;
    std::uint64_t frameStart_ = 0;
    std::uint64_t renderStart_ = 0;
    bool captureNext_ = false;
    bool drawn_ = false; // this frame was drawn (and is to be shown)
    PixelImage capture_;
};

} // namespace host
