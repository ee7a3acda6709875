#pragma once
// Makes the RenderFrame of a scene: what the main camera sees of the enabled mesh renderers, lit by
// the main light, each drawn with the coarsest mesh its size on screen allows; renderers that share a
// mesh and a material batched into one instanced draw, in the shadow map as on screen, so a frame's
// draws do not grow with the number of coins; the light's view fitted to the shadow casters the
// camera sees; the values on coin faces that turn toward the camera, upright on screen; every live
// particle far to near; then the interface in drawing order, its labels fitted into their
// rectangles and a button held down under the pointer drawn pressed (darker and a little smaller).
// Needs no graphics API: tests read the frame without a window.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/ParticleSystem.h"
#include "host/render/RenderFrame.h"
#include "host/render/ShadowFit.h"
#include "host/render/TextAtlas.h"
#include "host/render/TextFit.h"

namespace host {

class Button;
class Graphic;
class Input;
class MeshRenderer;
class ParticleSystem;
class Scene;
class TextLabel;

class FrameBuilder {
public:
    // Reads the interface font; without it the frame has no text (one log line on the first frame).
    explicit FrameBuilder(const std::string& fontPath = TextAtlas::InterfaceFontPath());
    FrameBuilder(const FrameBuilder&) = delete;
    FrameBuilder& operator=(const FrameBuilder&) = delete;

    // The frame of `scene` on a screen of `size` pixels, with the pointer of `input`. The frame
    // stays valid until the next Build (its buffers are reused from frame to frame).
    const RenderFrame& Build(const Scene& scene, Vector2 size, const Input& input);
    const RenderFrame& frame() const { return frame_; }

    // The button drawn pressed in a frame of `scene` with `input`: the one the scene's event system
    // holds pressed while the pointer that pressed it is still down on it (sliding off lets it go).
    static const Button* PressedButton(const Scene& scene, const Input& input);

private:
    // What a coin-face label asked for last: its print.
    struct FaceLabel {
        std::string text;
        bool richText = true;
        Color color{0};
        float height = 0;
        int layout = -1;
    };
    // A coin-face label as last placed: the frame's text for it, kept while the label, its
    // placement, its print and the camera stay the same.
    struct FaceSlot {
        const TextLabel* label = nullptr;
        const Transform* transform = nullptr;
        // A canvas group on it or above (else its colour is drawn as it is).
        bool faded = false;
        // What the label asked for last (its print), and the generation of faceLayouts_ it is in.
        FaceLabel known;
        std::uint64_t layouts = 0;
        // The placement and view last looked at, whether the face turned to the camera then, and
        // the glyph height and layout `text` was made for (-1: no text).
        std::uint64_t pose = 0, view = 0;
        bool facing = false;
        float height = 0;
        int layout = -1;
        RenderFrame::WorldText text;
    };
    // What is kept of a visible renderer from one frame to the next, by its place among the enabled
    // renderers: what follows from its placement (kept while its pose revision, mesh and bounds stay)
    // and from the camera's view too (kept while that view stays).
    struct Placed {
        const MeshRenderer* renderer = nullptr;
        const Transform* transform = nullptr;
        // Switched on in an active object, as of hierarchy revision activeAt.
        bool active = false;
        std::uint64_t activeAt = 0;
        std::uint64_t pose = 0;
        const Mesh* mesh = nullptr;
        Vector3 boundsCentre{0}, boundsExtents{0};
        Matrix4 model{1};
        glm::mat3 normal{1};
        // The own mesh's bounds placed: centre and half extents along the world's axes.
        Vector3 centre{0}, half{0};
        std::uint64_t view = 0;
        // The mesh's widest extent on screen in pixels (-1 behind the camera), and the camera's
        // distance to the centre.
        float pixelsAcross = 0, distance = 0;
        // The mesh drawn at that size (its level of detail), chosen among these stand-ins.
        int detail = 0;
        bool detailKept = false;
        std::vector<std::pair<const Mesh*, float>> coarser;
        // The labels on its children (coin faces), as found at hierarchy revision facesAt.
        std::vector<FaceSlot> faces;
        std::uint64_t facesAt = 0;
        // The build in which it was last drawn.
        std::uint64_t shownAt = 0;
    };
    // A renderer drawn this frame: its slot in placed_, the mesh drawn for it (the renderer's
    // pointer to it, and the mesh itself) and its material.
    struct Drawn {
        int slot;
        const std::shared_ptr<Mesh>* mesh;
        const Mesh* drawn;
        const Material* material;
        int detail;
        bool casts;
        bool operator==(const Drawn&) const = default;
    };

    void BuildScene(const Scene& scene);
    // Slot p brought up to date for r.
    void Place(Placed& p, const MeshRenderer& r);
    // Which of r's meshes is drawn at `pixelsAcross` pixels on screen: the coarsest of its stand-ins
    // whose size limit that is under, else its own (0).
    static int DetailFor(const MeshRenderer& r, float pixelsAcross);
    // Appends the renderers' instances, one batch per run of renderers with the same drawn mesh and
    // material that all cast shadows or none (the caller orders them so that each group it wants is
    // one run).
    // `instance` counts the instances so far; they are appended unless sameDrawn_ (then they are
    // last frame's). Each batch's material goes to batchMaterials_ too.
    void AppendBatches(const std::vector<Drawn>& drawn, std::vector<RenderFrame::Batch>& batches,
                       int& instance);
    void FitShadow();
    void BuildCoinFaces();
    // The index in faceLayouts_ of a face label's print at glyph height `height`, laid out when the
    // label's text, colour or size changed since it was last asked for (`known`); -1 when it prints
    // nothing.
    int FaceLayout(const TextLabel& label, float height, FaceSlot& known);
    // The same, laid out anew (or found among the layouts) for `color`, the label's drawn colour;
    // out of line, as a kept face seldom needs it.
    [[gnu::noinline]] int LayOutFace(const TextLabel& label, float height, Color color, FaceSlot& known);
    void BuildParticles(const Scene& scene);
    void BuildInterface(const Scene& scene, const Input& input);

    TextAtlas atlas_;
    TextFitter fitter_{atlas_};
    bool atlasErrorLogged_ = false;
    RenderFrame frame_;
    // Coin-face prints laid out so far: their quads in frame_.worldGlyphs, the layout's size; found
    // by their runs and height; and what each face label asked for last.
    struct FaceLayoutRun {
        int firstQuad, quadCount;
        Vector2 size;
    };
    std::vector<FaceLayoutRun> faceLayouts_;
    std::unordered_map<std::string, int> faceLayoutIndex_;
    // Bumped when the faces' layouts are dropped, so that a kept face knows its layout is gone.
    std::uint64_t faceLayoutsGeneration_ = 1;
    std::vector<Placed> placed_;
    std::vector<Drawn> opaque_, transparent_, sorted_;
    // Opaque renderers drawn together: one drawn mesh and material, all casting shadows or none;
    // each renderer with its group's number, in the order the groups first appear.
    struct Group {
        const Mesh* mesh;
        const Material* material;
        bool casts;
        bool operator==(const Group&) const = default;
    };
    std::vector<Group> groups_;
    std::vector<int> groupOf_, groupStart_;
    // The camera's view as of the last frame, and its revision (grows when the view changes).
    Matrix4 lastViewProjection_{0};
    Vector3 lastEye_{0}, lastRight_{0}, lastUp_{0}, lastForward_{0};
    float lastPixelsPerClipUnit_ = -1;
    std::uint64_t viewRevision_ = 0;
    // Builds so far, and the slots of placed_ that this one filled.
    std::uint64_t builds_ = 0;
    std::size_t slotsUsed_ = 0;
    // Live particles with their system and distance from the camera, sorted far to near.
    struct Live {
        const ParticleSystem* system;
        const ParticleSystem::Particle* particle;
        float distance;
    };
    std::vector<Live> live_;
    // Each interface label's last fitted text and its layout.
    struct LaidOut {
        std::vector<TextRun> runs;
        float height = -1, align = -1;
        TextAtlas::Layout layout;
        // What the fit was made from (`empty`: nothing to draw), and whether there is one.
        bool fitted = false, empty = true;
        std::string text;
        bool richText = true;
        Color color{0};
        float fontSize = 0, scale = 0;
        int maxLines = 0;
        ScreenRect drawn, laidOut;
    };
    std::unordered_map<const TextLabel*, LaidOut> interfaceLabels_;
    // The interface's graphics in drawing order, as found at hierarchy revision graphicsAt_ with the
    // enabled canvases' sorting orders lastCanvasOrders_.
    std::vector<Graphic*> graphics_;
    std::uint64_t graphicsAt_ = 0;
    std::vector<int> canvasOrders_, lastCanvasOrders_;
    // What the last shadow map was made of: the casters' meshes and placements, and the light's
    // view; the opaque renderers drawn last (their casters' bounds casterLo_..casterHi_), whether a
    // renderer was placed anew this frame, and the fit of the last bounds.
    std::vector<const Mesh*> casterMeshes_, lastCasterMeshes_;
    std::vector<Matrix4> casterModels_, lastCasterModels_;
    std::vector<Drawn> lastOpaque_, lastTransparent_;
    // The frame's instances are those of lastOpaque_ and lastTransparent_ (drawnKept_), and they are
    // this frame's too (sameDrawn_).
    bool drawnKept_ = false, sameDrawn_ = false;
    // The frame's batches' materials (opaque, then see-through), and the view revision the batches
    // were made in.
    std::vector<const Material*> batchMaterials_;
    std::uint64_t batchesView_ = 0;
    Vector3 casterLo_{0}, casterHi_{0};
    int casterCount_ = 0;
    bool placedAnew_ = false;
    Matrix4 lastLightViewProjection_{0};
    bool lastFitted_ = false;
    Vector3 fitLo_{0}, fitHi_{0}, fitToLight_{0};
    Matrix4 fitViewProjection_{0};
    ShadowView fit_;
    bool fitKept_ = false;
    // Turns a world point into pixels across (x) and the clip w (to divide by) for the level of detail.
    float pixelsPerClipUnit_ = 0;
};

} // namespace host
