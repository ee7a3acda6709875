#pragma once
// What a graphics back end does for the window build: draws one frame of the runtime's scene (the
// 3D view lit by one light with its shadows, coin faces, particles, then the interface) and reads the
// frame back. A back end for another graphics API is a new folder beside gl/ with one class that
// derives from this.
#include "host/render/Screenshot.h"
#include "host/scene/Transform.h"

namespace host {

class Runtime;

class Renderer {
public:
    // What the last Draw sent to the graphics API, counted where the draw calls are issued.
    struct FrameStats {
        int drawCalls = 0;
        // Instances drawn, summed over the draw calls (a plain draw counts as one).
        int instances = 0;
        long triangles = 0;
        // Mesh renderers drawn, and the instanced draws they took.
        int meshRenderers = 0;
        int meshBatches = 0;
        // Instances drawn into the shadow map (0 with shadows off).
        int shadowCasters = 0;
        int coinFaces = 0;
    };

    // A pressed button's image: its colour multiplied by this and its rect scaled by kPressedScale
    // about its centre.
    static constexpr float kPressedShade = 0.85f;
    static constexpr float kPressedScale = 0.96f;

    virtual ~Renderer() = default;
    // One frame of the runtime's scene into the current framebuffer of `size` pixels.
    virtual void Draw(Runtime& runtime, Vector2 size) = 0;
    virtual const FrameStats& lastFrameStats() const = 0;
    // What the framebuffer holds now (the frame drawn last), rows from the top down, opaque.
    virtual PixelImage ReadPixels(Vector2 size) = 0;
    // Whether the light casts shadows (on by default): off for slow devices, and to measure what
    // they cost.
    virtual void SetShadows(bool on) = 0;
    virtual bool shadows() const = 0;
};

} // namespace host
