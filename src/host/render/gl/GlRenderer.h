#pragma once
// The OpenGL back end of the renderer, a forward renderer: every visible mesh renderer lit by one directional
// light and ambient, a soft blob shadow under each loose body, coin values written on their faces, then the
// particles, then the interface (shapes and text) on top. A camera shake moves the 3D view only. Renderers
// that share a mesh and a material are one instanced draw, all blob shadows are one and all coin faces are
// one, so a frame's draw calls do not grow with the number of coins. A button held down under the pointer is
// drawn pressed: darker and a little smaller. Needs a current OpenGL 3.3 core context.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/render/TextAtlas.h"
#include "host/render/TextFit.h"

namespace host {

class Button;
class MeshRenderer;
class TextLabel;

class GlRenderer final : public Renderer {
public:
    // Compiles the programs; throws std::runtime_error with the compiler's log when one fails.
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(Runtime& runtime, Vector2 size) override;
    const FrameStats& lastFrameStats() const override { return lastStats_; }
    PixelImage ReadPixels(Vector2 size) override;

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

    // Renderers drawn with one instanced draw: `count` instances from `first` in the instance buffer.
    struct Batch {
        MeshRenderer* renderer; // the first of the batch: its mesh and material
        int first, count;
    };

    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void ForgetDeadMeshes();
    // Every draw call goes through these, so the frame statistics count them all.
    void CountDraw(int instances, long trianglesEach);
    void DrawScene(Runtime& runtime);
    // Appends the renderers' instance data to instanceData_, one batch per run of renderers with the
    // same mesh and material (the caller orders them so that each group it wants is one run).
    void AppendBatches(const std::vector<MeshRenderer*>& renderers, std::vector<Batch>& batches);
    void DrawBatches(const std::vector<Batch>& batches);
    // Leaves blending on and depth writes off, for the see-through meshes that follow.
    void DrawBlobShadows(Runtime& runtime, const std::vector<MeshRenderer*>& opaque,
                         const Matrix4& viewProjection);
    // The value labels on coin faces that turn toward the camera, upright on screen.
    void DrawCoinFaces(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition,
                       Vector3 cameraRight, Vector3 cameraUp, Vector3 cameraForward);
    // Every live particle in one draw, far to near, facing a camera at `cameraPosition` whose
    // right and up are given.
    void DrawParticles(Runtime& runtime, const Matrix4& viewProjection, Vector3 cameraPosition, Vector3 right,
                       Vector3 up);
    void DrawInterface(Runtime& runtime, Vector2 size);
    // The button whose image is drawn pressed this frame, or null.
    const Button* PressedButton(Runtime& runtime) const;
    // Draws laid-out text with `transform` taking layout units to clip space.
    void DrawText(const TextAtlas::Layout& layout, const Matrix4& transform);
    // Triangles of glyph-atlas vertices (the text program's layout) with `toClip`, in one draw.
    void DrawGlyphTriangles(const Matrix4& toClip, unsigned vao, unsigned vbo, const std::vector<float>& data,
                            int floatsPerVertex);
    void SyncAtlas();

    Program mesh_, blob_, shape_, text_, particle_;
    int meshViewProjection_ = -1;
    unsigned emptyVao_ = 0;
    unsigned instanceVbo_ = 0;
    unsigned blobVao_ = 0, blobVbo_ = 0;
    unsigned faceVao_ = 0, faceVbo_ = 0;
    unsigned textVao_ = 0, textVbo_ = 0;
    unsigned particleVao_ = 0, particleVbo_ = 0;
    unsigned atlasTexture_ = 0;
    std::uint64_t atlasRevision_ = 0;
    TextAtlas atlas_;
    TextFitter fitter_{atlas_};
    bool atlasErrorLogged_ = false;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<float> textVertices_;
    std::vector<float> particleVertices_;
    std::vector<float> instanceData_;
    std::vector<float> blobData_;
    std::vector<float> faceVertices_;
    std::vector<MeshRenderer*> opaque_, transparent_;
    FrameStats stats_, lastStats_;
};

} // namespace host
