// Frames compared before they are drawn again: equal frames are equal in every member, a frame that
// would draw exactly what the last one drew is left out when the caller allows it, and anything the
// renderer draws beside the frame (its shadows, its scene scale, a new renderer, a mesh edited in
// place) still draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/FrameChange.h"
#include "host/Runtime.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/Camera.h"
#include "host/render/FrameBuilder.h"
#include "host/render/FrameSubmitter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

namespace host {
namespace {

// Checks frame comparison from both ends: the equality operator on its own, then a submitter that
// uses what was drawn last to decide whether a renderer is called at all. One fully filled frame
// is the base; a table of edits changes a copy one member at a time, and a second table changes
// what happens between two submits. A renderer that only counts stands in for drawing, so results
// are read from its counter and from what the submit call returns. The last test runs a real scene
// through change check, frame builder and submitter, in that order, on a clock it steps itself.
std::shared_ptr<Mesh> TriangleMesh() {
    auto mesh = std::make_shared<Mesh>();
    const uint32_t a = mesh->AddVertex(Vector3(0), Vector3(0, 0, 1));
    const uint32_t b = mesh->AddVertex(Vector3(1, 0, 0), Vector3(0, 0, 1));
    const uint32_t c = mesh->AddVertex(Vector3(0, 1, 0), Vector3(0, 0, 1));
    mesh->AddTriangle(a, b, c);
    return mesh;
}

// Two entries, so that a frame can point at the second one with an atlas size of 1 and still stay
// inside the array.
const std::uint8_t kAtlasPixels[2] = {0, 255};

// A frame with every member off its default and one of everything in each list.
RenderFrame FullFrame(const std::shared_ptr<const Mesh>& mesh) {
    // The edits index element 0 of these lists, so each list needs at least one entry. A new
    // member of the frame needs a value here and a row in the edit table, or its comparison goes
    // untested.
    RenderFrame f;
    f.screenSize = {390, 844};
    f.clearColor = {0.1f, 0.2f, 0.3f, 1};
    f.hasCamera = true;
    f.backdrop = {{0.5f, 0.6f, 0.7f, 1}, {0.2f, 0.3f, 0.4f, 1}, 0.3f, {1, 1, 1, 0.1f}, false};
    f.camera.view = glm::translate(Matrix4(1), Vector3(0, -2, -8));
    f.camera.projection = glm::perspective(0.9f, 390.0f / 844, 0.1f, 50.0f);
    // Stored beside its two factors and not recomputed when an edit changes one of them, so each
    // of the three matrices has to be compared for itself.
    f.camera.viewProjection = f.camera.projection * f.camera.view;
    f.camera.position = {0, 2, 8};
    f.camera.forward = {0, 0, -1};
    f.light.toLight = {0, 1, 0};
    f.light.color = {1, 0.9f, 0.8f};
    f.light.ambient = {0.3f, 0.3f, 0.35f};
    f.instances.push_back({glm::translate(Matrix4(1), Vector3(1, 2, 3)), glm::mat3(2)});
    RenderFrame::Batch batch;
    batch.mesh = mesh;
    batch.detail = 1;
    batch.material = {"gold", {1, 0.8f, 0.2f, 1}, 0.9f, 0.7f};
    batch.castsShadows = true;
    batch.first = 0;
    batch.count = 1;
    batch.nearest = 7.5f;
    // The list takes a copy, so the same local can be altered for the see-through batch below:
    // this one keeps alpha 1 and casts shadows, the other gets alpha 0.5 and casts none. Both draw
    // the one instance at index 0.
    f.opaque.push_back(batch);
    batch.castsShadows = false;
    batch.material.color.w = 0.5f;
    f.transparent.push_back(batch);
    f.meshRenderers = 2;
    // Filled by position, so the order must follow the struct's own. The last three numbers are
    // texelWorld 0.01, casters 1 and version 4, which the edits turn into 0.02, 2 and 5.
    f.shadow = {true, {-1, -1, -1}, {1, 1, 1}, Matrix4(0.5f), 0.01f, 1, 4};
    f.worldText.push_back({{0, 1, 0}, {0, 1.01f, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1, 0.4f}, 0, 1});
    f.worldGlyphs.push_back({{0, 0}, {1, 1}, {0.1f, 0.1f}, {0.2f, 0.2f}, {0, 0, 0, 1}});
    f.coinFaces = 1;
    f.particles.push_back({{0, 3, 0}, {-1, 1}, {1, 0.5f, 0, 1}, 1});
    RenderFrame::InterfaceItem item;
    item.kind = RenderFrame::InterfaceItem::Kind::Text;
    item.shape = RenderFrame::InterfaceItem::Shape::RoundedRectangle;
    item.min = {10, 20};
    item.size = {100, 40};
    item.color = {0.2f, 0.7f, 0.3f, 1};
    item.cornerRadius = 6;
    item.firstVertex = 0;
    item.vertexCount = 6;
    f.interface.push_back(item);
    f.interfaceText.push_back({{12, 22}, {0.3f, 0.4f}, {1, 1, 1, 1}});
    f.atlas = {kAtlasPixels, 1, 3};
    return f;
}

// One row of the edit table: `what` names the member in a failure's trace, and `edit` changes a
// copy of the full frame in place.
struct FrameEdit {
    const char* what;
    std::function<void(RenderFrame&)> edit;
};

// The table is built on the first call and handed out by reference after that. Each edit must
// write a value the full frame does not already hold: nearest goes from 7.5 to 7.25, and
// view[3][0], which is 0 after a translation by (0, -2, -8), becomes 0.001. If a value in the full
// frame is changed to match its edit, that row fails although the operator is right.
const std::vector<FrameEdit>& OneMemberEdits() {
    using Kind = RenderFrame::InterfaceItem::Kind;
    using Shape = RenderFrame::InterfaceItem::Shape;
    static const std::vector<FrameEdit> edits = {
        {"screenSize", [](RenderFrame& f) { f.screenSize.y = 845; }},
        {"clearColor", [](RenderFrame& f) { f.clearColor.w = 0.5f; }},
        {"hasCamera", [](RenderFrame& f) { f.hasCamera = false; }},
        {"backdrop.top", [](RenderFrame& f) { f.backdrop.top.x = 0; }},
        {"backdrop.bottom", [](RenderFrame& f) { f.backdrop.bottom.z = 0; }},
        {"backdrop.vignette", [](RenderFrame& f) { f.backdrop.vignette = 0.31f; }},
        {"backdrop.shapes", [](RenderFrame& f) { f.backdrop.shapes.w = 0.2f; }},
        {"backdrop.plain", [](RenderFrame& f) { f.backdrop.plain = true; }},
        {"camera.view", [](RenderFrame& f) { f.camera.view[3][0] = 0.001f; }},
        {"camera.projection", [](RenderFrame& f) { f.camera.projection[2][3] = -0.5f; }},
        {"camera.viewProjection", [](RenderFrame& f) { f.camera.viewProjection[1][1] += 1; }},
        {"camera.position", [](RenderFrame& f) { f.camera.position.z = 8.0001f; }},
        {"camera.right",
         [](RenderFrame& f) {
             // The full frame does not assign `right` or `up`, so this value and the one for `up`
             // have to differ from what the camera struct starts with.
             f.camera.right = {0, 0, 1};
         }},
        {"camera.up",
         [](RenderFrame& f) {
             f.camera.up = {0, 0, 1};
         }},
        {"camera.forward",
         [](RenderFrame& f) {
             f.camera.forward = {0, 0, 1};
         }},
        {"light.toLight",
         [](RenderFrame& f) {
             f.light.toLight = {1, 0, 0};
         }},
        {"light.color", [](RenderFrame& f) { f.light.color.y = 1; }},
        {"light.ambient", [](RenderFrame& f) { f.light.ambient.x = 0; }},
        {"instance.model", [](RenderFrame& f) { f.instances[0].model[3][2] = 3.5f; }},
        {"instance.normal", [](RenderFrame& f) { f.instances[0].normal[2][1] = 0.1f; }},
        {"instance added", [](RenderFrame& f) { f.instances.push_back({}); }},
        {"batch.mesh, the same triangle elsewhere",
         [](RenderFrame& f) { f.opaque[0].mesh = std::make_shared<Mesh>(*f.opaque[0].mesh); }},
        {"batch.detail", [](RenderFrame& f) { f.opaque[0].detail = 0; }},
        {"batch.material.name", [](RenderFrame& f) { f.opaque[0].material.name = "silver"; }},
        {"batch.material.color", [](RenderFrame& f) { f.opaque[0].material.color.y = 0.81f; }},
        {"batch.material.metallic", [](RenderFrame& f) { f.opaque[0].material.metallic = 1; }},
        {"batch.material.smoothness", [](RenderFrame& f) { f.opaque[0].material.smoothness = 0; }},
        {"batch.castsShadows", [](RenderFrame& f) { f.opaque[0].castsShadows = false; }},
        {"batch.first", [](RenderFrame& f) { f.opaque[0].first = 1; }},
        {"batch.count", [](RenderFrame& f) { f.opaque[0].count = 2; }},
        {"batch.nearest", [](RenderFrame& f) { f.opaque[0].nearest = 7.25f; }},
        {"transparent batch", [](RenderFrame& f) { f.transparent[0].material.color.w = 0.6f; }},
        {"batch moved to the see-through ones",
         [](RenderFrame& f) {
             // Copied before it is removed, since back() would no longer refer to it afterwards.
             // The batch itself stays the same; only the list holding it differs, with opaque left
             // empty and transparent holding two.
             f.transparent.push_back(f.opaque.back());
             f.opaque.pop_back();
         }},
        {"meshRenderers", [](RenderFrame& f) { f.meshRenderers = 3; }},
        {"shadow.fitted", [](RenderFrame& f) { f.shadow.fitted = false; }},
        {"shadow.casterMin", [](RenderFrame& f) { f.shadow.casterMin.y = -2; }},
        {"shadow.casterMax", [](RenderFrame& f) { f.shadow.casterMax.x = 2; }},
        {"shadow.lightViewProjection", [](RenderFrame& f) { f.shadow.lightViewProjection[0][3] = 1; }},
        {"shadow.texelWorld", [](RenderFrame& f) { f.shadow.texelWorld = 0.02f; }},
        {"shadow.casters", [](RenderFrame& f) { f.shadow.casters = 2; }},
        {"shadow.version", [](RenderFrame& f) { f.shadow.version = 5; }},
        {"worldText.origin", [](RenderFrame& f) { f.worldText[0].origin.x = 0.5f; }},
        {"worldText.edgeOrigin", [](RenderFrame& f) { f.worldText[0].edgeOrigin.y = 1.02f; }},
        {"worldText.right",
         [](RenderFrame& f) {
             f.worldText[0].right = {0, 0, 1};
         }},
        {"worldText.up",
         [](RenderFrame& f) {
             f.worldText[0].up = {1, 0, 0};
         }},
        {"worldText.edgeColor", [](RenderFrame& f) { f.worldText[0].edgeColor.w = 0.5f; }},
        {"worldText.firstQuad", [](RenderFrame& f) { f.worldText[0].firstQuad = 1; }},
        {"worldText.quadCount", [](RenderFrame& f) { f.worldText[0].quadCount = 0; }},
        {"worldGlyph.min", [](RenderFrame& f) { f.worldGlyphs[0].min.x = 0.1f; }},
        {"worldGlyph.max", [](RenderFrame& f) { f.worldGlyphs[0].max.y = 2; }},
        {"worldGlyph.uvMin", [](RenderFrame& f) { f.worldGlyphs[0].uvMin.x = 0; }},
        {"worldGlyph.uvMax", [](RenderFrame& f) { f.worldGlyphs[0].uvMax.y = 0.3f; }},
        {"worldGlyph.color", [](RenderFrame& f) { f.worldGlyphs[0].color.x = 1; }},
        {"coinFaces", [](RenderFrame& f) { f.coinFaces = 0; }},
        {"particle.position", [](RenderFrame& f) { f.particles[0].position.y = 3.1f; }},
        {"particle.corner", [](RenderFrame& f) { f.particles[0].corner.x = 1; }},
        {"particle.color", [](RenderFrame& f) { f.particles[0].color.y = 0.6f; }},
        {"particle.look", [](RenderFrame& f) { f.particles[0].look = 0; }},
        {"particles emptied", [](RenderFrame& f) { f.particles.clear(); }},
        {"interface.kind", [](RenderFrame& f) { f.interface[0].kind = Kind::Shape; }},
        {"interface.shape", [](RenderFrame& f) { f.interface[0].shape = Shape::Circle; }},
        {"interface.min", [](RenderFrame& f) { f.interface[0].min.y = 21; }},
        {"interface.size", [](RenderFrame& f) { f.interface[0].size.x = 101; }},
        {"interface.color", [](RenderFrame& f) { f.interface[0].color.w = 0.9f; }},
        {"interface.cornerRadius", [](RenderFrame& f) { f.interface[0].cornerRadius = 7; }},
        {"interface.firstVertex", [](RenderFrame& f) { f.interface[0].firstVertex = 6; }},
        {"interface.vertexCount", [](RenderFrame& f) { f.interface[0].vertexCount = 3; }},
        {"interfaceText.position", [](RenderFrame& f) { f.interfaceText[0].position.x = 13; }},
        {"interfaceText.uv", [](RenderFrame& f) { f.interfaceText[0].uv.y = 0.5f; }},
        {"interfaceText.color", [](RenderFrame& f) { f.interfaceText[0].color.z = 0; }},
        {"atlas.pixels", [](RenderFrame& f) { f.atlas.pixels = kAtlasPixels + 1; }},
        {"atlas.size", [](RenderFrame& f) { f.atlas.size = 2; }},
        {"atlas.revision", [](RenderFrame& f) { f.atlas.revision = 4; }},
        {"a NaN, which differs even from itself",
         [](RenderFrame& f) { f.backdrop.vignette = std::numeric_limits<float>::quiet_NaN(); }},
    };
    return edits;
}

TEST(RenderFrameEquality, FramesDifferingInAnyOneMemberAreUnequal) {
    // Both frames must share this one mesh: a copy with the same triangle is expected to compare
    // unequal, as one of the edits checks.
    const std::shared_ptr<const Mesh> mesh = TriangleMesh();
    const RenderFrame full = FullFrame(mesh);
    // Stops the test if it fails, because an operator that called everything unequal would pass
    // all the unequal checks below.
    ASSERT_TRUE(full == FullFrame(mesh)) << "a frame made the same way";
    EXPECT_FALSE(full == RenderFrame()) << "against the default frame";
    for (const FrameEdit& e : OneMemberEdits()) {
        SCOPED_TRACE(e.what);
        RenderFrame edited = full;
        // Shows that the copy starts out equal, so the edit alone accounts for the difference
        // found after it.
        ASSERT_TRUE(edited == full);
        e.edit(edited);
        EXPECT_FALSE(edited == full);
        // Asked both ways round because a list comparison that walks only the left side would miss
        // extra entries on the right: with the particles emptied, the edited frame on the left has
        // nothing to walk.
        EXPECT_FALSE(full == edited);
    }
    // A negative zero draws what a positive one does.
    RenderFrame negativeZero = full;
    // The full frame has 0 here. The two zeros differ in their sign bit but compare equal as
    // floats, so a comparison of raw bytes would fail this.
    negativeZero.camera.forward.x = -0.0f;
    EXPECT_TRUE(negativeZero == full);
}

// Counts what it is handed, and keeps the settings a renderer draws by beside the frame.
class CountingRenderer final : public Renderer {
public:
    // Goes up only when a frame really reaches the renderer, so a frame the submitter leaves out
    // shows as an unchanged count. The screen size is kept to tell which frame arrived.
    void Submit(const RenderFrame& frame) override {
        ++submitted;
        lastScreen = frame.screenSize;
    }
    const FrameStats& lastFrameStats() const override { return stats_; }
    PixelImage ReadPixels(Vector2) override { return {}; }
    void SetShadows(bool on) override { shadows_ = on; }
    bool shadows() const override { return shadows_; }
    void SetSceneScale(float scale) override { scale_ = scale; }
    float sceneScale() const override { return scale_; }

    int submitted = 0;
    Vector2 lastScreen{0};

private:
    FrameStats stats_;
    // The starting settings matter to the cases below: switching shadows off and setting the scale
    // to 0.7 are changes only because these begin at true and 1.
    bool shadows_ = true;
    float scale_ = 1;
};

// One case of two submits with something done in between. A row that gives only a name and `make`
// sends the second frame to the first renderer, lets it repeat, and expects it to be drawn.
struct Between {
    const char* what;
    // Done between the first submit and the second, of `second` to `first` or to `other`.
    std::function<void(RenderFrame& second, CountingRenderer& first, FrameSubmitter& submitter, Mesh& mesh)>
        make;
    // Sends the second submit to a renderer that has drawn nothing yet.
    bool toOther = false;
    // Passed to the second submit as leave to skip it; when false, even an identical frame must be
    // drawn.
    bool mayRepeat = true;
    // Whether the second submit should reach the renderer, which is also what the submit call
    // should return.
    bool submitted = true;
};

TEST(FrameSubmitter, SkipsOnlyAFrameThatMayRepeatAndDrawsWhatWasDrawn) {
    const std::vector<Between> cases = {
        {"nothing", [](RenderFrame&, CountingRenderer&, FrameSubmitter&, Mesh&) {}, false, true, false},
        {"nothing, but not allowed to repeat", [](RenderFrame&, CountingRenderer&, FrameSubmitter&, Mesh&) {},
         false, false, true},
        {"a label's glyph moved", [](RenderFrame& f, CountingRenderer&, FrameSubmitter&,
                                     Mesh&) { f.interfaceText[0].position.x += 1; }},
        {"shadows switched off",
         [](RenderFrame&, CountingRenderer& r, FrameSubmitter&, Mesh&) { r.SetShadows(false); }},
        {"the scene scale lowered",
         [](RenderFrame&, CountingRenderer& r, FrameSubmitter&, Mesh&) { r.SetSceneScale(0.7f); }},
        {"the mesh edited in place", [](RenderFrame&, CountingRenderer&, FrameSubmitter&,
                                        Mesh& m) { m.AddVertex(Vector3(2), Vector3(0, 0, 1)); }},
        {"forgotten (a new context)",
         [](RenderFrame&, CountingRenderer&, FrameSubmitter& s, Mesh&) { s.Forget(); }},
        {"another renderer", [](RenderFrame&, CountingRenderer&, FrameSubmitter&, Mesh&) {}, true},
    };
    // Mesh, renderers, submitter and frame are made afresh for each case, so a setting or mesh
    // edit from one cannot decide the next.
    for (const Between& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<Mesh> mesh = TriangleMesh();
        CountingRenderer first, other;
        FrameSubmitter submitter;
        RenderFrame frame = FullFrame(mesh);
        EXPECT_TRUE(submitter.Submit(first, frame, true)) << "nothing was submitted before";
        // Edits the very frame object that was submitted first. A submitter that kept only a
        // reference to it would compare the frame with itself and miss the moved glyph. The mesh
        // edit leaves the frame's pointer as it was, so it has to be noticed apart from the
        // frame's own members.
        c.make(frame, first, submitter, *mesh);
        CountingRenderer& to = c.toOther ? other : first;
        EXPECT_EQ(submitter.Submit(to, frame, c.mayRepeat), c.submitted);
        // The first renderer already has one frame from the submit above, the other has none. A
        // drawn second frame gives 2 or 1, and a skipped one leaves the first at 1.
        EXPECT_EQ(to.submitted, (c.toOther ? 0 : 1) + (c.submitted ? 1 : 0));
        // Once drawn, the same again is left out; left out, the one drawn before still stands.
        EXPECT_FALSE(submitter.Submit(to, frame, true));
        RenderFrame changed = frame;
        changed.screenSize.x += 1;
        EXPECT_TRUE(submitter.Submit(to, changed, true));
        // Confirms that the changed frame was handed over, 391 wide where the one before was 390.
        EXPECT_EQ(to.lastScreen, changed.screenSize);
        // Only the last drawn frame counts: after frame, changed, frame, the third equals the
        // first but not the second, so it is drawn.
        EXPECT_TRUE(submitter.Submit(to, frame, true)) << "the frame before the last is not the last";
    }
}

// A camera over a mesh and a label, at rest: the once-a-second frame the frame loop asks for is built
// the same as the one drawn last and is left out, while a real change is drawn.
TEST(FrameSubmitter, AStillSceneIsNotDrawnAgainOnceASecond) {
    constexpr Vector2 kScreen{360, 640};
    Runtime rt{std::make_unique<HeadlessPlatform>(kScreen)};
    Scene& scene = rt.scene();
    GameObject& eye = scene.CreateObject("Camera");
    eye.tag = "MainCamera";
    eye.AddComponent<Camera>();
    eye.transform().SetPosition({0, 0, -5});
    scene.CreateObject("mesh").AddComponent<MeshRenderer>(TriangleMesh(), std::make_shared<Material>());
    GameObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& text = scene.CreateObject("label", &canvas.transform());
    text.AddComponent<RectTransform>().Place(Vector2(0.5f), Vector2(0), Vector2(200, 50));
    TextLabel& label = text.AddComponent<TextLabel>();
    label.text = "10";

    FrameChange change;
    FrameBuilder builder;
    FrameSubmitter submitter;
    CountingRenderer renderer;
    // The test's own clock, given to the change check in place of real time, so the seconds below
    // pass at once and the counts do not depend on the machine.
    double now = 0;
    int asked = 0, guard = 0;
    const auto runFor = [&](double seconds) {
        // The end is fixed on entry while `now` carries on from call to call, so each run
        // continues where the last one stopped.
        for (const double end = now + seconds; now < end;) {
            rt.RunFrame();
            now += 1.0 / 60;
            if (!change.Check(rt, now)) continue;
            ++asked;
            guard += change.onlyStillTooLong() ? 1 : 0;
            // Leave to skip is given only when stillness was the sole reason for asking. Frames
            // asked for by a real change are drawn without regard to whether they equal the last.
            submitter.Submit(renderer, builder.Build(scene, kScreen, rt.input()), change.onlyStillTooLong());
        }
    };
    runFor(3.5);
    // The once-a-second frames fall a little after 1, 2 and 3 seconds; a fourth would come after
    // 4, beyond the 3.5 run here.
    EXPECT_EQ(asked, 2 + 3) << "the first two frames, then one a second";
    EXPECT_EQ(guard, 3);
    // Five frames were asked for and three of them were allowed to repeat. All three were left
    // out, which leaves the first two.
    EXPECT_EQ(renderer.submitted, 2) << "the frames asked for once a second held nothing new";

    // As many characters as before, so the difference lies in the glyphs themselves and not in how
    // many there are.
    label.text = "20";
    runFor(0.1);
    EXPECT_EQ(renderer.submitted, 3) << "the new text is drawn";
    // About six frames ran, too few for another second of stillness to pass, so the one extra draw
    // came from the text alone.
    EXPECT_EQ(guard, 3);
    change.Invalidate();
    EXPECT_FALSE(change.onlyStillTooLong());
    // Exactly one frame: the end and the advanced clock are the same sum, so the loop stops after
    // a single step.
    runFor(1.0 / 60);
    // Nothing in the scene changed since the last draw. The count still rises because the
    // invalidated frame is submitted without leave to repeat.
    EXPECT_EQ(renderer.submitted, 4) << "a frame drawn whatever it holds";
}

} // namespace
} // namespace host
