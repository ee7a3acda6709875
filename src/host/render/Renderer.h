#pragma once
// The window build's forward renderer: every visible mesh renderer lit by one directional light
// and ambient, a soft blob shadow under each loose body, coin values written on their faces, then
// the particles, then the interface (shapes and text) on top. A camera shake moves the 3D view only.
// Needs a current OpenGL 3.3 core context.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/render/Mesh.h"
#include "host/render/TextAtlas.h"
#include "host/scene/Transform.h"

namespace host {

class Runtime;
class TextLabel;

class Renderer {
public:
    // Compiles the programs; throws std::runtime_error with the compiler's log when one fails.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame of the runtime's scene into the current framebuffer of `size` pixels.
    void Draw(Runtime& runtime, Vector2 size);

    // Background behind everything.
    Color clearColor{0.16f, 0.18f, 0.24f, 1};
    // Towards the light, in world space.
    Vector3 toLight = glm::normalize(Vector3(-0.35f, 1.0f, -0.45f));
    Vector3 lightColor{0.78f, 0.76f, 0.72f};
    Vector3 ambient{0.42f, 0.44f, 0.48f};

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> mesh;
        unsigned vao = 0, vbo = 0, ebo = 0;
        std::uint64_t revision = 0;
        int indexCount = 0;
    };
    struct Program {
        unsigned id = 0;
        int Uniform(const char* name) const;
    };

    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void ForgetDeadMeshes();
    void DrawScene(Runtime& runtime);
    void DrawCoinFaces(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition);
    // Every live particle in one draw, far to near, facing a camera at `cameraPosition` whose
    // right and up are given.
    void DrawParticles(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition, Vector3 right,
                       Vector3 up);
    void DrawInterface(Runtime& runtime, Vector2 size);
    // Draws laid-out text with `transform` taking layout units to clip space.
    void DrawText(const TextAtlas::Layout& layout, const Matrix4& transform);
    void SyncAtlas();

    Program mesh_, blob_, shape_, text_, particle_;
    unsigned emptyVao_ = 0;
    unsigned textVao_ = 0, textVbo_ = 0;
    unsigned particleVao_ = 0, particleVbo_ = 0;
    unsigned atlasTexture_ = 0;
    std::uint64_t atlasRevision_ = 0;
    TextAtlas atlas_;
    bool atlasErrorLogged_ = false;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<float> textVertices_;
    std::vector<float> particleVertices_;
};

} // namespace host
