// The mesh pass: visible mesh renderers, those sharing a mesh and a material as one instanced draw.
#include "host/render/gl/GlRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "host/render/gl/GlApi.h"
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Log.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/TextFit.h"
#include "host/render/gl/GlHelpers.h"
#include "host/render/gl/Shaders.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace host {

using namespace gl;

void GlRenderer::DrawScene(Runtime& runtime) {
    Camera* camera = Camera::main();
    if (!camera) return;
    // A shake on the camera's object shows the world as seen from the camera moved by the shake's
    // offset; the camera itself, its screen rays and the interface stay put.
    Matrix4 view = camera->worldToCameraMatrix();
    Vector3 cameraPosition = camera->transform().position();
    const auto* shake = camera->gameObject().GetComponent<ImpulseListener>();
    if (shake && shake->isActiveAndEnabled()) {
        view = glm::translate(view, -shake->offset());
        cameraPosition += shake->offset();
    }
    const Matrix4 projection = camera->projectionMatrix();
    const Matrix4 viewProjection = projection * view;
    viewProjection_ = viewProjection;
    // A length of 1 at clip w = 1 spans this many pixels of the viewport's height.
    pixelsPerClipUnit_ = 0.5f * viewportSize_.y * projection[1][1];

    opaque_.clear();
    transparent_.clear();
    runtime.scene().ForEachComponent([&](Component& c) {
        auto* r = dynamic_cast<MeshRenderer*>(&c);
        if (!r || !r->isVisible() || r->mesh->indices.empty()) return;
        Drawn d{r, r->transform().localToWorldMatrix(), nullptr};
        d.mesh = &MeshAtDetail(*r, d.model);
        (r->sharedMaterial->color.w < 0.999f ? transparent_ : opaque_).push_back(d);
    });
    stats_.meshRenderers = static_cast<int>(opaque_.size() + transparent_.size());
    // Opaque renderers of one drawn mesh and material (that all cast shadows or none) are drawn together,
    // groups in the order in which they first appear (with depth testing the order of opaque draws does not
    // change the picture).
    {
        std::map<std::tuple<const Mesh*, const Material*, bool>, int> groups;
        std::vector<std::pair<int, Drawn>> keyed;
        keyed.reserve(opaque_.size());
        for (const Drawn& d : opaque_) {
            const auto key =
                std::make_tuple(d.mesh->get(), d.renderer->sharedMaterial.get(), d.renderer->castShadows);
            keyed.emplace_back(groups.try_emplace(key, static_cast<int>(groups.size())).first->second, d);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            opaque_[i] = keyed[i].second;
    }
    // Far to near, so that see-through things blend over what lies behind them; neighbours in that
    // order with one mesh and material share a draw (instances are drawn in order).
    auto distance = [&](const Drawn& d) {
        return glm::distance(Vector3(d.model * glm::vec4(d.renderer->mesh->bounds.center, 1)),
                             cameraPosition);
    };
    std::sort(transparent_.begin(), transparent_.end(),
              [&](const Drawn& x, const Drawn& y) { return distance(x) > distance(y); });
    instanceData_.clear();
    std::vector<Batch> opaqueBatches, transparentBatches;
    AppendBatches(opaque_, opaqueBatches);
    AppendBatches(transparent_, transparentBatches);
    if (!instanceData_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                     instanceData_.data(), GL_STREAM_DRAW);
    }
    const bool shadowed =
        shadows_ && shadowMapComplete_ && !opaqueBatches.empty() && FitShadowMap(viewProjection);
    if (shadowed) DrawShadowMap(opaqueBatches);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The camera's view mirrors, so front faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    shadowedFrame_ = shadowed;
    for (const MeshProgram* p : {&mesh_, &metal_, &shadowedMesh_, &shadowedMetal_}) {
        glUseProgram(p->id);
        SetMatrix(p->viewProjection, viewProjection);
        glUniform3fv(p->toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(p->ambient, 1, glm::value_ptr(ambient));
        glUniform3fv(p->cameraPosition, 1, glm::value_ptr(cameraPosition));
        if (shadowed) {
            SetMatrix(p->lightViewProjection, lightViewProjection_);
            glUniform1f(p->shadowTexel, 1.0f / static_cast<float>(kShadowMapSize));
            glUniform1f(p->shadowNormalOffset, 1.5f * shadowTexelWorld_);
        }
    }
    // The sampler reads unit 1 whether or not the map is used this frame, so a depth texture with
    // comparison is always bound there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaqueBatches);

    // See-through meshes blend over what is drawn, and hide nothing behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(transparentBatches);
    glDisable(GL_CULL_FACE);

    DrawCoinFaces(runtime, viewProjection, cameraPosition, camera->transform().right(),
                  camera->transform().up(), camera->transform().forward());
    DrawParticles(runtime, viewProjection, cameraPosition, camera->transform().right(),
                  camera->transform().up());
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

const std::shared_ptr<Mesh>& GlRenderer::MeshAtDetail(const MeshRenderer& r, const Matrix4& model) const {
    if (r.coarser.empty()) return r.mesh;
    const Bounds& local = r.mesh->bounds;
    const glm::vec4 centre = viewProjection_ * (model * glm::vec4(local.center, 1));
    if (centre.w <= 1e-4f) return r.mesh;
    const float scale = std::max(
        {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    const float widest = std::max({local.extents.x, local.extents.y, local.extents.z});
    const float pixelsAcross = 2 * widest * scale * pixelsPerClipUnit_ / centre.w;
    const std::shared_ptr<Mesh>* chosen = &r.mesh;
    for (const MeshRenderer::CoarserMesh& c : r.coarser)
        if (c.mesh && !c.mesh->indices.empty() && pixelsAcross < c.belowPixels) chosen = &c.mesh;
    return *chosen;
}

void GlRenderer::AppendBatches(const std::vector<Drawn>& drawn, std::vector<Batch>& batches) {
    const std::size_t firstBatch = batches.size();
    for (const Drawn& d : drawn) {
        const int index = static_cast<int>(instanceData_.size() / kInstanceFloats);
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(d.model));
        const float* m = glm::value_ptr(d.model);
        const float* n = glm::value_ptr(normalMatrix);
        instanceData_.insert(instanceData_.end(), m, m + 16);
        instanceData_.insert(instanceData_.end(), n, n + 9);
        const Material* material = d.renderer->sharedMaterial.get();
        const bool casts = d.renderer->castShadows;
        if (batches.size() > firstBatch) {
            Batch& last = batches.back();
            if (last.mesh->get() == d.mesh->get() && last.material == material &&
                last.castsShadows == casts) {
                ++last.count;
                continue;
            }
        }
        batches.push_back({d.mesh, material, casts, index, 1});
    }
}

GlRenderer::GpuMesh& GlRenderer::BindBatch(const Batch& batch) {
    const GLsizei stride = kInstanceFloats * sizeof(float);
    GpuMesh& gpu = Upload(*batch.mesh);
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

void GlRenderer::DrawBatches(const std::vector<Batch>& batches) {
    const MeshProgram* program = nullptr;
    for (const Batch& batch : batches) {
        const GpuMesh& gpu = BindBatch(batch);
        const Material& m = *batch.material;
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
