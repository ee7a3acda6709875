// The mesh pass: the frame's opaque batches front to back (after the shadow map), the backdrop
// behind them, then the see-through batches far to near, one instanced draw each, then the world's
// glyphs and the particles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/render/gl/GlApi.h"
#include "host/render/gl/GlRenderer.h"
#include <glm/gtc/matrix_transform.hpp>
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
    DrawBackdrop(frame, false);
    const bool shadowed = shadows_ && shadowMapComplete_ && !frame.opaque.empty() && frame.shadow.fitted;
    if (shadowed) {
        // A map drawn for this version holds what it would be drawn with again.
        if (!keptShadow_.kept || keptShadow_.version != frame.shadow.version) DrawShadowMap(frame);
        stats_.shadowCasters = keptShadow_.casters;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The camera's view mirrors, so front faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    shadowedFrame_ = shadowed;
    const RenderFrame::LightData& light = frame.light;
    // The light's clip cube -1..1 to the map's texture coordinates and depth 0..1, once here rather
    // than on every fragment.
    const Matrix4 toMap = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f)) *
                          frame.shadow.lightViewProjection;
    for (const MeshProgram* p :
         {&mesh_, &matte_, &metal_, &shadowedMesh_, &shadowedMatte_, &shadowedMetal_}) {
        glUseProgram(p->id);
        SetMatrix(p->viewProjection, view.viewProjection);
        glUniform3fv(p->toLight, 1, glm::value_ptr(light.toLight));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(p->ambient, 1, glm::value_ptr(light.ambient));
        glUniform3fv(p->cameraPosition, 1, glm::value_ptr(view.position));
        if (shadowed) {
            SetMatrix(p->lightViewProjection, toMap);
            glUniform1f(p->shadowTexel, 1.0f / static_cast<float>(kShadowMapSize));
            glUniform1f(p->shadowNormalOffset, 1.5f * frame.shadow.texelWorld);
        }
    }
    // The sampler reads unit 1 whether or not the map is used this frame, so a depth texture with
    // comparison is always bound there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    // Front to back, so that what is hidden fails the depth test before it is shaded (the coins
    // before the table under them).
    frontToBack_.clear();
    for (const RenderFrame::Batch& batch : frame.opaque)
        frontToBack_.push_back(&batch);
    std::stable_sort(
        frontToBack_.begin(), frontToBack_.end(),
        [](const RenderFrame::Batch* a, const RenderFrame::Batch* b) { return a->nearest < b->nearest; });
    const MeshProgram* program = nullptr;
    for (const RenderFrame::Batch* batch : frontToBack_)
        DrawBatch(*batch, program);

    DrawBackdrop(frame, true);

    // See-through meshes blend over what is drawn, and hide nothing behind them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    program = nullptr;
    for (const RenderFrame::Batch& batch : frame.transparent)
        DrawBatch(batch, program);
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

void GlRenderer::DrawBatch(const RenderFrame::Batch& batch, const MeshProgram*& program) {
    const GpuMesh& gpu = BindBatch(batch);
    const Material& m = batch.material;
    // The highlight's power and normalisation (Blinn-Phong, a sharper highlight a brighter one), and
    // at its peak the share of the light a plain surface's highlight adds: below about 1 % it
    // changes no pixel by more than a step or two of 255, and the matte program leaves it out.
    const float shininess = std::exp2(10.0f * m.smoothness + 1.0f);
    const float highlight = (shininess + 8.0f) / 25.0f;
    const bool matte = 0.04f * m.smoothness * highlight < 0.01f;
    const MeshProgram& p = m.metallic > 0 ? (shadowedFrame_ ? shadowedMetal_ : metal_)
                           : matte        ? (shadowedFrame_ ? shadowedMatte_ : matte_)
                                          : (shadowedFrame_ ? shadowedMesh_ : mesh_);
    if (&p != program) {
        glUseProgram(p.id);
        program = &p;
    }
    const Color color = ToLinear(m.color);
    glUniform4fv(p.color, 1, glm::value_ptr(color));
    glUniform1f(p.metallic, m.metallic);
    glUniform1f(p.smoothness, m.smoothness);
    glUniform1f(p.shininess, shininess);
    glUniform1f(p.highlight, highlight);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
    CountDraw(batch.count, gpu.indexCount / 3);
    ++stats_.meshBatches;
}

} // namespace host
