#pragma once
// One frame to draw, as plain data: the camera and the light, the mesh batches, the shadow casters
// with the light's view fitted to them, the world's text, the particles and the interface, every
// choice already made (what is visible, which level of detail, what is batched with what, how a label
// is broken and shrunk, which button is drawn pressed). FrameBuilder makes it from a scene; a
// Renderer only sends it to its graphics API. Holds no scene object and nothing of a graphics API:
// meshes are referred to by their shared data, glyphs by the builder's atlas.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/scene/Transform.h"

namespace host {

struct RenderFrame {
    // Texels along each side of the square shadow map the light's view is fitted to.
    static constexpr int kShadowMapSize = 512;
    // A pressed button's image: its colour multiplied by this and its rect scaled by kPressedScale
    // about its centre.
    static constexpr float kPressedShade = 0.85f;
    static constexpr float kPressedScale = 0.96f;

    // Pixels of the framebuffer drawn into.
    Vector2 screenSize{0};
    // Behind everything when there is no camera (then only the interface is drawn).
    Color clearColor{0.16f, 0.18f, 0.24f, 1};

    // The main camera's background: a vertical gradient with soft lights, darkened toward the
    // corners. `plain` when it is one colour without either (a clear, not a draw).
    struct Backdrop {
        Color top{0}, bottom{0};
        float vignette = 0;
        Color shapes{0};
        bool plain = true;
        bool operator==(const Backdrop&) const = default;
    };
    // The 3D view, in OpenGL's conventions (the view looks down -z, clip depth -1..1; the view
    // mirrors, so front faces wind clockwise on screen). A camera shake is in `view` and `position`.
    struct View {
        Matrix4 view{1}, projection{1}, viewProjection{1};
        Vector3 position{0};
        // The camera's own axes in the world (the shake does not turn them).
        Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        bool operator==(const View&) const = default;
    };
    // The directional light; the defaults stay when the scene has none.
    struct LightData {
        // Unit vector towards the light, in world space.
        Vector3 toLight = glm::normalize(Vector3(-0.35f, 1.0f, -0.45f));
        Vector3 color{0.78f, 0.76f, 0.72f};
        Vector3 ambient{0.42f, 0.44f, 0.48f};
        bool operator==(const LightData&) const = default;
    };
    bool hasCamera = false;
    Backdrop backdrop;
    View camera;
    LightData light;

    // One drawn mesh renderer: where it is, and how its normals turn (inverse transpose of the
    // model's 3x3), column by column.
    struct Instance {
        Matrix4 model{1};
        glm::mat3 normal{1};
        bool operator==(const Instance&) const = default;
    };
    // Renderers drawn with one instanced draw: `count` instances from `first` in `instances`, all
    // with the same mesh and material.
    struct Batch {
        std::shared_ptr<const Mesh> mesh;
        // Which of the renderer's meshes that is: 0 its own, n its n-th coarser stand-in.
        int detail = 0;
        Material material;
        bool castsShadows = true;
        int first = 0, count = 0;
        // The camera's distance to the nearest of the batch's instances' centres: an order for
        // opaque batches drawn front to back.
        float nearest = 0;
        bool operator==(const Batch&) const = default;
    };
    std::vector<Instance> instances;
    // Opaque batches in any order (depth testing makes the picture the same); see-through ones far
    // to near, to be drawn in this order.
    std::vector<Batch> opaque, transparent;
    // Mesh renderers drawn (all batches' instances).
    int meshRenderers = 0;

    // The light's view of the shadow casters: the part of their bounds the camera sees, and behind
    // it every caster between it and the light, on whole texels of the map. `fitted` is false when
    // no caster is in view; the frame is then drawn unshadowed.
    struct Shadow {
        bool fitted = false;
        // The casters' bounds in the world (over every opaque caster drawn, seen or not).
        Vector3 casterMin{0}, casterMax{0};
        Matrix4 lightViewProjection{1};
        // One shadow-map texel in world units.
        float texelWorld = 0;
        // Instances that cast (the opaque batches with castsShadows).
        int casters = 0;
        // Grows whenever what the shadow map would hold changes: a caster placed, added, removed or
        // given another mesh, or the light or its fitted view moved. A map drawn at one version can be
        // drawn again for a frame of the same version.
        std::uint64_t version = 0;
        bool operator==(const Shadow&) const = default;
    };
    Shadow shadow;

    // Text laid flat in the world (the values printed on coin faces): the glyph quads `firstQuad`
    // on of worldGlyphs (in layout units, y up) placed by world = origin + right * x + up * y,
    // drawn twice over the meshes, blending in this order: first from `edgeOrigin` in `edgeColor`
    // (its alpha times the quad's), a light edge as if pressed into the metal, then from `origin`
    // in the quads' own colours. Faces that print the same text at the same size share their quads.
    struct GlyphQuad {
        Vector2 min, max;
        Vector2 uvMin, uvMax;
        Color color;
        bool operator==(const GlyphQuad&) const = default;
    };
    struct WorldText {
        Vector3 origin, edgeOrigin, right, up;
        Color edgeColor;
        int firstQuad = 0, quadCount = 0;
        bool operator==(const WorldText&) const = default;
    };
    std::vector<WorldText> worldText;
    std::vector<GlyphQuad> worldGlyphs;
    // Coin faces whose value is written this frame.
    int coinFaces = 0;
    // The world text as triangles in world space, uv into the atlas, in drawing order (for a back
    // end that draws it as plain vertices).
    struct WorldGlyphVertex {
        Vector3 position;
        Vector2 uv;
        Color color;
        bool operator==(const WorldGlyphVertex&) const = default;
    };
    void AppendWorldTextVertices(std::vector<WorldGlyphVertex>& out) const;

    // Particle triangles, far to near; `corner` runs -1..1 across each quad, `look` 0 for a spark, 1
    // for confetti.
    struct ParticleVertex {
        Vector3 position;
        Vector2 corner;
        Color color;
        float look;
        bool operator==(const ParticleVertex&) const = default;
    };
    std::vector<ParticleVertex> particles;

    // The interface, in drawing order (later on top), in pixels with the origin at the bottom left.
    struct ScreenGlyphVertex {
        Vector2 position;
        Vector2 uv;
        Color color;
        bool operator==(const ScreenGlyphVertex&) const = default;
    };
    struct InterfaceItem {
        enum class Kind { Shape, Text };
        enum class Shape { Rectangle, RoundedRectangle, Circle };
        Kind kind = Kind::Shape;
        // A shape: its rectangle, colour and corner radius (pressed styling applied). Text: the
        // laid-out block's rectangle.
        Shape shape = Shape::Rectangle;
        Vector2 min{0}, size{0};
        Color color{1};
        float cornerRadius = 0;
        // Text: `vertexCount` glyph triangle vertices from `firstVertex` in interfaceText.
        int firstVertex = 0, vertexCount = 0;
        bool operator==(const InterfaceItem&) const = default;
    };
    std::vector<InterfaceItem> interface;
    std::vector<ScreenGlyphVertex> interfaceText;

    // The glyphs' atlas (the builder's): `size` x `size` bytes of coverage, first row at v = 0; null
    // pixels when there is no font. Upload them whenever the pixels or the revision differ from
    // those uploaded last.
    struct GlyphAtlas {
        const std::uint8_t* pixels = nullptr;
        int size = 0;
        std::uint64_t revision = 0;
        bool operator==(const GlyphAtlas&) const = default;
    };
    GlyphAtlas atlas;

    // Member by member: floats exactly (a NaN differs even from itself), meshes and the atlas's pixels
    // by address (what they hold changes with the mesh's revision and the atlas's).
    bool operator==(const RenderFrame&) const = default;
};

} // namespace host
