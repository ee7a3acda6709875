// The backdrop pass: the camera's background, a vertical gradient with a soft vignette and soft
// lights, one full-screen triangle on the far plane drawn after the opaque scene, so that only the
// pixels it left at the cleared depth are shaded (a plain background is only a clear, made before
// the scene).
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include <glm/gtc/type_ptr.hpp>

namespace host {

void GlRenderer::DrawBackdrop(const RenderFrame& frame, bool afterOpaque) {
    const Vector2 size = frame.screenSize;
    const RenderFrame::Backdrop& b = frame.backdrop;
    if (size.x <= 0 || size.y <= 0) return;
    // A plain background is a clear, not a draw.
    if (b.plain) {
        if (!afterOpaque) {
            glClearColor(b.top.x, b.top.y, b.top.z, b.top.w);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        return;
    }
    if (!afterOpaque) return;
    // On the far plane, tested against the opaque scene's depth and writing none.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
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
}

} // namespace host
