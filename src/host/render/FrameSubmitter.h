#pragma once
// Hands built frames to a renderer, and leaves out a frame that would draw exactly what the last one
// drew: the once-a-second redraw of a screen at rest costs a whole frame's GL work, and where the
// frame came out the same the picture on screen is already right. Only a frame its caller allows to
// repeat is compared; every other one is drawn.
#include <cstdint>
#include <vector>

#include "host/render/RenderFrame.h"

namespace host {

class Renderer;

class FrameSubmitter {
public:
    // Submits `frame` to `renderer`; true when it did. With `mayRepeat` it does not when the last
    // submit was to this renderer, with the shadows and the scene scale it has now, of an equal frame
    // whose meshes have not been modified since.
    bool Submit(Renderer& renderer, const RenderFrame& frame, bool mayRepeat);
    // The next frame is submitted whatever it holds (the renderer's context is new, or what it drew
    // is no longer on screen).
    void Forget() { submitted_ = false; }

private:
    bool Repeats(const Renderer& renderer, const RenderFrame& frame) const;

    bool submitted_ = false;
    const Renderer* renderer_ = nullptr;
    bool shadows_ = false;
    float sceneScale_ = 0;
    RenderFrame last_;
    // The revision of each batch's mesh in last_, opaque batches first.
    std::vector<std::uint64_t> meshRevisions_;
};

} // namespace host
