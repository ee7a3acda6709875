#include "host/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <cstdlib>

#include "host/platform/DataFolder.h"
#include "host/platform/Log.h"
#include "host/platform/sdl/SdlAudio.h"
#include "host/platform/sdl/SdlHaptics.h"
#include "host/render/ResolutionScale.h"

namespace host {

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const Settings& settings, std::string& error) {
    if (!settings.makeRenderer) {
        error = "no renderer chosen";
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->makeRenderer_ = settings.makeRenderer;
    // Fingers are read as finger events and the mouse as mouse events: neither is also to arrive
    // dressed as the other, or one tap would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
            error = std::string("no video: ") + SDL_GetError();
            return nullptr;
        }
        p->ownsVideo_ = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    p->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!p->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    p->wantVsync_ = settings.vsync;
    p->wantShadows_ = settings.shadows;
    p->autoResolution_ = settings.autoResolution;
    if (!p->CreateContext(error)) return nullptr;
    // The game runs without either of these: silent after one log line, patterns only recorded.
    std::string audioError;
    p->audio_ = sdl::SdlMixerOutput::Open(audioError);
    if (!p->audio_) Log("Audio: no sound output (" + audioError + "), the game runs silent");
    p->haptics_ = sdl::SdlHapticDevice::Open();
    p->lastFrame_ = SDL_GetPerformanceCounter();
    return p;
}

bool SdlPlatform::CreateContext(std::string& error) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
        return false;
    }
    vsync_ = wantVsync_ && SDL_GL_SetSwapInterval(1) == 0;
    renderer_ = makeRenderer_(error);
    if (!renderer_) return false;
    renderer_->SetShadows(wantShadows_);
    submitter_.Forget();
    return true;
}

AudioOutput* SdlPlatform::audioOutput() {
    return audio_.get();
}

HapticDevice* SdlPlatform::hapticDevice() {
    return haptics_.get();
}

std::string SdlPlatform::DataFolder() const {
#if defined(__linux__) && !defined(__ANDROID__)
    // The desktop's XDG folder, as the headless build finds it: SDL takes an empty or relative
    // XDG_DATA_HOME as it stands (an empty one gives "/breakbank/breakbank/").
    return DesktopDataFolder();
#else
    // SDL creates the folder; it needs no SDL_Init.
    if (char* pref = SDL_GetPrefPath("breakbank", "breakbank")) {
        std::string path = pref;
        SDL_free(pref);
        return path;
    }
    Log(std::string("Storage: SDL has no per-user data folder (") + SDL_GetError() + ")");
    return DesktopDataFolder();
#endif
}

std::uint32_t SdlPlatform::windowId() const {
    return SDL_GetWindowID(window_);
}

SdlPlatform::~SdlPlatform() {
    if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    renderer_.reset();
    haptics_.reset();
    audio_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vector2 SdlPlatform::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vector2(w, h);
}

Vector2 SdlPlatform::ToPixels(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vector2 drawable = ScreenSize();
    const float sx = ww > 0 ? drawable.x / ww : 1.0f, sy = wh > 0 ? drawable.y / wh : 1.0f;
    // SDL counts from the top; the game counts pixels from the bottom left.
    return Vector2(windowX * sx, drawable.y - windowY * sy);
}

void SdlPlatform::SetAway(Runtime& runtime, AwayRule::Reason reason, bool away) {
    if (auto lift = away_.Set(runtime, pointer_, reason, away)) runtime.input().Queue(*lift);
}

void SdlPlatform::PollEvents(Runtime& runtime) {
    using Kind = PointerEvent::Kind;
    using Device = RawPointerEvent::Device;
    Input& input = runtime.input();
    const Vector2 drawable = ScreenSize();
    const Uint32 id = SDL_GetWindowID(window_);
    auto feed = [&](Kind kind, Device device, std::int64_t which, Vector2 at) {
        if (auto e = pointer_.Feed({kind, device, which, at})) input.Queue(*e);
    };
    auto finger = [&](Kind kind, const SDL_TouchFingerEvent& f) {
        // Mouse-made touches (touch id SDL_MOUSE_TOUCHID) are the mouse's own events.
        if (f.touchId == SDL_MOUSE_TOUCHID) return;
        feed(kind, Device::Finger, f.fingerId, Vector2(f.x * drawable.x, (1.0f - f.y) * drawable.y));
    };
    // Touch-made mouse events are switched off at start; any that still come are left to the finger
    // events, so a touch counts once. SDL numbers the buttons from 1, the left one first, as the
    // pointer rule does.
    static_assert(SDL_BUTTON_LEFT == PrimaryPointer::kFirstMouseButton);
    auto button = [&](Kind kind, const SDL_MouseButtonEvent& b) {
        if (b.which != SDL_TOUCH_MOUSEID)
            feed(kind, Device::Mouse, b.button, ToPixels(float(b.x), float(b.y)));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            runtime.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetAway(runtime, AwayRule::Background, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetAway(runtime, AwayRule::Background, false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                runtime.RequestQuit();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                runtime.RedrawNextFrame();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                SetAway(runtime, AwayRule::Minimised, true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                SetAway(runtime, AwayRule::Minimised, false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                SetAway(runtime, AwayRule::Unfocused, true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // A window with the focus is on screen, whatever restore event a window manager skips.
                SetAway(runtime, AwayRule::Minimised, false);
                SetAway(runtime, AwayRule::Unfocused, false);
                break;
            default:
                break;
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            contextLost_ = true;
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                input.QueueBack();
            break;
        case SDL_MOUSEBUTTONDOWN:
            button(Kind::Down, e.button);
            break;
        case SDL_MOUSEBUTTONUP:
            button(Kind::Up, e.button);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                feed(Kind::Move, Device::Mouse, 0, ToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            finger(Kind::Down, e.tfinger);
            break;
        case SDL_FINGERMOTION:
            finger(Kind::Move, e.tfinger);
            break;
        case SDL_FINGERUP:
            finger(Kind::Up, e.tfinger);
            break;
        default:
            break;
        }
    }
    script_.FeedDue(runtime);
}

double SdlPlatform::NextFrameSeconds(Runtime&) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = double(now - lastFrame_) / double(SDL_GetPerformanceFrequency());
    lastFrame_ = now;
    frameStart_ = now;
    return seconds;
}

bool SdlPlatform::MakeCurrent(Runtime& runtime) {
    if (!context_) return false;
    if (!contextLost_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0) return true;
    contextLost_ = false;
    // Every GL object lives in the renderer, so a new context and a new renderer draw the same frame.
    std::string error;
    // The new renderer keeps the old one's settings.
    if (renderer_) wantShadows_ = renderer_->shadows();
    renderer_.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (CreateContext(error)) {
        runtime.RedrawNextFrame();
        Log("Graphics context lost: made a new one");
        return true;
    }
    Log("Graphics context lost and not made again: " + error);
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    runtime.RequestQuit();
    return false;
}

void SdlPlatform::Render(Runtime& runtime) {
    drawn_ = false;
    // A frame that looks like the last one stays on screen as it is.
    if (!runtime.frameNeedsDrawing() && !captureNext_) return;
    if (!MakeCurrent(runtime)) return;
    renderStart_ = SDL_GetPerformanceCounter();
    const Vector2 size = ScreenSize();
    // Drawn only to refresh a still screen: the same frame again is left out (nor swapped).
    const bool mayRepeat = runtime.frameMayRepeat() && !captureNext_;
    drawn_ = submitter_.Submit(*renderer_, frames_.Build(runtime.scene(), size, runtime.input()), mayRepeat);
    if (captureNext_) {
        captureNext_ = false;
        capture_ = renderer_->ReadPixels(size);
    }
}

PixelImage SdlPlatform::DrawAndCapture(Runtime& runtime) {
    if (!MakeCurrent(runtime)) return {};
    const Vector2 size = ScreenSize();
    renderer_->Submit(frames_.Build(runtime.scene(), size, runtime.input()));
    // Drawn and not shown: the screen may still hold another frame.
    submitter_.Forget();
    capture_ = renderer_->ReadPixels(size);
    return capture_;
}

void SdlPlatform::EndFrame(Runtime& runtime) {
    if (context_ && drawn_) SDL_GL_SwapWindow(window_);
    // The scene's resolution follows the time the frame's drawing took to reach the screen (its GL
    // work and the swap): what a slower GPU makes the player wait for, while the game's own work
    // before it is no business of the resolution.
    if (renderer_) {
        if (!autoResolution_) runtime.State<ResolutionScale>().SetAllowed(false);
        const double drawing =
            double(SDL_GetPerformanceCounter() - renderStart_) / double(SDL_GetPerformanceFrequency());
        FeedResolutionScale(runtime, *renderer_, drawn_, drawing);
    }
    // Vsync paces the loop; where it is missing (or the driver ignores it), or the frame was not
    // drawn, a wait does: one that ends as soon as an event comes.
    const int fps = runtime.targetFrameRate() > 0 ? runtime.targetFrameRate() : 60;
    const double target = 1.0 / fps;
    const double elapsed =
        double(SDL_GetPerformanceCounter() - frameStart_) / double(SDL_GetPerformanceFrequency());
    if (elapsed + 0.001 < target) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>((target - elapsed) * 1000.0));
        // The wait marks the end of its look at the queue; the next frame's events are all its own.
        SDL_FlushEvent(SDL_POLLSENTINEL);
    }
}

} // namespace host
