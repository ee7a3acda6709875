// The backdrop pass: the camera's background, a vertical gradient with a soft vignette, drawn under
// everything else with its soft lights (one full-screen triangle; a plain background is only a
// clear).
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include <glm/gtc/type_ptr.hpp>

namespace host {

void GlRenderer::DrawBackdrop(const RenderFrame& frame) {
    const Vector2 size = frame.screenSize;
    const RenderFrame::Backdrop& b = frame.backdrop;
    if (size.x <= 0 || size.y <= 0) return;
    // A plain background is a clear, not a draw.
    if (b.plain) {
        glClearColor(b.top.x, b.top.y, b.top.z, b.top.w);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(backdrop_.id);
    glUniform4fv(backdrop_.top, 1, glm::value_ptr(b.top));
    glUniform4fv(backdrop_.bottom, 1, glm::value_ptr(b.bottom));
    glUniform1f(backdrop_.vignette, b.vignette);
    glUniform1f(backdrop_.aspect, size.x / size.y);
    glUniform4fv(backdrop_.shapes, 1, glm::value_ptr(b.shapes));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1, 1);
    glDepthMask(GL_TRUE);
}

} // namespace host
