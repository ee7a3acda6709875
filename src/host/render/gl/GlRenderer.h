#pragma once
// The OpenGL back end of the renderer, a forward renderer: every visible mesh renderer lit by one directional
// light (with a shadow map of the shadow-casting renderers) and ambient, in linear light, coin values written
// on their faces, then the particles, then the interface (shapes and text) on top. A camera shake moves the
// 3D view only. Renderers that share a mesh and a material are one instanced draw, in the shadow map as on
// screen, and all coin faces are one, so a frame's draw calls do not grow with the number of coins. A button
// held down under the pointer is drawn pressed: darker and a little smaller. Needs a current OpenGL 3.3 core
// context.
#include <cstdint>
#include <memory>
#include <string>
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
    // A renderer for the current GL context; null, with the compiler's log in `error`, when a
    // program does not compile.
    static std::unique_ptr<GlRenderer> Open(std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(Runtime& runtime, Vector2 size) override;
    const FrameStats& lastFrameStats() const override { return lastStats_; }
    PixelImage ReadPixels(Vector2 size) override;
    void SetShadows(bool on) override { shadows_ = on; }
    bool shadows() const override { return shadows_; }

    // Texels along each side of the square shadow map.
    static constexpr int kShadowMapSize = 512;

    // Background behind everything when the scene has no camera.
    Color clearColor{0.16f, 0.18f, 0.24f, 1};
    // The frame's light: taken from the scene's main light at the start of each frame; these values
    // stay when the scene has none. Towards the light, in world space.
    Vector3 toLight = glm::normalize(Vector3(-0.35f, 1.0f, -0.45f));
    // Linear light: a surface's screen colour is its authored colour where ambient plus the light's
    // share add up to 1.
    Vector3 lightColor{0.78f, 0.76f, 0.72f};
    Vector3 ambient{0.42f, 0.44f, 0.48f};

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> mesh;
        unsigned vao = 0, vbo = 0, ebo = 0;
        std::uint64_t revision = 0;
        int indexCount = 0;
    };
    // Each program with its uniforms' locations, looked up once when it is linked.
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, color = -1, metallic = -1, smoothness = -1, toLight = -1, lightColor = -1,
            ambient = -1, cameraPosition = -1, lightViewProjection = -1, shadowNormalOffset = -1,
            shadowMap = -1, shadowTexel = -1;
    };
    struct ShadowProgram {
        unsigned id = 0;
        int lightViewProjection = -1;
    };
    struct ShapeProgram {
        unsigned id = 0;
        int screen = -1, rectMin = -1, rectSize = -1, color = -1, shape = -1, cornerRadius = -1;
    };
    struct TextProgram {
        unsigned id = 0;
        int transform = -1, atlas = -1;
    };
    struct ParticleProgram {
        unsigned id = 0;
        int viewProjection = -1;
    };
    struct BackdropProgram {
        unsigned id = 0;
        int top = -1, bottom = -1, vignette = -1, aspect = -1, shapes = -1;
    };

    // A renderer drawn this frame: its placement and the mesh drawn for it.
    struct Drawn {
        MeshRenderer* renderer;
        Matrix4 model;
        const std::shared_ptr<Mesh>* mesh;
    };
    // Renderers drawn with one instanced draw: `count` instances from `first` in the instance buffer,
    // all with the same mesh (the renderer's own or one of its coarser stand-ins) and material.
    struct Batch {
        const std::shared_ptr<Mesh>* mesh;
        const Material* material;
        bool castsShadows;
        int first, count;
    };

    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void ForgetDeadMeshes();
    // Every draw call goes through these, so the frame statistics count them all.
    void CountDraw(int instances, long trianglesEach);
    // The main camera's background gradient and vignette over the whole framebuffer.
    void DrawBackdrop(Vector2 size);
    void DrawScene(Runtime& runtime);
    // The mesh to draw for `r` placed by `model`: the coarsest of its stand-ins whose size limit the
    // renderer's on-screen size is under, else its own.
    const std::shared_ptr<Mesh>& MeshAtDetail(const MeshRenderer& r, const Matrix4& model) const;
    // Appends the renderers' instance data to instanceData_, one batch per run of renderers with the
    // same drawn mesh and material (the caller orders them so that each group it wants is one run).
    void AppendBatches(const std::vector<Drawn>& drawn, std::vector<Batch>& batches);
    // Binds the batch's mesh and points the instance attributes at its instances.
    GpuMesh& BindBatch(const Batch& batch);
    void DrawBatches(const std::vector<Batch>& batches);
    void MakeShadowMap();
    // Fits the light's view to the shadow casters among opaque_ that the camera sees; false when
    // there are none.
    bool FitShadowMap(const Matrix4& viewProjection);
    // The casting batches' depth into the shadow map; leaves the window's framebuffer bound.
    void DrawShadowMap(const std::vector<Batch>& batches);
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

    BackdropProgram backdrop_;
    // Plain surfaces and metals, without and with the shadow map.
    MeshProgram mesh_, metal_, shadowedMesh_, shadowedMetal_;
    // This frame's mesh draws read the shadow map.
    bool shadowedFrame_ = false;
    ShadowProgram shadow_;
    ShapeProgram shape_;
    TextProgram text_;
    ParticleProgram particle_;
    // Turns a world point into pixels across (x) and the clip w (to divide by) for the level of detail.
    Matrix4 viewProjection_{1};
    float pixelsPerClipUnit_ = 0;
    unsigned emptyVao_ = 0;
    unsigned instanceVbo_ = 0;
    unsigned shadowTexture_ = 0, shadowFramebuffer_ = 0;
    bool shadowMapComplete_ = false;
    bool shadows_ = true;
    Matrix4 lightViewProjection_{1};
    // One shadow-map texel in world units this frame.
    float shadowTexelWorld_ = 0;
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
    std::vector<float> faceVertices_;
    std::vector<Drawn> opaque_, transparent_;
    Vector2 viewportSize_{0};
    FrameStats stats_, lastStats_;
};

} // namespace host
