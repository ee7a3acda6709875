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
#include "host/render/TextAtlas.h"
#include "host/render/TextFit.h"

namespace host {

class Button;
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
    // A renderer drawn this frame: its placement and the mesh drawn for it.
    struct Drawn {
        const MeshRenderer* renderer;
        Matrix4 model;
        const std::shared_ptr<Mesh>* mesh;
        int detail;
    };

    void BuildScene(const Scene& scene);
    // Which of r's meshes is drawn when placed by `model`: the coarsest of its stand-ins whose size
    // limit the renderer's on-screen size is under, else its own (0).
    int DetailFor(const MeshRenderer& r, const Matrix4& model) const;
    // Appends the renderers' instances, one batch per run of renderers with the same drawn mesh and
    // material that all cast shadows or none (the caller orders them so that each group it wants is
    // one run).
    void AppendBatches(const std::vector<Drawn>& drawn, std::vector<RenderFrame::Batch>& batches);
    void FitShadow();
    void BuildCoinFaces();
    // The index in faceLayouts_ of a face label's print at glyph height `height`, laid out when the
    // label's text, colour or size changed since it was last asked for; -1 when it prints nothing.
    int FaceLayout(const TextLabel& label, float height);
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
    struct FaceLabel {
        std::string text;
        bool richText = true;
        Color color{0};
        float height = 0;
        int layout = -1;
    };
    std::vector<FaceLayoutRun> faceLayouts_;
    std::unordered_map<std::string, int> faceLayoutIndex_;
    std::unordered_map<const TextLabel*, FaceLabel> faceLabels_;
    std::vector<Drawn> opaque_, transparent_;
    // Opaque renderers drawn together: one drawn mesh and material, all casting shadows or none;
    // each renderer with its group's number, in the order the groups first appear.
    struct Group {
        const Mesh* mesh;
        const Material* material;
        bool casts;
        bool operator==(const Group&) const = default;
    };
    std::vector<Group> groups_;
    // Labels outside the interface on the children of drawn renderers (coin faces), with the
    // renderer and its placement.
    struct Face {
        const TextLabel* label;
        const MeshRenderer* body;
        Matrix4 bodyModel;
    };
    std::vector<Face> faces_;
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
    };
    std::unordered_map<const TextLabel*, LaidOut> interfaceLabels_;
    std::vector<std::pair<int, Drawn>> keyed_;
    // What the last shadow map was made of: the casters' meshes and placements, and the light's view.
    std::vector<const Mesh*> casterMeshes_, lastCasterMeshes_;
    std::vector<Matrix4> casterModels_, lastCasterModels_;
    Matrix4 lastLightViewProjection_{0};
    bool lastFitted_ = false;
    // Turns a world point into pixels across (x) and the clip w (to divide by) for the level of detail.
    float pixelsPerClipUnit_ = 0;
};

} // namespace host
