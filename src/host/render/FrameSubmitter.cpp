/*
 * Submits a frame unless it repeats the last one submitted, and after each submit records the
 * renderer, its settings, the frame and its meshes' revisions for the next comparison. A skipped
 * frame leaves that record as it was.
 */
#include "host/render/FrameSubmitter.h"

#include "host/render/Renderer.h"

namespace host {

namespace {

// Recording and comparing revisions both walk the batches in this order, so entry n of
// meshRevisions_ belongs to batch n.
template <class F> void ForEachBatch(const RenderFrame& frame, F&& f) {
    for (const RenderFrame::Batch& batch : frame.opaque)
        f(batch);
    for (const RenderFrame::Batch& batch : frame.transparent)
        f(batch);
}

// A batch without a mesh counts as 0, which no new mesh has: revisions start at 1.
std::uint64_t RevisionOf(const RenderFrame::Batch& batch) {
    return batch.mesh ? batch.mesh->revision() : 0;
}

} // namespace

bool FrameSubmitter::Repeats(const Renderer& renderer, const RenderFrame& frame) const {
    if (!submitted_ || &renderer != renderer_ || renderer.shadows() != shadows_ ||
        renderer.sceneScale() != sceneScale_ || !(frame == last_))
        return false;
    // Equal frames hold the same meshes; what a mesh holds may still have changed in place.
    std::size_t i = 0;
    bool same = true;
    ForEachBatch(frame, [&](const RenderFrame::Batch& batch) {
        same = same && RevisionOf(batch) == meshRevisions_[i++];
    });
    return same;
}

bool FrameSubmitter::Submit(Renderer& renderer, const RenderFrame& frame, bool mayRepeat) {
    if (mayRepeat && Repeats(renderer, frame)) return false;
    renderer.Submit(frame);
    submitted_ = true;
    renderer_ = &renderer;
    shadows_ = renderer.shadows();
    sceneScale_ = renderer.sceneScale();
    // Assigning keeps last_'s buffers from frame to frame.
    last_ = frame;
    meshRevisions_.clear();
    ForEachBatch(frame,
                 [&](const RenderFrame::Batch& batch) { meshRevisions_.push_back(RevisionOf(batch)); });
    return true;
}

} // namespace host
