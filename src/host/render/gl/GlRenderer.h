#pragma once
// The OpenGL back end of the renderer, a forward renderer of a RenderFrame: the opaque batches front
// to back, lit by one directional light (with a shadow map of the casting batches, kept while they
// rest) and ambient, then the backdrop only where they left the depth clear, then the see-through
// batches, the glyphs in the world, the particles and the interface (shapes and text) on top. Each
// batch is one instanced draw, in the shadow map as on screen, all world glyphs one draw and all
// particles one. Colours reach the shaders in linear light (materials per batch, vertex colours at
// upload) and are turned to the screen's once per fragment. Needs a current OpenGL 3.3 core context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/Mesh.h"
#include "host/render/Renderer.h"

namespace host {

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

    void Submit(const RenderFrame& frame) override;
    const FrameStats& lastFrameStats() const override { return lastStats_; }
    PixelImage ReadPixels(Vector2 size) override;
    void SetShadows(bool on) override { shadows_ = on; }
    bool shadows() const override { return shadows_; }
    void SetSceneScale(float scale) override { sceneScale_ = scale; }
    float sceneScale() const override { return sceneScale_; }

    static constexpr int kShadowMapSize = RenderFrame::kShadowMapSize;

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> mesh;
        unsigned vao = 0, vbo = 0, ebo = 0;
        std::uint64_t revision = 0;
        int indexCount = 0;
    };
    // Each program with its uniforms' locations, looked up once when it is linked.
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, color = -1, metallic = -1, smoothness = -1, shininess = -1, highlight = -1,
            toLight = -1, lightColor = -1, ambient = -1, cameraPosition = -1, lightViewProjection = -1,
            shadowNormalOffset = -1, shadowMap = -1, shadowTexel = -1;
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

    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    void ForgetDeadMeshes();
    // Every draw call goes through these, so the frame statistics count them all.
    void CountDraw(int instances, long trianglesEach);
    // Called before the scene (a plain background's clear) and after its opaque batches (the
    // gradient where they left the depth clear).
    void DrawBackdrop(const RenderFrame& frame, bool afterOpaque);
    void DrawScene(const RenderFrame& frame);
    // Binds the batch's mesh and points the instance attributes at its instances.
    GpuMesh& BindBatch(const RenderFrame::Batch& batch);
    void DrawBatch(const RenderFrame::Batch& batch, const MeshProgram*& program);
    void MakeShadowMap();
    // The casting batches' depth into the shadow map; leaves the scene's framebuffer bound.
    void DrawShadowMap(const RenderFrame& frame);
    void DrawWorldText(const RenderFrame& frame);
    void DrawParticles(const RenderFrame& frame);
    void DrawInterface(const RenderFrame& frame);
    // Triangles of glyph-atlas vertices (the text program's layout) with `toClip`, in one draw.
    void DrawGlyphTriangles(const Matrix4& toClip, unsigned vao, unsigned vbo, const void* data, int vertices,
                            int floatsPerVertex);
    void SyncAtlas(const RenderFrame& frame);
    // The scene below full resolution (ScaledScene.cpp): BeginScaledScene binds a target of the
    // scaled size (false at scale 1, or when none can be made: the scene then draws straight to the
    // screen), EndScaledScene stretches it over the screen.
    void MakeScaledScene();
    bool BeginScaledScene(Vector2 screen);
    void EndScaledScene(Vector2 screen);
    void DeleteScaledScene();

    BackdropProgram backdrop_;
    // Plain surfaces, matte ones (a highlight too faint to show) and metals, without and with the
    // shadow map.
    MeshProgram mesh_, matte_, metal_, shadowedMesh_, shadowedMatte_, shadowedMetal_;
    // This frame's mesh draws read the shadow map.
    bool shadowedFrame_ = false;
    ShadowProgram shadow_;
    ShapeProgram shape_;
    TextProgram text_;
    ParticleProgram particle_;
    unsigned emptyVao_ = 0;
    unsigned instanceVbo_ = 0;
    unsigned shadowTexture_ = 0, shadowFramebuffer_ = 0;
    bool shadowMapComplete_ = false;
    // What the shadow map holds: the frame version it was drawn for and its casters, while `kept`.
    struct KeptShadow {
        bool kept = false;
        std::uint64_t version = 0;
        int casters = 0;
    };
    KeptShadow keptShadow_;
    // This frame's opaque batches in drawing order: front to back.
    std::vector<const RenderFrame::Batch*> frontToBack_;
    bool shadows_ = true;
    unsigned faceVao_ = 0, faceVbo_ = 0;
    unsigned textVao_ = 0, textVbo_ = 0;
    unsigned particleVao_ = 0, particleVbo_ = 0;
    unsigned atlasTexture_ = 0;
    const void* atlasUploaded_ = nullptr;
    std::uint64_t atlasRevision_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<RenderFrame::WorldGlyphVertex> worldVertices_;
    Vector2 viewportSize_{0};
    float sceneScale_ = 1;
    // What the scene draws into: the screen (0) or the scaled target.
    unsigned sceneFramebuffer_ = 0;
    struct ScaledTarget {
        unsigned framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool complete = false;
        unsigned program = 0;
        int source = -1;
    };
    ScaledTarget scaled_;
    FrameStats stats_, lastStats_;
};

} // namespace host
