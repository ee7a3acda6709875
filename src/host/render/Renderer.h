#pragma once
// What a graphics back end does for the window build: sends one RenderFrame (made by FrameBuilder)
// to its graphics API and reads the frame back. Every choice of what to draw is in the frame; a
// back end for another graphics API is a new folder beside gl/ with one class that derives from this.
#include <functional>
#include <memory>
#include <string>

#include "host/render/RenderFrame.h"
#include "host/render/Screenshot.h"

namespace host {

class Renderer {
public:
    // What the last Submit sent to the graphics API, counted where the draw calls are issued.
    struct FrameStats {
        int drawCalls = 0;
        // Instances drawn, summed over the draw calls (a plain draw counts as one).
        int instances = 0;
        long triangles = 0;
        // Mesh renderers drawn, and the instanced draws they took.
        int meshRenderers = 0;
        int meshBatches = 0;
        // Instances the frame's shadow map holds (0 with shadows off), and whether the map was drawn
        // anew for this frame (it is kept while no caster and not the light has moved).
        int shadowCasters = 0;
        bool shadowMapDrawn = false;
        int coinFaces = 0;
    };

    static constexpr float kPressedShade = RenderFrame::kPressedShade;
    static constexpr float kPressedScale = RenderFrame::kPressedScale;

    virtual ~Renderer() = default;
    // Draws `frame` into the current framebuffer (of the frame's screen size).
    virtual void Submit(const RenderFrame& frame) = 0;
    virtual const FrameStats& lastFrameStats() const = 0;
    // What the framebuffer holds now (the frame drawn last), rows from the top down, opaque.
    virtual PixelImage ReadPixels(Vector2 size) = 0;
    // Whether the light casts shadows (on by default): off for slow devices, and to measure what
    // they cost.
    virtual void SetShadows(bool on) = 0;
    virtual bool shadows() const = 0;
    // The share of the screen's resolution the 3D scene is drawn at (1 by default; the interface is
    // always drawn at full resolution): lowered while a slow device keeps missing its frames.
    virtual void SetSceneScale(float scale) = 0;
    virtual float sceneScale() const = 0;
};

// Makes a renderer for the graphics context current now; null, with the reason in `error`, when it
// cannot. The app chooses the renderer and hands this to the window back end, which calls it once
// its context is made (and again for a new context when the old one was lost).
using RendererMaker = std::function<std::unique_ptr<Renderer>(std::string& error)>;

} // namespace host
