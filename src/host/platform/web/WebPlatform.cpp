#include "host/platform/web/WebPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdexcept>
#include <utility>

#include "host/platform/Log.h"
#include "host/platform/sdl/SdlAudio.h"

// clang-format off
EM_JS(void, breakbank_first_frame_drawn, (), {
    Module.firstFrameAt = performance.now();
    var note = document.getElementById('note');
    if (note) note.style.display = 'none';
});

// The browser stores all changed files of one sync in one IndexedDB transaction, so a tab killed
// meanwhile keeps the last whole write. A sync asked for during another becomes one more after it.
EM_JS(void, breakbank_persist_data_folder, (), {
    var sync = Module.breakbankSync || (Module.breakbankSync = {busy: false, again: false, done: 0});
    if (sync.busy) {
        sync.again = true;
        return;
    }
    sync.busy = true;
    var run = function() {
        FS.syncfs(false, function(err) {
            if (err) console.warn('Progress not kept in the browser storage: ' + err);
            if (sync.again) {
                sync.again = false;
                run();
            } else {
                sync.busy = false;
                sync.done++;
            }
        });
    };
    run();
});

EM_JS(void, breakbank_vibrate, (unsigned milliseconds), {
    var activation = navigator.userActivation;
    if (typeof navigator.vibrate !== 'function' || (activation && !activation.hasBeenActive)) return;
    navigator.vibrate(milliseconds);
});
// clang-format on

namespace host {
namespace {

constexpr const char* kCanvas = "#canvas";

WebPlatform* g_platform = nullptr;

// The app's frames, run by the browser.
struct FrameLoop {
    std::function<bool()> frame;
    std::function<void()> end;
};
FrameLoop& Loop() {
    static FrameLoop loop;
    return loop;
}

// Stops the loop and ends the run (its quit saves). The run owns this back end, which may be gone
// when this returns.
void EndLoop() {
    emscripten_cancel_main_loop();
    FrameLoop loop = std::move(Loop());
    Loop() = {};
    if (loop.end) loop.end();
    Log("The game has ended");
}

void RunLoopFrame() {
    if (!Loop().frame) return;
    if (!Loop().frame()) EndLoop();
}

// The first finger down on the canvas is the pointer until it lifts; other fingers are ignored.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& p = *static_cast<WebPlatform*>(data);
    using Kind = PointerEvent::Kind;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const double x = double(t.targetX), y = double(t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (p.fingerDown || p.mouseDown) continue;
            p.fingerDown = true;
            p.finger = t.identifier;
            p.OnPointer(Kind::Down, x, y);
        } else if (p.fingerDown && t.identifier == p.finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                p.OnPointer(Kind::Move, x, y);
            } else {
                p.fingerDown = false;
                p.OnPointer(Kind::Up, x, y);
            }
        }
    }
    // Handled here: the page neither scrolls nor zooms, nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& p = *static_cast<WebPlatform*>(data);
    using Kind = PointerEvent::Kind;
    const double x = double(e->targetX), y = double(e->targetY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0 || p.mouseDown || p.fingerDown) return EM_FALSE;
        p.mouseDown = true;
        p.OnPointer(Kind::Down, x, y);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button != 0 || !p.mouseDown) return EM_FALSE;
        p.mouseDown = false;
        p.OnPointer(Kind::Up, x, y);
        return EM_TRUE;
    default:
        if (!p.fingerDown) p.OnPointer(Kind::Move, x, y);
        return EM_FALSE;
    }
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    if (e->repeat || std::strcmp(e->key, "Escape") != 0) return EM_FALSE;
    static_cast<WebPlatform*>(data)->OnBack();
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    static_cast<WebPlatform*>(data)->OnPageHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnContextEvent(int type, const void*, void* data) {
    auto& p = *static_cast<WebPlatform*>(data);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST)
        p.OnContextLost();
    else
        p.OnContextRestored();
    // Asks the browser to give the context back when it can.
    return EM_TRUE;
}

} // namespace

void WebVibrator::Rumble(float, std::uint32_t milliseconds) {
    breakbank_vibrate(milliseconds);
}

WebPlatform::WebPlatform() = default;

std::unique_ptr<WebPlatform> WebPlatform::Open(RendererMaker makeRenderer, std::string& error) {
    if (!makeRenderer) {
        error = "no renderer chosen";
        return nullptr;
    }
    std::unique_ptr<WebPlatform> p(new WebPlatform());
    p->makeRenderer_ = std::move(makeRenderer);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser has no WebGL 2";
        return nullptr;
    }
    p->context_ = int(context);
    emscripten_webgl_make_context_current(context);
    p->FitCanvas();
    if (!p->MakeRenderer(error)) return nullptr;

    void* self = p.get();
    emscripten_set_touchstart_callback(kCanvas, self, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, self, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, self, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, self, EM_FALSE,
                                             reinterpret_cast<em_webgl_context_callback>(OnContextEvent));
    emscripten_set_webglcontextrestored_callback(kCanvas, self, EM_FALSE,
                                                 reinterpret_cast<em_webgl_context_callback>(OnContextEvent));
    p->lastFrame_ = emscripten_get_now();
    g_platform = p.get();
    return p;
}

WebPlatform::~WebPlatform() {
    if (g_platform == this) g_platform = nullptr;
    emscripten_html5_remove_all_event_listeners();
    audio_.reset();
    if (context_ > 0) emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebPlatform::MakeRenderer(std::string& error) {
    renderer_ = makeRenderer_(error);
    return renderer_ != nullptr;
}

void WebPlatform::FitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    cssWidth_ = cssWidth > 0 ? cssWidth : 1;
    cssHeight_ = cssHeight > 0 ? cssHeight : 1;
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
}

Vector2 WebPlatform::ScreenSize() const {
    return Vector2(width_, height_);
}

AudioOutput* WebPlatform::audioOutput() {
    return audio_.get();
}

void WebPlatform::StartSound() {
    if (soundStarted_) return;
    soundStarted_ = true;
    std::string error;
    audio_ = sdl::SdlMixerOutput::Open(error);
    if (!audio_) Log("Audio: no sound output (" + error + "), the game runs silent");
}

void WebPlatform::OnPointer(PointerEvent::Kind kind, double cssX, double cssY) {
    // The page counts CSS pixels from the top left; the game counts device pixels from the bottom left.
    const float x = float(cssX * width_ / cssWidth_);
    const float y = float(height_ - cssY * height_ / cssHeight_);
    pending_.push_back({kind, Vector2(x, y)});
    // The lift of a finger or a button is the first moment a browser lets sound start.
    if (kind == PointerEvent::Kind::Up) StartSound();
}

void WebPlatform::OnBack() {
    pendingBack_ = true;
    StartSound();
}

void WebPlatform::OnPageHidden(bool hidden) {
    if (!runtime_) return;
    if (hidden) {
        // A hidden page gets no frames: this is the pause, now. A finger on the glass as the page goes
        // never reports its lift.
        if (fingerDown || mouseDown) {
            fingerDown = mouseDown = false;
            pending_.push_back({PointerEvent::Kind::Up, runtime_->input().pointerPosition()});
        }
        if (!runtime_->paused()) {
            pausedByPage_ = true;
            runtime_->SetPaused(true);
        }
    } else if (pausedByPage_) {
        pausedByPage_ = false;
        runtime_->SetPaused(false);
    }
}

void WebPlatform::OnContextRestored() {
    // Every GL object lives in the renderer: a new one draws the same frame on the restored context.
    emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    std::string error;
    if (MakeRenderer(error)) {
        contextLost_ = false;
        Log("Graphics context lost: drawing again");
    } else {
        Log("Graphics context lost and not made again: " + error);
    }
}

void WebPlatform::PollEvents(Runtime& runtime) {
    runtime_ = &runtime;
    FitCanvas();
    for (const PointerEvent& e : pending_)
        runtime.input().Queue(e);
    pending_.clear();
    if (pendingBack_) runtime.input().QueueBack();
    pendingBack_ = false;
    script_.FeedDue(runtime);
}

double WebPlatform::NextFrameSeconds(Runtime&) {
    const double now = emscripten_get_now();
    const double seconds = (now - lastFrame_) / 1000.0;
    lastFrame_ = now;
    return seconds;
}

void WebPlatform::Render(Runtime& runtime) {
    if (contextLost_ || !renderer_) return;
    emscripten_webgl_make_context_current(context_);
    renderer_->Submit(frames_.Build(runtime.scene(), ScreenSize(), runtime.input()));
    if (captureNext_) {
        captureNext_ = false;
        capture_ = renderer_->ReadPixels(ScreenSize());
    }
    if (!drewFrame_) {
        drewFrame_ = true;
        breakbank_first_frame_drawn();
    }
}

PixelImage WebPlatform::DrawAndCapture(Runtime& runtime) {
    if (contextLost_ || !renderer_) return {};
    emscripten_webgl_make_context_current(context_);
    renderer_->Submit(frames_.Build(runtime.scene(), ScreenSize(), runtime.input()));
    capture_ = renderer_->ReadPixels(ScreenSize());
    return capture_;
}

void WebPlatform::DataFolderChanged() {
    breakbank_persist_data_folder();
}

bool WebPlatform::HandOverFrameLoop(std::function<bool()> frame, std::function<void()> end) {
    Loop() = {std::move(frame), std::move(end)};
    // 0 frames a second: the browser's animation frames, which stop while the page is hidden.
    emscripten_set_main_loop(RunLoopFrame, 0, EM_FALSE);
    return true;
}

Runtime* WebPlatform::Running() {
    return g_platform ? g_platform->runtime_ : nullptr;
}

} // namespace host

// Called by the page (web/pre.js).
extern "C" {
EMSCRIPTEN_KEEPALIVE void breakbank_web_back() {
    if (host::g_platform) host::g_platform->OnBack();
}
// The page is going away (closed, reloaded, left): the app's quit, which saves.
EMSCRIPTEN_KEEPALIVE void breakbank_web_page_gone() {
    if (host::Loop().frame) host::EndLoop();
}
}
