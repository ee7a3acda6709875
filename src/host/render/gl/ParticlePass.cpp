// The particle pass: the frame's particles, already far to near, in one draw.
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include "host/render/gl/GlHelpers.h"

namespace host {

using namespace gl;

static_assert(sizeof(RenderFrame::ParticleVertex) == kParticleFloats * sizeof(float),
              "particles are uploaded as they lie in the frame");

// Vertices arrive as finished triangles in world space. Returns with blending on and depth writes
// off; DrawScene turns the writes on again, without which the next depth clear would do nothing.
void GlRenderer::DrawParticles(const RenderFrame& frame) {
    if (frame.particles.empty()) return;
    glEnable(GL_DEPTH_TEST);
    // Particles are still hidden by solid things in front of them, but a particle's transparent
    // rim must not hide what is drawn later behind it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particle_.id);
    SetMatrix(particle_.viewProjection, frame.camera.viewProjection);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(frame.particles.size() * sizeof(RenderFrame::ParticleVertex)),
                 frame.particles.data(), GL_STREAM_DRAW);
    const int vertices = static_cast<int>(frame.particles.size());
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    CountDraw(1, vertices / 3);
    glBindVertexArray(0);
}

} // namespace host
