// The shadow pass: the depth of every shadow-casting batch as the frame's light view (fitted by the
// frame builder) sees it, into the shadow map. The map is kept for the frames after it while the
// frame's shadow version stays the same (a resting pile draws no shadow pass).
#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"

#include "host/render/gl/GlHelpers.h"

namespace host {

using namespace gl;

void GlRenderer::MakeShadowMap() {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison gives each tap a bilinear blend of four lit-or-not answers.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowMapComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawShadowMap(const RenderFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces that look toward the light, pushed back by their slope, so that a surface that
    // faces the light at a grazing angle (the rim of a coin, the side of a wall) does not shadow
    // itself. Along any ray from the light a closed caster is first met on such a face, so the
    // faces turned away would only be hidden behind them (a wall's open top is under its cap).
    // The light's view does not mirror: front faces wind counter-clockwise in it.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadow_.id);
    SetMatrix(shadow_.lightViewProjection, frame.shadow.lightViewProjection);
    int casters = 0;
    for (const RenderFrame::Batch& batch : frame.opaque) {
        if (!batch.castsShadows) continue;
        const GpuMesh& gpu = BindBatch(batch);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        CountDraw(batch.count, gpu.indexCount / 3);
        casters += batch.count;
    }
    keptShadow_ = {true, frame.shadow.version, casters};
    stats_.shadowMapDrawn = true;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    glViewport(0, 0, static_cast<GLsizei>(viewportSize_.x), static_cast<GLsizei>(viewportSize_.y));
}

} // namespace host
