// Glyphs from the atlas: the frame's text in the world (coin values on their faces) and the
// interface's laid-out text.
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include "host/render/gl/GlHelpers.h"

namespace host {

using namespace gl;

static_assert(sizeof(RenderFrame::WorldGlyphVertex) == kFaceFloats * sizeof(float),
              "world glyphs are uploaded as they lie in the frame");
static_assert(sizeof(RenderFrame::ScreenGlyphVertex) == kTextFloats * sizeof(float),
              "interface glyphs are uploaded as they lie in the frame");

// Depends on state DrawScene has set for the see-through batches: depth test and blending on,
// depth writes off. With no atlas pixels nothing is drawn and coinFaces is not set here.
void GlRenderer::DrawWorldText(const RenderFrame& frame) {
    if (frame.worldText.empty() || !frame.atlas.pixels) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the glyphs towards the viewer in depth, so text lying on a face passes
    // the depth test against it instead of flickering.
    glPolygonOffset(-1, -8);
    worldVertices_.clear();
    frame.AppendWorldTextVertices(worldVertices_);
    DrawGlyphTriangles(frame.camera.viewProjection, faceVao_, faceVbo_, worldVertices_.data(),
                       static_cast<int>(worldVertices_.size()), kFaceFloats);
    stats_.coinFaces = frame.coinFaces;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Blending and depth state are the caller's. `vao` must already describe `vbo` with
// floatsPerVertex floats a vertex. The buffer is refilled on each call, so the draw starts at
// vertex 0.
void GlRenderer::DrawGlyphTriangles(const Matrix4& toClip, unsigned vao, unsigned vbo, const void* data,
                                    int vertices, int floatsPerVertex) {
    glUseProgram(text_.id);
    SetMatrix(text_.transform, toClip);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(text_.atlas, 0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * floatsPerVertex * sizeof(float)), data,
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    CountDraw(1, vertices / 3);
    glBindVertexArray(0);
}

} // namespace host
