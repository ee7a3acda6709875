// The mesh pass: the frame's opaque batches (after the shadow map), then its see-through ones, one
// instanced draw each, then the world's glyphs and the particles.
#include <cstring>

#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"
#include <glm/gtc/type_ptr.hpp>

#include "host/render/gl/GlHelpers.h"

namespace host {

using namespace gl;

static_assert(sizeof(RenderFrame::Instance) == kInstanceFloats * sizeof(float),
              "instances are uploaded as they lie in the frame");

void GlRenderer::DrawScene(const RenderFrame& frame) {
    const RenderFrame::View& view = frame.camera;
    stats_.meshRenderers = frame.meshRenderers;
    if (!frame.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.instances.size() * sizeof(RenderFrame::Instance)),
                     frame.instances.data(), GL_STREAM_DRAW);
    }
    const bool shadowed = shadows_ && shadowMapComplete_ && !frame.opaque.empty() && frame.shadow.fitted;
    if (shadowed) DrawShadowMap(frame);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The camera's view mirrors, so front faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    shadowedFrame_ = shadowed;
    const RenderFrame::LightData& light = frame.light;
    for (const MeshProgram* p : {&mesh_, &metal_, &shadowedMesh_, &shadowedMetal_}) {
        glUseProgram(p->id);
        SetMatrix(p->viewProjection, view.viewProjection);
        glUniform3fv(p->toLight, 1, glm::value_ptr(light.toLight));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(p->ambient, 1, glm::value_ptr(light.ambient));
        glUniform3fv(p->cameraPosition, 1, glm::value_ptr(view.position));
        if (shadowed) {
            SetMatrix(p->lightViewProjection, frame.shadow.lightViewProjection);
            glUniform1f(p->shadowTexel, 1.0f / static_cast<float>(kShadowMapSize));
            glUniform1f(p->shadowNormalOffset, 1.5f * frame.shadow.texelWorld);
        }
    }
    // The sampler reads unit 1 whether or not the map is used this frame, so a depth texture with
    // comparison is always bound there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(frame.opaque);

    // See-through meshes blend over what is drawn, and hide nothing behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(frame.transparent);
    glDisable(GL_CULL_FACE);

    DrawWorldText(frame);
    DrawParticles(frame);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

GlRenderer::GpuMesh& GlRenderer::BindBatch(const RenderFrame::Batch& batch) {
    const GLsizei stride = kInstanceFloats * sizeof(float);
    GpuMesh& gpu = Upload(batch.mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = static_cast<std::size_t>(batch.first) * stride;
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(base + c * 4 * sizeof(float)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalLocation + c, 3, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(base + (16 + c * 3) * sizeof(float)));
    return gpu;
}

void GlRenderer::DrawBatches(const std::vector<RenderFrame::Batch>& batches) {
    const MeshProgram* program = nullptr;
    for (const RenderFrame::Batch& batch : batches) {
        const GpuMesh& gpu = BindBatch(batch);
        const Material& m = batch.material;
        const MeshProgram& p = m.metallic > 0 ? (shadowedFrame_ ? shadowedMetal_ : metal_)
                                              : (shadowedFrame_ ? shadowedMesh_ : mesh_);
        if (&p != program) {
            glUseProgram(p.id);
            program = &p;
        }
        glUniform4fv(p.color, 1, glm::value_ptr(m.color));
        glUniform1f(p.metallic, m.metallic);
        glUniform1f(p.smoothness, m.smoothness);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        CountDraw(batch.count, gpu.indexCount / 3);
        ++stats_.meshBatches;
    }
}

} // namespace host
