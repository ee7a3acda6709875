#include "host/platform/web/WebPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <optional>
#include <stdexcept>
#include <utility>

#include "host/platform/Log.h"
#include "host/platform/sdl/SdlAudio.h"
#include "host/render/ResolutionScale.h"

// clang-format off
EM_JS(void, breakbank_first_frame_drawn, (), {
    Module.firstFrameAt = performance.now();
    var note = document.getElementById('note');
    if (note) note.style.display = 'none';
    if (Module['onFirstFrame']) Module['onFirstFrame']();
});

// The browser stores all changed files of one sync in one IndexedDB transaction, so a tab killed
// meanwhile keeps the last whole write. A sync asked for during another becomes one more after it.
EM_JS(void, breakbank_persist_data_folder, (), {
    // Only the tab that owns the storage writes it (web/pre.js): another tab's copy is out of date,
    // and a copy read only in part would delete the rest.
    if (Module.breakbankStorage.state !== 'own') return;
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

// What the page found of its storage before main() (web/pre.js): 0 its own, 1 open in another tab,
// 2 kept nowhere; the reason into `why`.
EM_JS(int, breakbank_storage_state, (char* why, int size), {
    var storage = Module.breakbankStorage;
    stringToUTF8(storage.why, why, size);
    return storage.state === 'own' ? 0 : storage.state === 'elsewhere' ? 1 : 2;
});

// The page's sound is Web Audio: a context that a page may start only in answer to a press of a
// mouse button or a key or the lift of a finger, and that SDL made suspended when no such moment had
// come yet.
EM_JS(void, breakbank_resume_sound, (), {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
});

// Whether the page covers the game with its hint to turn the phone upright (its style decides when).
EM_JS(int, breakbank_turn_hint_shown, (), {
    var hint = document.getElementById('turn');
    return hint && getComputedStyle(hint).display !== 'none' ? 1 : 0;
});

// Where the canvas's top left corner is on the page (CSS pixels from the viewport's top left).
EM_JS(void, breakbank_canvas_corner, (double* left, double* top), {
    var rect = document.getElementById('canvas').getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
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

using Kind = PointerEvent::Kind;
using Device = RawPointerEvent::Device;

// Touches: a touch that began on the canvas keeps reporting to it wherever the finger goes.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& p = *static_cast<WebPlatform*>(data);
    const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::Down
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::Move
                                                           : Kind::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) p.OnPointer({kind, Device::Finger, t.identifier, p.ToPixels(t.targetX, t.targetY)});
    }
    // Handled here: the page neither scrolls nor zooms, nor makes mouse events of the touch.
    return EM_TRUE;
}

// A press of the mouse begins on the canvas; its moves and its release are followed on the whole
// window, so a button let go beside the canvas (or outside the browser) still lets go.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* data) {
    auto& p = *static_cast<WebPlatform*>(data);
    // The page numbers the buttons from 0, the left one first.
    return p.OnPointer({Kind::Down, Device::Mouse, e->button + PrimaryPointer::kFirstMouseButton,
                        p.ClientToPixels(e->clientX, e->clientY)});
}

EM_BOOL OnWindowMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& p = *static_cast<WebPlatform*>(data);
    const Vector2 at = p.ClientToPixels(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP)
        p.OnPointer({Kind::Up, Device::Mouse, e->button + PrimaryPointer::kFirstMouseButton, at});
    // A move with the first button up while it holds the pointer: its release went where the page
    // never hears it (another window took it); this is the first sign of it.
    else if (p.pointer().heldBy(Device::Mouse) && (e->buttons & 1) == 0)
        p.OnPointer({Kind::Up, Device::Mouse, PrimaryPointer::kFirstMouseButton, at});
    else
        p.OnPointer({Kind::Move, Device::Mouse, 0, at});
    return EM_FALSE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    if (e->repeat || std::strcmp(e->key, "Escape") != 0) return EM_FALSE;
    static_cast<WebPlatform*>(data)->OnBack();
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    static_cast<WebPlatform*>(data)->SetAway(AwayRule::Hidden, e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* data) {
    static_cast<WebPlatform*>(data)->SetAway(AwayRule::Unfocused, type == EMSCRIPTEN_EVENT_BLUR);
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
    emscripten_set_mousedown_callback(kCanvas, self, EM_FALSE, OnMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnWindowMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnWindowMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnFocus);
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
    breakbank_canvas_corner(&cssLeft_, &cssTop_);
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
    if (!soundStarted_) {
        soundStarted_ = true;
        std::string error;
        audio_ = sdl::SdlMixerOutput::Open(error);
        if (!audio_) Log("Audio: no sound output (" + error + "), the game runs silent");
    }
    breakbank_resume_sound();
}

Vector2 WebPlatform::ToPixels(double cssX, double cssY) const {
    // The page counts CSS pixels from the top left; the game counts device pixels from the bottom left.
    return Vector2(float(cssX * width_ / cssWidth_), float(height_ - cssY * height_ / cssHeight_));
}

Vector2 WebPlatform::ClientToPixels(double clientX, double clientY) const {
    return ToPixels(clientX - cssLeft_, clientY - cssTop_);
}

bool WebPlatform::OnPointer(const RawPointerEvent& event) {
    // Sound opens at the first press. A mouse press lets a page start sound at once, and so does a
    // touch in some browsers; others wait for its lift, and the output then starts there with what
    // the press asked for (the bank's smash) from its beginning.
    if (event.kind != PointerEvent::Kind::Move) StartSound();
    // A page that is pressed has the focus, whatever focus event the browser kept to itself.
    if (event.kind == PointerEvent::Kind::Down) SetAway(AwayRule::Unfocused, false);
    std::optional<PointerEvent> e = pointer_.Feed(event);
    if (e) pending_.push_back(*e);
    return e.has_value();
}

void WebPlatform::OnBack() {
    pendingBack_ = true;
    StartSound();
}

void WebPlatform::SetAway(AwayRule::Reason reason, bool away) {
    // Before the first frame there is nothing to pause. A hidden page gets no frames: this is the
    // pause, now, and a finger on the glass as the page goes never reports its lift.
    if (!runtime_) return;
    if (auto lift = away_.Set(*runtime_, pointer_, reason, away)) pending_.push_back(*lift);
}

void WebPlatform::OnContextRestored() {
    // Every GL object lives in the renderer: a new one draws the same frame on the restored context.
    emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    std::string error;
    if (MakeRenderer(error)) {
        contextLost_ = false;
        if (runtime_) runtime_->RedrawNextFrame();
        Log("Graphics context lost: drawing again");
    } else {
        Log("Graphics context lost and not made again: " + error);
    }
}

void WebPlatform::PollEvents(Runtime& runtime) {
    runtime_ = &runtime;
    FitCanvas();
    SetAway(AwayRule::Covered, breakbank_turn_hint_shown() != 0);
    for (const PointerEvent& e : pending_)
        runtime.input().Queue(e);
    pending_.clear();
    if (pendingBack_) runtime.input().QueueBack();
    pendingBack_ = false;
    script_.FeedDue(runtime);
}

double WebPlatform::NextFrameSeconds(Runtime& runtime) {
    const double now = emscripten_get_now();
    const double seconds = (now - lastFrame_) / 1000.0;
    lastFrame_ = now;
    // The scene's resolution follows what the player sees: the time from the animation frame that
    // drew to the next one, all of the page's work for it included (the GL work runs apart, in the
    // browser's GPU process, and shows only there).
    if (renderer_) FeedResolutionScale(runtime, *renderer_, drawnLastFrame_, seconds);
    drawnLastFrame_ = false;
    return seconds;
}

void WebPlatform::Render(Runtime& runtime) {
    if (contextLost_ || !renderer_) return;
    // A frame that looks like the last one does no GL work: the page keeps showing the last one.
    if (drewFrame_ && !captureNext_ && !runtime.frameNeedsDrawing()) return;
    emscripten_webgl_make_context_current(context_);
    renderer_->Submit(frames_.Build(runtime.scene(), ScreenSize(), runtime.input()));
    drawnLastFrame_ = true;
    ++drawnFrames_;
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
    ++drawnFrames_;
    capture_ = renderer_->ReadPixels(ScreenSize());
    return capture_;
}

FolderClaim WebPlatform::DataFolderClaim(std::string& why) {
    char reason[256] = {};
    const int state = breakbank_storage_state(reason, int(sizeof reason));
    why = reason;
    return state == 0 ? FolderClaim::Owned : state == 1 ? FolderClaim::OpenElsewhere : FolderClaim::NotKept;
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

unsigned WebPlatform::DrawnFrames() {
    return g_platform ? g_platform->drawnFrames_ : 0;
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
// The frames drawn so far (web/pre.js: window.breakbank.drawnFrames()).
EMSCRIPTEN_KEEPALIVE unsigned breakbank_web_drawn_frames() {
    return host::WebPlatform::DrawnFrames();
}
}
