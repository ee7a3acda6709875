// Glyphs: coin values on their faces in the world, and laid-out interface text, from the atlas.
#include "host/render/gl/GlRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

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

namespace {

// The two triangles of a glyph's quad, corner by corner: its position, then its place in the atlas.
template <typename Corner> void EachCorner(const TextAtlas::Quad& q, Corner&& corner) {
    corner(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    corner(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
    corner(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    corner(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    corner(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    corner(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
}

} // namespace

void GlRenderer::DrawCoinFaces(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition,
                               Vector3 cameraRight, Vector3 cameraUp, Vector3 cameraForward) {
    if (!atlas_.ok()) return;
    // Labels outside the interface that sit on a drawn mesh: the value written on a coin's face.
    std::vector<std::pair<TextLabel*, MeshRenderer*>> faces;
    runtime.scene().ForEachComponent([&](Component& c) {
        auto* label = dynamic_cast<TextLabel*>(&c);
        if (!label || !label->isActiveAndEnabled() || label->rectTransform()) return;
        Transform* parent = label->transform().parent();
        if (!parent) return;
        auto* body = parent->gameObject().GetComponent<MeshRenderer>();
        if (!body || !body->isVisible()) return;
        // Only the side that faces the camera is readable.
        const Vector3 up = label->transform().up();
        if (glm::dot(up, cameraPosition - label->transform().position()) <= 0) return;
        faces.emplace_back(label, body);
    });
    if (faces.empty()) return;
    // Every face's glyphs go into one buffer in world space, each face's light edge just before
    // its own text, so the whole lot is one draw that blends exactly as face-by-face drawing would.
    faceVertices_.clear();
    auto appendQuads = [&](const TextAtlas::Layout& layout, const Matrix4& toWorld, const Color* shade) {
        for (const TextAtlas::Quad& q : layout.quads) {
            const Color c = shade ? Color(Vector3(*shade), shade->w * q.color.w) : q.color;
            auto vertex = [&](float x, float y, float u, float v) {
                const glm::vec4 w = toWorld * glm::vec4(x, y, 0, 1);
                faceVertices_.insert(faceVertices_.end(), {w.x, w.y, w.z, u, v, c.x, c.y, c.z, c.w});
            };
            EachCorner(q, vertex);
        }
    };
    // The print is written in the label's own (dark) ink, with a faint light edge below and to the
    // right as if pressed into the metal.
    int drawnFaces = 0;
    for (auto [label, body] : faces) {
        const Bounds& local = body->mesh->bounds;
        const float radius = std::max(local.extents.x, local.extents.z);
        if (radius <= 0) continue;
        std::vector<TextRun> runs = label->Runs();
        if (runs.empty()) continue;
        const float height = radius * 0.95f;
        TextAtlas::Layout layout = atlas_.LayOut(runs, height, 0.5f);
        if (layout.quads.empty()) continue;
        // Wide values ("50¢") shrink to stay inside the rim.
        const float fit = std::min(1.0f, radius * 1.4f / std::max(layout.size.x, 1e-6f));
        // Upright toward the camera whichever way the coin has turned: the text's up is the
        // camera's up laid into the face, its right the camera's right laid into it.
        const Vector3 normal = glm::normalize(label->transform().up());
        Vector3 textUp = cameraUp - normal * glm::dot(cameraUp, normal);
        if (glm::length(textUp) < 1e-3f) textUp = cameraForward - normal * glm::dot(cameraForward, normal);
        textUp = glm::normalize(textUp);
        Vector3 textRight = glm::cross(textUp, normal);
        if (glm::dot(textRight, cameraRight) < 0) textRight = -textRight;
        const float scale = label->transform().lossyScale().x * fit;
        Matrix4 toWorld(1);
        toWorld[0] = glm::vec4(textRight * scale, 0);
        toWorld[1] = glm::vec4(textUp * scale, 0);
        toWorld[2] = glm::vec4(normal, 0);
        const Vector3 centre = label->transform().position() + normal * 0.002f;
        toWorld[3] = glm::vec4(
            centre - textRight * (layout.size.x * 0.5f * scale) + textUp * (layout.size.y * 0.5f * scale), 1);
        const Color edge(1, 1, 1, 0.35f);
        appendQuads(layout, glm::translate(toWorld, Vector3(height * 0.03f, -height * 0.03f, 0)), &edge);
        appendQuads(layout, toWorld, nullptr);
        ++drawnFaces;
    }
    if (faceVertices_.empty()) return;
    SyncAtlas();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -8);
    DrawGlyphTriangles(viewProjection, faceVao_, faceVbo_, faceVertices_, kFaceFloats);
    stats_.coinFaces = drawnFaces;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawText(const TextAtlas::Layout& layout, const Matrix4& transform) {
    SyncAtlas();
    textVertices_.clear();
    textVertices_.reserve(layout.quads.size() * 6 * kTextFloats);
    for (const TextAtlas::Quad& q : layout.quads) {
        const Color c = q.color;
        auto vertex = [&](float x, float y, float u, float v) {
            textVertices_.insert(textVertices_.end(), {x, y, u, v, c.x, c.y, c.z, c.w});
        };
        EachCorner(q, vertex);
    }
    DrawGlyphTriangles(transform, textVao_, textVbo_, textVertices_, kTextFloats);
}

void GlRenderer::DrawGlyphTriangles(const Matrix4& toClip, unsigned vao, unsigned vbo,
                                    const std::vector<float>& data, int floatsPerVertex) {
    glUseProgram(text_.id);
    SetMatrix(text_.transform, toClip);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(text_.atlas, 0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    const int vertices = static_cast<int>(data.size()) / floatsPerVertex;
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    CountDraw(1, vertices / 3);
    glBindVertexArray(0);
}

} // namespace host
