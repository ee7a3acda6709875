#pragma once
// What the app asks of a windowed back end beyond the frame loop: scripted pointer events fed with
// the real ones, and pictures of the frames it draws. The SDL back end is one; a phone or a browser
// back end is another, in a folder of its own.
#include <functional>
#include <memory>
#include <string>

#include "host/Runtime.h"
#include "host/platform/PointerScript.h"
#include "host/render/Renderer.h"
#include "host/render/Screenshot.h"

namespace host {

struct WindowSettings {
    std::string title = "Break the Bank";
    int width = 540;
    int height = 960;
    bool resizable = true;
    // A window that is never shown (tests).
    bool hidden = false;
    bool vsync = true;
    // The light casts shadows (a shadow map); off for slow devices and to measure what they cost.
    bool shadows = true;
    // The scene is drawn in fewer pixels while frames come late (ResolutionScale); off, always at the
    // screen's full resolution (tests that compare pictures, whatever the machine's speed).
    bool autoResolution = true;
    // Makes the renderer once the back end's graphics context is current (the app chooses it);
    // without one no window opens.
    RendererMaker makeRenderer;
};

class WindowPlatform : public Platform {
public:
    // The next Render also reads the frame back (see lastCapture()).
    virtual void CaptureNextFrame() = 0;
    // The most recent captured frame; empty before the first capture.
    virtual const PixelImage& lastCapture() const = 0;
    // Draws the runtime's current state again and reads it back at once, without presenting it.
    virtual PixelImage DrawAndCapture(Runtime& runtime) = 0;
    // Scripted pointer events fed with the real ones (screenshots of a moment of play).
    virtual PointerScript& script() = 0;
    // Where the host runs the frame loop itself (a browser page, which must get control back after
    // every frame), the back end takes the run here and returns true at once: it then calls `frame`
    // once a frame until that answers false or the host ends the app, and then `end` once. False
    // (nothing taken) where the app runs the loop.
    virtual bool HandOverFrameLoop(std::function<bool()> /*frame*/, std::function<void()> /*end*/) {
        return false;
    }
};

// Opens a window of a back end; null, with the reason in `error`, when none can be had.
using WindowOpener =
    std::function<std::unique_ptr<WindowPlatform>(const WindowSettings&, std::string& error)>;

} // namespace host
