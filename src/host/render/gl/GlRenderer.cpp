// The OpenGL renderer: its programs and buffers, mesh uploads, the frame, the read-back.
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

#include "host/render/gl/GlHelpers.h"
#include "host/render/gl/Shaders.h"

namespace host {

using namespace gl;

// Failures in the constructor, such as a shader that does not compile, come back as null with the
// reason in `error`; on success `error` is left as it was. A GL context must be current.
std::unique_ptr<GlRenderer> GlRenderer::Open(std::string& error) {
    try {
        return std::make_unique<GlRenderer>();
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

GlRenderer::GlRenderer() {
    // A uniform that the linked program doesn't use gets location -1, and GL ignores values set
    // there. That lets linkMesh look up one list of names for all its variants.
    auto at = [](unsigned program, const char* name) { return glGetUniformLocation(program, name); };
    backdrop_.id = Link(shaders::kBackdropVertex, shaders::kBackdropFragment, "backdrop");
    backdrop_.top = at(backdrop_.id, "uTop");
    backdrop_.bottom = at(backdrop_.id, "uBottom");
    backdrop_.vignette = at(backdrop_.id, "uVignette");
    backdrop_.aspect = at(backdrop_.id, "uAspect");
    backdrop_.shapes = at(backdrop_.id, "uShapes");
    // `defines` go after the version line.
    auto linkMesh = [&](MeshProgram& p, const char* source, const char* defines, const char* name) {
        std::string fragment = source;
        // GLSL wants the version directive first, so the defines go in right after the first
        // newline, ahead of the code that tests them.
        fragment.insert(fragment.find('\n') + 1, defines);
        p.id = Link(shaders::kMeshVertex, fragment.c_str(), name);
        p.viewProjection = at(p.id, "uViewProjection");
        p.color = at(p.id, "uColor");
        p.metallic = at(p.id, "uMetallic");
        p.smoothness = at(p.id, "uSmoothness");
        p.shininess = at(p.id, "uShininess");
        p.highlight = at(p.id, "uHighlight");
        p.toLight = at(p.id, "uToLight");
        p.lightColor = at(p.id, "uLightColor");
        p.ambient = at(p.id, "uAmbient");
        p.cameraPosition = at(p.id, "uCameraPosition");
        p.lightViewProjection = at(p.id, "uLightViewProjection");
        p.shadowNormalOffset = at(p.id, "uShadowNormalOffset");
        p.shadowMap = at(p.id, "uShadowMap");
        p.shadowTexel = at(p.id, "uShadowTexel");
        // The shadow map is always on texture unit 1.
        glUseProgram(p.id);
        // A sampler's unit is part of the program's own state, so setting it once here lasts;
        // glUniform acts on the program in use, hence the glUseProgram around it.
        glUniform1i(p.shadowMap, 1);
        glUseProgram(0);
    };
    linkMesh(mesh_, shaders::kMeshFragment, "", "mesh");
    linkMesh(matte_, shaders::kMeshFragment, "#define MATTE\n", "matte");
    linkMesh(metal_, shaders::kMetalFragment, "", "metal");
    // The shadowed variants are separate programs built from the same sources, so each has its own
    // uniform locations and needs its own uniform values.
    linkMesh(shadowedMesh_, shaders::kMeshFragment, "#define SHADOWED\n", "shadowed mesh");
    linkMesh(shadowedMatte_, shaders::kMeshFragment, "#define SHADOWED\n#define MATTE\n", "shadowed matte");
    linkMesh(shadowedMetal_, shaders::kMetalFragment, "#define SHADOWED\n", "shadowed metal");
    shadow_.id = Link(shaders::kShadowVertex, shaders::kShadowFragment, "shadow");
    shadow_.lightViewProjection = at(shadow_.id, "uLightViewProjection");
    shape_.id = Link(shaders::kShapeVertex, shaders::kShapeFragment, "shape");
    shape_.screen = at(shape_.id, "uScreen");
    shape_.rectMin = at(shape_.id, "uRectMin");
    shape_.rectSize = at(shape_.id, "uRectSize");
    shape_.color = at(shape_.id, "uColor");
    shape_.shape = at(shape_.id, "uShape");
    shape_.cornerRadius = at(shape_.id, "uCornerRadius");
    text_.id = Link(shaders::kTextVertex, shaders::kTextFragment, "text");
    text_.transform = at(text_.id, "uTransform");
    text_.atlas = at(text_.id, "uAtlas");
    particle_.id = Link(shaders::kParticleVertex, shaders::kParticleFragment, "particle");
    particle_.viewProjection = at(particle_.id, "uViewProjection");

    // Core GL draws nothing without a bound vertex array, even when the vertices have no
    // attributes, as with the backdrop's single triangle.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    MakeShadowMap();
    MakeScaledScene();
    // The components must add up to the vertex sizes in GlHelpers.h: 3 + 2 + 4 is kFaceFloats, 2 +
    // 2 + 4 is kTextFloats and 3 + 2 + 4 + 1 is kParticleFloats.
    faceVao_ = MakeFloatVertexArray(faceVbo_, {3, 2, 4});
    textVao_ = MakeFloatVertexArray(textVbo_, {2, 2, 4});
    particleVao_ = MakeFloatVertexArray(particleVbo_, {3, 2, 4, 1});

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // This filter needs a full mipmap chain, which SyncAtlas rebuilds after each upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL context must still be current here, since the names are freed through it. GL ignores the
// name 0 in these delete calls.
GlRenderer::~GlRenderer() {
    DeleteScaledScene();
    for (auto& [key, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
    }
    glDeleteTextures(1, &atlasTexture_);
    glDeleteBuffers(1, &faceVbo_);
    glDeleteVertexArrays(1, &faceVao_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &textVbo_);
    glDeleteVertexArrays(1, &textVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (unsigned program :
         {backdrop_.id, mesh_.id, matte_.id, metal_.id, shadowedMesh_.id, shadowedMatte_.id,
          shadowedMetal_.id, shadow_.id, shape_.id, text_.id, particle_.id, scaled_.program})
        glDeleteProgram(program);
}

// Returns the GPU copy of a mesh, filling it when the mesh is new or its revision has changed.
// Entries are keyed by address, so a hit also requires that the remembered mesh is still the same
// living object.
GlRenderer::GpuMesh& GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& gpu = meshes_[mesh.get()];
    // The same address may come back for a new mesh once the old one died.
    if (gpu.vao != 0 && gpu.mesh.lock() == mesh && gpu.revision == mesh->revision()) return gpu;
    // A changed mesh, or a new one at a dead one's address, keeps the entry's GL names and only
    // has its contents replaced.
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    // Held weakly: the entry doesn't keep the mesh alive, and ForgetDeadMeshes can tell when it
    // has died.
    gpu.mesh = mesh;
    gpu.revision = mesh->revision();
    std::vector<float> vertices;
    vertices.reserve(mesh->vertexCount() * kMeshFloats);
    for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
        const Vector3 p = mesh->positions[i];
        // Normals and colours may be shorter than the positions; vertices beyond their end point
        // up and are white.
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
        const Color c = ToLinear(i < mesh->colors.size() ? mesh->colors[i] : Colors::White);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z, c.w});
    }
    gpu.indexCount = static_cast<int>(mesh->indices.size());
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    // Ten floats make 40 bytes a vertex, with the normal at byte 12 and the colour at byte 24.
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
        // Locations 3 to 9, one for each matrix column: four of the model matrix and three of the
        // normal matrix. The divisor of 1 advances them once per instance instead of once per
        // vertex.
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

// Frees the GL objects of meshes that no longer exist. Without it their buffers would stay until
// the renderer is destroyed or a new mesh took the same address.
void GlRenderer::ForgetDeadMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            // erase returns the entry after the removed one, so only the other branch steps
            // forward.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::SyncAtlas(const RenderFrame& frame) {
    const RenderFrame::GlyphAtlas& atlas = frame.atlas;
    // The pointer is compared along with the revision because two atlases can have the same
    // revision number.
    if (!atlas.pixels || (atlas.pixels == atlasUploaded_ && atlas.revision == atlasRevision_)) return;
    atlasUploaded_ = atlas.pixels;
    atlasRevision_ = atlas.revision;
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows hold one byte per texel, and GL's default of 4-byte row alignment would skew an atlas
    // whose width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size, atlas.size, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// A batch of 5 instances with 12 triangles each adds 1 draw call, 5 instances and 60 triangles.
void GlRenderer::CountDraw(int instances, long trianglesEach) {
    ++stats_.drawCalls;
    stats_.instances += instances;
    stats_.triangles += trianglesEach * instances;
}

// Draws one whole frame: clear, atlas upload, scene, then interface. The interface comes after
// EndScaledScene, so a lowered scene scale does not blur it. Without a camera no scaled target is
// begun and only the interface is drawn over the clear colour.
void GlRenderer::Submit(const RenderFrame& frame) {
    stats_ = FrameStats{};
    const Vector2 size = frame.screenSize;
    // At a lowered scale the scene draws into a smaller target that is then stretched over the
    // screen; at full scale straight into the screen.
    const bool scaled = frame.hasCamera && BeginScaledScene(size);
    if (!scaled) {
        viewportSize_ = size;
        glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    }
    const Color clear = frame.clearColor;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    // glClear obeys the depth mask, so with writes left off by an earlier pass the old depth would
    // remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Before any drawing, so that text quads sample an atlas that already holds this frame's
    // glyphs.
    SyncAtlas(frame);
    if (frame.hasCamera) DrawScene(frame);
    if (scaled) EndScaledScene(size);
    DrawInterface(frame);
    ForgetDeadMeshes();
    // Published only once the frame is complete; stats_ itself is reset at the start of each
    // Submit.
    lastStats_ = stats_;
}

// Copies the lower left `size` pixels of the framebuffer bound for reading into an RGBA picture.
// Fractions of a pixel are cut off, and a size under one pixel either way gives an empty image.
PixelImage GlRenderer::ReadPixels(Vector2 size) {
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * height);
    // Rows are read without padding, to match the `row` bytes that the buffer and the copy below
    // count on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // Sized before the flip, which writes into it row by row: in a picture 3 rows high, row 0
    // comes from GL's row 2 and row 2 from GL's row 0.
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
