// The frame loop's question whether a frame can look different from the last one drawn: a still
// scene is not drawn again, and each kind of change draws the next frame.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "host/FrameChange.h"
#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/Camera.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"

namespace {

using namespace host;

// A camera, a mesh, a sleeping body on a floor and a label on a canvas, all still.
struct StillScene {
    // Declared first, so it is destroyed last: the pointers below refer to components in its scene
    // and do not own them.
    Runtime rt;
    FrameChange change;
    // Seconds handed to Check. Only Frame moves it on, so the outcome does not depend on how fast
    // the test machine runs.
    double now = 0;
    MeshRenderer* mesh = nullptr;
    TextLabel* label = nullptr;
    CanvasGroup* group = nullptr;
    // The label's own rectangle, not the canvas's.
    RectTransform* rect = nullptr;
    Rigidbody* body = nullptr;
    ParticleSystem* particles = nullptr;

    StillScene() {
        Scene& scene = rt.scene();
        scene.CreateObject("camera").AddComponent<Camera>();
        auto shape = std::make_shared<Mesh>();
        shape->AddVertex(Vector3(0), Vector3(0, 1, 0));
        mesh = &scene.CreateObject("mesh").AddComponent<MeshRenderer>(shape, std::make_shared<Material>());
        GameObject& floor = scene.CreateObject("floor");
        // Its centre at -0.5 and its height 1 put the floor's top at y = 0, just where the
        // underside of the unit box below lies: the body starts at rest and need not fall first.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(Vector3(10, 1, 10));
        GameObject& box = scene.CreateObject("box");
        box.transform().SetPosition({0, 0.5f, 0});
        body = &box.AddComponent<Rigidbody>(1.0f);
        box.AddComponent<BoxCollider>(Vector3(1));
        GameObject& canvas = scene.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        group = &canvas.AddComponent<CanvasGroup>();
        // A child of the canvas that carries the group, so the group's alpha bears on a label that
        // is there to be seen.
        GameObject& text = scene.CreateObject("label", &canvas.transform());
        rect = &text.AddComponent<RectTransform>().Place(Vector2(0.5f), Vector2(0), Vector2(200, 50));
        label = &text.AddComponent<TextLabel>();
        label->text = "10";
        GameObject& sparks = scene.CreateObject("sparks");
        particles = &sparks.AddComponent<ParticleSystem>();
        particles->Stop(true);
        // These frames settle the body without calling Check, so the first call to Frame is also
        // the first time the scene is looked at. The limit ends the loop even if the body stays
        // awake.
        for (int i = 0; i < 400 && !body->IsSleeping(); ++i)
            rt.RunFrame();
    }
    // Runs a frame, then asks.
    bool Frame() {
        rt.RunFrame();
        now += 1.0 / 60;
        return change.Check(rt, now);
    }
};

TEST(FrameChangeTest, AStillSceneIsDrawnTwiceThenNotAgainUntilASecondHasPassed) {
    StillScene s;
    ASSERT_TRUE(s.body->IsSleeping());
    EXPECT_TRUE(s.Frame()) << "the first frame";
    EXPECT_TRUE(s.Frame()) << "the first one looked at";
    EXPECT_FALSE(s.Frame());
    EXPECT_FALSE(s.Frame());
    int drawn = 0;
    // The loop covers frames 5 to 74. The last frame drawn was the second, at 2/60 s, so a second
    // has passed near frame 62; the next such redraw would come near frame 122, past the end.
    for (int i = 0; i < 70; ++i)
        drawn += s.Frame() ? 1 : 0;
    EXPECT_EQ(drawn, 1) << "one frame a second at most stays undrawn";
}

struct Change {
    // Also the test's name in GoogleTest, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    // A plain function pointer: the lambdas can't capture and reach everything through the scene
    // they are given.
    void (*make)(StillScene&);
};
void PrintTo(const Change& c, std::ostream* out) {
    *out << c.what;
}

class FrameChangeKindTest : public ::testing::TestWithParam<Change> {};

// Drawn in the next frame, or, for the physics, the next frame that steps it.
TEST_P(FrameChangeKindTest, DrawsTheNextFrame) {
    StillScene s;
    s.Frame();
    s.Frame();
    // The change must start from an undrawn frame. This is only the third, at 3/60 s, so the
    // redraw after a second can't be what draws the next ones.
    ASSERT_FALSE(s.Frame());
    GetParam().make(s);
    const std::uint64_t steps = s.rt.physics().stepCount();
    bool drawn = s.Frame();
    // A frame may pass without a physics step, and then a body has not moved yet. Frame stands
    // left of the || so that it runs even when drawn is already true.
    if (s.rt.physics().stepCount() == steps) drawn = s.Frame() || drawn;
    EXPECT_TRUE(drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameChangeKindTest,
    ::testing::Values(
        Change{"labelText", [](StillScene& s) { s.label->text = "20"; }},
        Change{"labelColor", [](StillScene& s) { s.label->color = Colors::Black; }},
        Change{"groupAlpha", [](StillScene& s) { s.group->alpha = 0.5f; }},
        Change{"rectMoved", [](StillScene& s) { s.rect->anchoredPosition = Vector2(10, 0); }},
        Change{"meshMoved",
               [](StillScene& s) {
                   s.mesh->transform().SetPosition({1, 0, 0});
               }},
        Change{"meshHidden", [](StillScene& s) { s.mesh->gameObject().SetActive(false); }},
        Change{"materialColor", [](StillScene& s) { s.mesh->sharedMaterial->color = Colors::Black; }},
        Change{"meshEdited", [](StillScene& s) { s.mesh->mesh->AddVertex(Vector3(1), Vector3(0, 1, 0)); }},
        Change{"bodyWoken",
               [](StillScene& s) {
                   // The box has no renderer, so no mesh moves with it: the body's own motion has
                   // to count as a change.
                   s.body->SetVelocity({0, 3, 0});
               }},
        Change{"tween",
               [](StillScene& s) {
                   Tweens().MovePosition(s.mesh->transform(), {0, 0, 0.1f}, 1);
               }},
        Change{"particles", [](StillScene& s) { s.particles->Emit(3); }},
        Change{"pointer",
               [](StillScene& s) {
                   // Touches no object of the scene; the input alone has to draw the frame. The
                   // cast throws if the runtime's platform is not the headless one.
                   dynamic_cast<HeadlessPlatform&>(s.rt.platform()).Feed({PointerEvent::Kind::Down, {5, 5}});
               }},
        Change{"invalidated", [](StillScene& s) { s.change.Invalidate(); }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.what); });

} // namespace
