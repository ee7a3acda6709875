// The backdrop pass: the main camera's background, a vertical gradient with a soft vignette, drawn
// under everything else with its soft lights (one full-screen triangle; a plain background is only a
// clear).
#include "host/render/Camera.h"
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include <glm/gtc/type_ptr.hpp>

namespace host {

void GlRenderer::DrawBackdrop(Vector2 size) {
    const Camera* camera = Camera::main();
    if (!camera || size.x <= 0 || size.y <= 0) return;
    // A plain background is a clear, not a draw.
    if (camera->backgroundTop == camera->backgroundBottom && camera->vignette <= 0 &&
        camera->backgroundShapes.w <= 0) {
        const Color c = camera->backgroundTop;
        glClearColor(c.x, c.y, c.z, c.w);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(backdrop_.id);
    glUniform4fv(backdrop_.top, 1, glm::value_ptr(camera->backgroundTop));
    glUniform4fv(backdrop_.bottom, 1, glm::value_ptr(camera->backgroundBottom));
    glUniform1f(backdrop_.vignette, camera->vignette);
    glUniform1f(backdrop_.aspect, size.x / size.y);
    glUniform4fv(backdrop_.shapes, 1, glm::value_ptr(camera->backgroundShapes));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1, 1);
    glDepthMask(GL_TRUE);
}

} // namespace host
