#include "host/render/gl/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>

#include <epoxy/gl.h>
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
#include "host/render/gl/Shaders.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace host {
namespace {

unsigned Compile(GLenum stage, const char* source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name + ": " + log);
    }
    return shader;
}

unsigned Link(const char* vertex, const char* fragment, const char* name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("program ") + name + ": " + log);
    }
    return program;
}

void SetMatrix(int location, const Matrix4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

// Interleaved mesh vertex: position, normal, colour.
constexpr int kMeshFloats = 10;
// Per-instance mesh data: model matrix, then normal matrix (both column by column).
constexpr int kInstanceFloats = 16 + 9;
// Interleaved text vertex: position, uv, colour.
constexpr int kTextFloats = 8;
// Coin-face text vertex: world position, uv, colour.
constexpr int kFaceFloats = 9;
// Blob shadow instance: centre, radius, strength.
constexpr int kBlobFloats = 5;
// Mesh instance attributes: the model matrix's columns at 3..6, the normal matrix's at 7..9.
constexpr int kModelLocation = 3;
constexpr int kNormalLocation = 7;
// Particle vertex: world position, corner (-1..1 across the quad), colour, look.
constexpr int kParticleFloats = 10;
// Confetti cards are half as tall as they are wide.
constexpr float kConfettiAspect = 0.5f;

// Only small loose things get a blob: coins and shards, not the table.
constexpr float kBlobMaxRadius = 1.5f;

// A byte offset into the bound buffer, in the pointer type that GL's attribute calls take for it.
const void* BufferOffset(std::size_t bytes) {
    return std::bit_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// A vertex array over a new buffer of tightly packed float attributes, one attribute per entry of
// `components` at locations 0, 1, …; with `perInstance` each attribute advances once an instance.
unsigned MakeFloatVertexArray(unsigned& buffer, std::initializer_list<int> components,
                              bool perInstance = false) {
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLsizei stride = 0;
    for (int c : components)
        stride += c * static_cast<GLsizei>(sizeof(float));
    GLuint location = 0;
    std::size_t offset = 0;
    for (int c : components) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, c, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
        if (perInstance) glVertexAttribDivisor(location, 1);
        offset += static_cast<std::size_t>(c) * sizeof(float);
        ++location;
    }
    glBindVertexArray(0);
    return vao;
}

} // namespace

int GlRenderer::Program::Uniform(const char* name) const {
    return glGetUniformLocation(id, name);
}

GlRenderer::GlRenderer()
    : atlas_(TextAtlas::InterfaceFontPath()) {
    mesh_.id = Link(shaders::kMeshVertex, shaders::kMeshFragment, "mesh");
    blob_.id = Link(shaders::kBlobVertex, shaders::kBlobFragment, "blob");
    shape_.id = Link(shaders::kShapeVertex, shaders::kShapeFragment, "shape");
    text_.id = Link(shaders::kTextVertex, shaders::kTextFragment, "text");
    particle_.id = Link(shaders::kParticleVertex, shaders::kParticleFragment, "particle");
    meshViewProjection_ = mesh_.Uniform("uViewProjection");

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    blobVao_ = MakeFloatVertexArray(blobVbo_, {3, 1, 1}, true);
    faceVao_ = MakeFloatVertexArray(faceVbo_, {3, 2, 4});
    textVao_ = MakeFloatVertexArray(textVbo_, {2, 2, 4});
    particleVao_ = MakeFloatVertexArray(particleVbo_, {3, 2, 4, 1});

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlRenderer::~GlRenderer() {
    for (auto& [key, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
    }
    glDeleteTextures(1, &atlasTexture_);
    glDeleteBuffers(1, &faceVbo_);
    glDeleteVertexArrays(1, &faceVao_);
    glDeleteBuffers(1, &blobVbo_);
    glDeleteVertexArrays(1, &blobVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &textVbo_);
    glDeleteVertexArrays(1, &textVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (Program* p : {&mesh_, &blob_, &shape_, &text_, &particle_})
        glDeleteProgram(p->id);
}

GlRenderer::GpuMesh& GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gpu = meshes_[mesh.get()];
    // The same address may come back for a new mesh once the old one died.
    if (gpu.vao != 0 && gpu.mesh.lock() == mesh && gpu.revision == mesh->revision()) return gpu;
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    gpu.mesh = mesh;
    gpu.revision = mesh->revision();
    std::vector<float> vertices;
    vertices.reserve(mesh->vertexCount() * kMeshFloats);
    for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
        const Vector3 p = mesh->positions[i];
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Colors::White;
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z, c.w});
    }
    gpu.indexCount = static_cast<int>(mesh->indices.size());
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kMeshFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(6 * sizeof(float)));
    // The instance attributes come from the shared instance buffer; each draw points them at its
    // batch.
    for (GLuint a = kModelLocation; a < kNormalLocation + 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

void GlRenderer::ForgetDeadMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::SyncAtlas() {
    if (atlas_.revision() == atlasRevision_) return;
    atlasRevision_ = atlas_.revision();
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, TextAtlas::kSize, TextAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
}

void GlRenderer::CountDraw(int instances, long trianglesEach) {
    ++stats_.drawCalls;
    stats_.instances += instances;
    stats_.triangles += trianglesEach * instances;
}

void GlRenderer::Draw(Runtime& runtime, Vector2 size) {
    stats_ = FrameStats{};
    if (!atlas_.ok() && !atlasErrorLogged_) {
        Log("No text will be drawn: " + atlas_.error());
        atlasErrorLogged_ = true;
    }
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(runtime);
    DrawInterface(runtime, size);
    ForgetDeadMeshes();
    lastStats_ = stats_;
}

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
    const Matrix4 viewProjection = camera->projectionMatrix() * view;

    opaque_.clear();
    transparent_.clear();
    runtime.scene().ForEachComponent([&](Component& c) {
        auto* r = dynamic_cast<MeshRenderer*>(&c);
        if (!r || !r->isVisible() || r->mesh->indices.empty()) return;
        (r->sharedMaterial->color.w < 0.999f ? transparent_ : opaque_).push_back(r);
    });
    stats_.meshRenderers = static_cast<int>(opaque_.size() + transparent_.size());
    // Opaque renderers of one mesh and material are drawn together, groups in the order in which
    // they first appear (with depth testing the order of opaque draws does not change the picture).
    {
        std::map<std::pair<const Mesh*, const Material*>, int> groups;
        std::vector<std::pair<int, MeshRenderer*>> keyed;
        keyed.reserve(opaque_.size());
        for (MeshRenderer* r : opaque_) {
            const auto key = std::make_pair(r->mesh.get(), r->sharedMaterial.get());
            keyed.emplace_back(groups.try_emplace(key, static_cast<int>(groups.size())).first->second, r);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            opaque_[i] = keyed[i].second;
    }
    // Far to near, so that see-through things blend over what lies behind them; neighbours in that
    // order with one mesh and material share a draw (instances are drawn in order).
    std::sort(transparent_.begin(), transparent_.end(), [&](MeshRenderer* a, MeshRenderer* b) {
        return glm::distance(a->worldBounds().center, cameraPosition) >
               glm::distance(b->worldBounds().center, cameraPosition);
    });
    instanceData_.clear();
    std::vector<Batch> opaqueBatches, transparentBatches;
    AppendBatches(opaque_, opaqueBatches);
    AppendBatches(transparent_, transparentBatches);
    if (!instanceData_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                     instanceData_.data(), GL_STREAM_DRAW);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The camera's view mirrors, so front faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    glUseProgram(mesh_.id);
    SetMatrix(meshViewProjection_, viewProjection);
    glUniform3fv(mesh_.Uniform("uToLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(mesh_.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(mesh_.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(mesh_.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    DrawBatches(opaqueBatches);

    DrawBlobShadows(runtime, opaque_, viewProjection);

    if (!transparentBatches.empty()) {
        glEnable(GL_CULL_FACE);
        glUseProgram(mesh_.id);
        DrawBatches(transparentBatches);
        glDisable(GL_CULL_FACE);
    }

    DrawCoinFaces(runtime, viewProjection, cameraPosition);
    DrawParticles(runtime, viewProjection, cameraPosition, camera->transform().right(),
                  camera->transform().up());
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::AppendBatches(const std::vector<MeshRenderer*>& renderers, std::vector<Batch>& batches) {
    const std::size_t firstBatch = batches.size();
    for (MeshRenderer* r : renderers) {
        const int index = static_cast<int>(instanceData_.size() / kInstanceFloats);
        const Matrix4 model = r->transform().localToWorldMatrix();
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        const float* m = glm::value_ptr(model);
        const float* n = glm::value_ptr(normalMatrix);
        instanceData_.insert(instanceData_.end(), m, m + 16);
        instanceData_.insert(instanceData_.end(), n, n + 9);
        if (batches.size() > firstBatch) {
            Batch& last = batches.back();
            if (last.renderer->mesh == r->mesh && last.renderer->sharedMaterial == r->sharedMaterial) {
                ++last.count;
                continue;
            }
        }
        batches.push_back({r, index, 1});
    }
}

void GlRenderer::DrawBatches(const std::vector<Batch>& batches) {
    const int uColor = mesh_.Uniform("uColor"), uMetallic = mesh_.Uniform("uMetallic");
    const int uSmoothness = mesh_.Uniform("uSmoothness");
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (const Batch& batch : batches) {
        GpuMesh& gpu = Upload(batch.renderer->mesh);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = static_cast<std::size_t>(batch.first) * stride;
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(kModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  BufferOffset(base + c * 4 * sizeof(float)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(kNormalLocation + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  BufferOffset(base + (16 + c * 3) * sizeof(float)));
        const Material& m = *batch.renderer->sharedMaterial;
        glUniform4fv(uColor, 1, glm::value_ptr(m.color));
        glUniform1f(uMetallic, m.metallic);
        glUniform1f(uSmoothness, m.smoothness);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        CountDraw(batch.count, gpu.indexCount / 3);
        ++stats_.meshBatches;
    }
}

void GlRenderer::DrawBlobShadows(Runtime& runtime, const std::vector<MeshRenderer*>& opaque,
                                 const Matrix4& viewProjection) {
    // A soft dark disc on whatever lies below each loose body, fading with height.
    blobData_.clear();
    for (MeshRenderer* r : opaque) {
        if (!r->castShadows) continue;
        const Rigidbody* body = r->gameObject().GetComponent<Rigidbody>();
        if (!body || body->isKinematic()) continue;
        const Bounds b = r->worldBounds();
        const float radius = std::max(b.extents.x, b.extents.z);
        // Shards shrinking away leave no dark dots behind.
        if (radius > kBlobMaxRadius || radius < 0.08f) continue;
        // Down from just inside the body's bottom (a start below it would begin inside the floor,
        // where no ray hits); the body's own collider and triggers are stepped through.
        RaycastHit hit;
        Vector3 from(b.center.x, b.min().y + 0.02f, b.center.z);
        bool found = false;
        for (int tries = 0; tries < 3; ++tries) {
            if (!runtime.physics().Raycast(from, Vector3(0, -1, 0), 30.0f, LayerMask::All(), hit)) break;
            if (hit.rigidbody() != body && !(hit.collider && hit.collider->isTrigger())) {
                found = true;
                break;
            }
            from.y = hit.point.y - 0.01f;
        }
        if (!found) continue;
        from.y = b.min().y;
        const float height = std::max(0.0f, from.y - hit.point.y);
        const float strength = 0.55f * std::clamp(1.0f - height / 5.0f, 0.0f, 1.0f);
        if (strength <= 0) continue;
        // Pushed away from the light the higher the body floats.
        const Vector2 away = -Vector2(toLight.x, toLight.z) / std::max(toLight.y, 0.2f) * (height + 0.1f);
        blobData_.insert(blobData_.end(), {b.center.x + away.x, hit.point.y + 0.002f, b.center.z + away.y,
                                           radius * (1.6f + height * 0.3f), strength});
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (blobData_.empty()) return;
    // Dark discs blended over each other give the same picture in any order: one draw for all.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    glUseProgram(blob_.id);
    SetMatrix(blob_.Uniform("uViewProjection"), viewProjection);
    glBindVertexArray(blobVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobData_.size() * sizeof(float)), blobData_.data(),
                 GL_STREAM_DRAW);
    const int count = static_cast<int>(blobData_.size() / kBlobFloats);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    CountDraw(count, 2);
    stats_.blobShadows = count;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawCoinFaces(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition) {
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
    // Every face's glyphs go into one buffer in world space, each face's dark copy just before its
    // own text, so the whole lot is one draw that blends exactly as face-by-face drawing would.
    faceVertices_.clear();
    auto appendQuads = [&](const TextAtlas::Layout& layout, const Matrix4& toWorld, const Color* shade) {
        for (const TextAtlas::Quad& q : layout.quads) {
            const Color c = shade ? Color(Vector3(*shade), shade->w * q.color.w) : q.color;
            auto vertex = [&](float x, float y, float u, float v) {
                const glm::vec4 w = toWorld * glm::vec4(x, y, 0, 1);
                faceVertices_.insert(faceVertices_.end(), {w.x, w.y, w.z, u, v, c.x, c.y, c.z, c.w});
            };
            vertex(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
            vertex(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
            vertex(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
            vertex(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
            vertex(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
            vertex(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
        }
    };
    // A dark, slightly offset copy first: the value reads on copper, silver and gold alike.
    const Color shade(0.12f, 0.08f, 0.04f, 0.85f);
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
        const float fit = std::min(1.0f, radius * 1.5f / std::max(layout.size.x, 1e-6f));
        // Layout x runs along the coin's x, layout y along its z (away from the camera, the
        // screen's up), centred on the face and lifted just off it.
        Matrix4 place(1);
        place[0] = glm::vec4(fit, 0, 0, 0);
        place[1] = glm::vec4(0, 0, fit, 0);
        place[2] = glm::vec4(0, 1, 0, 0);
        place[3] = glm::vec4(-layout.size.x * 0.5f * fit, 0.002f, layout.size.y * 0.5f * fit, 1);
        const Matrix4 toWorld = label->transform().localToWorldMatrix() * place;
        appendQuads(layout, glm::translate(toWorld, Vector3(height * 0.05f, -height * 0.05f, 0)), &shade);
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

void GlRenderer::DrawParticles(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition,
                               Vector3 right, Vector3 up) {
    struct Drawn {
        const ParticleSystem* system;
        const ParticleSystem::Particle* particle;
        float distance;
    };
    std::vector<Drawn> drawn;
    runtime.scene().ForEachComponent([&](Component& c) {
        auto* system = dynamic_cast<ParticleSystem*>(&c);
        if (!system || !system->isActiveAndEnabled()) return;
        for (const ParticleSystem::Particle& p : system->particles())
            drawn.push_back({system, &p, glm::distance(p.position, cameraPosition)});
    });
    if (drawn.empty()) return;
    // Far to near: without depth writes, nearer particles must blend over farther ones.
    std::sort(drawn.begin(), drawn.end(),
              [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });

    particleVertices_.clear();
    particleVertices_.reserve(drawn.size() * 6 * kParticleFloats);
    for (const Drawn& d : drawn) {
        const ParticleSystem::Particle& p = *d.particle;
        const float size = d.system->DrawSize(p);
        const Color c = d.system->DrawColor(p);
        if (size <= 0 || c.w <= 0.001f) continue;
        const bool confetti = d.system->look == ParticleSystem::Look::Confetti;
        const float look = confetti ? 1.0f : 0.0f;
        // Half extents along the quad's own axes, turned by the particle's angle in the view plane.
        const float halfWidth = size * 0.5f, halfHeight = size * 0.5f * (confetti ? kConfettiAspect : 1.0f);
        const float a = glm::radians(p.angle);
        const Vector3 axisX = (right * std::cos(a) + up * std::sin(a)) * halfWidth;
        const Vector3 axisY = (up * std::cos(a) - right * std::sin(a)) * halfHeight;
        auto vertex = [&](float cx, float cy) {
            const Vector3 w = p.position + axisX * cx + axisY * cy;
            particleVertices_.insert(particleVertices_.end(),
                                     {w.x, w.y, w.z, cx, cy, c.x, c.y, c.z, c.w, look});
        };
        vertex(-1, -1);
        vertex(1, -1);
        vertex(1, 1);
        vertex(-1, -1);
        vertex(1, 1);
        vertex(-1, 1);
    }
    if (particleVertices_.empty()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particle_.id);
    SetMatrix(particle_.Uniform("uViewProjection"), viewProjection);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    const int vertices = static_cast<int>(particleVertices_.size() / kParticleFloats);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    CountDraw(1, vertices / 3);
    glBindVertexArray(0);
}

void GlRenderer::DrawInterface(Runtime& runtime, Vector2 size) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4 pixels = glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f);
    const Button* pressed = PressedButton(runtime);
    for (Graphic* g : GraphicsInDrawOrder(runtime.scene())) {
        if (auto* image = dynamic_cast<Image*>(g)) {
            Color color = image->DrawColor();
            ScreenRect rect = image->FilledRect();
            if (color.w <= 0.001f || rect.size.x <= 0 || rect.size.y <= 0) continue;
            float cornerScale = 1;
            if (pressed && image->gameObject().GetComponent<Button>() == pressed) {
                color = Color(Vector3(color) * kPressedShade, color.w);
                const RectTransform* rt = image->rectTransform();
                const Vector2 centre = rt ? rt->GetDrawnRect().center() : rect.center();
                rect.min = centre + (rect.min - centre) * kPressedScale;
                rect.size *= kPressedScale;
                cornerScale = kPressedScale;
            }
            glUseProgram(shape_.id);
            glUniform2f(shape_.Uniform("uScreen"), size.x, size.y);
            glUniform2f(shape_.Uniform("uRectMin"), rect.min.x, rect.min.y);
            glUniform2f(shape_.Uniform("uRectSize"), rect.size.x, rect.size.y);
            glUniform4fv(shape_.Uniform("uColor"), 1, glm::value_ptr(color));
            const int shape = image->shape == Image::Shape::Circle             ? 2
                              : image->shape == Image::Shape::RoundedRectangle ? 1
                                                                               : 0;
            glUniform1i(shape_.Uniform("uShape"), shape);
            const RectTransform* rt = image->rectTransform();
            const float corner = 28.0f * (rt ? rt->scaleFactor() : 1.0f) * cornerScale;
            glUniform1f(shape_.Uniform("uCornerRadius"), corner);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            CountDraw(1, 2);
        } else if (auto* label = dynamic_cast<TextLabel*>(g)) {
            const RectTransform* rt = label->rectTransform();
            if (!rt || !atlas_.ok()) continue;
            std::vector<TextRun> runs = label->Runs();
            runs.erase(std::remove_if(runs.begin(), runs.end(),
                                      [](const TextRun& r) { return r.color.w <= 0.001f; }),
                       runs.end());
            if (runs.empty()) continue;
            const ScreenRect drawn = rt->GetDrawnRect();
            const float align = label->alignment == TextLabel::Align::Left    ? 0.0f
                                : label->alignment == TextLabel::Align::Right ? 1.0f
                                                                              : 0.5f;
            const FittedText fitted = FitLabel(fitter_, *label, runs);
            TextAtlas::Layout layout = atlas_.LayOut(fitted.runs, fitted.height, align);
            if (layout.quads.empty()) continue;
            const float x = std::round(drawn.min.x + (drawn.size.x - layout.size.x) * align);
            const float y = std::round(drawn.center().y + layout.size.y * 0.5f);
            DrawText(layout, glm::translate(pixels, Vector3(x, y, 0)));
        }
    }
    glDisable(GL_BLEND);
}

const Button* GlRenderer::PressedButton(Runtime& runtime) const {
    // Pressed while the pointer that pressed it is still down on it; sliding off lets it go.
    const Input& input = runtime.input();
    if (!input.pointerHeld()) return nullptr;
    const EventSystem* events = EventSystem::current(runtime);
    const Button* button = events ? events->pressedButton() : nullptr;
    if (!button || !button->IsInteractable()) return nullptr;
    return EventSystem::ButtonAt(runtime.scene(), input.pointerPosition()) == button ? button : nullptr;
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
        vertex(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
        vertex(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
        vertex(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
        vertex(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
        vertex(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
        vertex(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
    }
    DrawGlyphTriangles(transform, textVao_, textVbo_, textVertices_, kTextFloats);
}

void GlRenderer::DrawGlyphTriangles(const Matrix4& toClip, unsigned vao, unsigned vbo,
                                    const std::vector<float>& data, int floatsPerVertex) {
    glUseProgram(text_.id);
    SetMatrix(text_.Uniform("uTransform"), toClip);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(text_.Uniform("uAtlas"), 0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    const int vertices = static_cast<int>(data.size()) / floatsPerVertex;
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    CountDraw(1, vertices / 3);
    glBindVertexArray(0);
}

PixelImage GlRenderer::ReadPixels(Vector2 size) {
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL's rows run from the bottom up; pictures are stored from the top down.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgba[row * y], &bottomUp[row * (height - 1 - y)], row);
    // The window's alpha is meaningless in a picture: make it opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

} // namespace host
