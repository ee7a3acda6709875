// The frame a renderer is handed, read without a window: coins batched so that draws do not grow
// with them, the coarser mesh for a mesh small on screen, the light's view fitted to the shadow
// casters, a held button's darker and smaller image, and labels fitted into their rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/Runtime.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/Camera.h"
#include "host/render/FrameBuilder.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"
#include "support/ButtonScreen.h"

namespace host {
namespace {

constexpr Vector2 kScreen{360, 640};

// An axis-aligned box of `size` centred on the origin (the frame needs only its bounds and
// triangles).
std::shared_ptr<Mesh> BoxMesh(Vector3 size, int copies = 1) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    for (int k = 0; k < copies; ++k)
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                Vector3 n(0);
                n[axis] = sign;
                Vector3 u(0), v(0);
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                if (sign < 0) std::swap(u, v);
                const Vector3 c = n * h, du = u * h, dv = v * h;
                const uint32_t a = mesh->AddVertex(c - du - dv, n), b = mesh->AddVertex(c + du - dv, n);
                const uint32_t cc = mesh->AddVertex(c + du + dv, n), d = mesh->AddVertex(c - du + dv, n);
                mesh->AddQuad(a, b, cc, d);
            }
    return mesh;
}

Camera& AddCamera(Scene& scene, Vector3 eye, Vector3 look) {
    GameObject& o = scene.CreateObject("Camera");
    o.tag = "MainCamera";
    Camera& camera = o.AddComponent<Camera>();
    camera.fieldOfView = 50;
    const Vector3 forward = glm::normalize(look - eye);
    const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), forward));
    o.transform().SetPositionAndRotation(
        eye, glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward)));
    return camera;
}

class FrameBuilderTest : public ::testing::Test {
protected:
    Runtime runtime{std::make_unique<HeadlessPlatform>(kScreen)};
    Scene& scene = runtime.scene();
    FrameBuilder builder;

    const RenderFrame& Build() { return builder.Build(scene, kScreen, runtime.input()); }
};

// A green floor under a camera looking down at it, and coin templates of `values` kinds (a box
// mesh each, its own material) with the value on a "Face" label on top; coins are laid flat on a
// 10 x 10 grid.
struct CoinTable {
    Scene& scene;
    std::vector<GameObject*> templates;
    std::vector<GameObject*> coins;
    MeshRenderer* floor = nullptr;

    CoinTable(Scene& s, int values)
        : scene(s) {
        AddCamera(scene, {0, 13, -4}, {0, 0, 0.5f});
        GameObject& f = scene.CreateObject("Floor");
        f.transform().SetPosition({0, -0.1f, 0});
        floor = &f.AddComponent<MeshRenderer>(BoxMesh(Vector3(14, 0.2f, 14)), std::make_shared<Material>());
        for (int v = 0; v < values; ++v) {
            GameObject& t = scene.CreateTemplate("Coin " + std::to_string(v + 1));
            t.AddComponent<MeshRenderer>(BoxMesh(Vector3(0.6f, 0.1f, 0.6f)), std::make_shared<Material>());
            GameObject& face = scene.CreateObject("Face", &t.transform());
            face.transform().SetLocalPosition({0, 0.051f, 0});
            face.AddComponent<TextLabel>().text = std::to_string(v + 1) + "¢";
            templates.push_back(&t);
        }
    }
    void FillTo(int count) {
        for (int i = static_cast<int>(coins.size()); i < count; ++i)
            coins.push_back(
                &scene.Instantiate(*templates[i % templates.size()], Place(i), Quaternion(1, 0, 0, 0)));
    }
    static Vector3 Place(int i) { return Vector3(-3.6f + 0.8f * (i % 10), 0.05f, -3.6f + 0.8f * (i / 10)); }
};

int Instances(const std::vector<RenderFrame::Batch>& batches) {
    int n = 0;
    for (const RenderFrame::Batch& b : batches)
        n += b.count;
    return n;
}

TEST_F(FrameBuilderTest, CoinsOfTheSameValuesAreOneBatchEachAtTenAndAtAHundred) {
    constexpr int kValues = 3;
    CoinTable table(scene, kValues);
    for (int coins : {10, 100}) {
        SCOPED_TRACE(std::to_string(coins) + " coins");
        table.FillTo(coins);
        runtime.RunFrame();
        const RenderFrame& frame = Build();
        // The floor and one batch per kind of coin, whatever the number of coins.
        ASSERT_EQ(frame.opaque.size(), 1u + kValues);
        EXPECT_TRUE(frame.transparent.empty());
        EXPECT_EQ(frame.meshRenderers, 1 + coins);
        EXPECT_EQ(Instances(frame.opaque), 1 + coins);
        EXPECT_EQ(frame.shadow.casters, 1 + coins);
        EXPECT_EQ(frame.coinFaces, coins);
        // Each batch holds the coins of its own kind, each instance where its coin lies.
        for (std::size_t b = 1; b < frame.opaque.size(); ++b) {
            const RenderFrame::Batch& batch = frame.opaque[b];
            const int kind = static_cast<int>(b) - 1;
            EXPECT_EQ(batch.mesh, table.templates[kind]->GetComponent<MeshRenderer>()->mesh);
            std::set<int> placed;
            for (int i = 0; i < batch.count; ++i) {
                const Vector3 at(frame.instances[batch.first + i].model[3]);
                for (int c = 0; c < coins; ++c)
                    if (glm::distance(at, CoinTable::Place(c)) < 1e-4f) placed.insert(c);
            }
            std::set<int> expected;
            for (int c = kind; c < coins; c += kValues)
                expected.insert(c);
            EXPECT_EQ(placed, expected) << "batch " << b;
        }
    }
}

// A renderer with a coarser stand-in is drawn with it only while it is small on screen, and copies
// at either size still share one batch per mesh.
TEST_F(FrameBuilderTest, AMeshSmallOnScreenIsDrawnWithItsCoarserStandIn) {
    AddCamera(scene, {0, 0, -10}, {0, 0, 0});
    // 1.5 units wide seen from 10 units is about 100 pixels across at 640 pixels high; from 70,
    // about 15.
    auto fine = BoxMesh(Vector3(1.5f), 2);
    auto coarse = BoxMesh(Vector3(1.5f));
    GameObject& t = scene.CreateTemplate("Box");
    MeshRenderer& r = t.AddComponent<MeshRenderer>(fine, std::make_shared<Material>());
    r.coarser.push_back({coarse, 40});
    struct Case {
        const char* what;
        std::vector<Vector3> places;
        // Instances drawn with the fine mesh and with the coarse one.
        int fine, coarse;
    };
    const Case cases[] = {
        {"near", {Vector3(0, 0, 0)}, 1, 0},
        {"far", {Vector3(0, 0, 60)}, 0, 1},
        {"two near, two far",
         {Vector3(-2, 0, 0), Vector3(0, 10, 60), Vector3(2, 0, 0), Vector3(0, -10, 60)},
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        for (const Vector3& at : c.places)
            made.push_back(&scene.Instantiate(t, at, Quaternion(1, 0, 0, 0)));
        runtime.RunFrame();
        const RenderFrame& frame = Build();
        int fineSeen = 0, coarseSeen = 0;
        for (const RenderFrame::Batch& b : frame.opaque) {
            EXPECT_EQ(b.mesh, b.detail == 0 ? fine : coarse);
            (b.detail == 0 ? fineSeen : coarseSeen) += b.count;
        }
        EXPECT_EQ(fineSeen, c.fine);
        EXPECT_EQ(coarseSeen, c.coarse);
        EXPECT_EQ(frame.opaque.size(), std::size_t((c.fine > 0) + (c.coarse > 0)));
        for (GameObject* o : made)
            scene.Destroy(*o);
        runtime.RunFrame();
    }
}

// The light's view covers every shadow caster the camera sees, from the light, and not much
// more; a renderer that casts no shadow is left out of it, and the shadow map's version moves only
// when the casters or the light do.
TEST_F(FrameBuilderTest, TheLightsViewIsFittedToTheCastersTheCameraSees) {
    AddCamera(scene, {0, 8, -8}, {0, 0, 0});
    GameObject& lightObject = scene.CreateObject("Light");
    Light& light = lightObject.AddComponent<Light>();
    light.toLight = glm::normalize(Vector3(-0.4f, 1.0f, 0.25f));
    auto material = std::make_shared<Material>();
    struct Box {
        Vector3 at, size;
        bool casts;
    };
    const Box boxes[] = {{{-1, 0.5f, 0}, {1, 1, 1}, true},
                         {{1.5f, 0.25f, 1}, {0.5f, 0.5f, 2}, true},
                         {{0, 2, 0.5f}, {0.6f, 0.2f, 0.6f}, true},
                         // Far off to the side, and no caster: it must not widen the view.
                         {{30, 0, 30}, {4, 4, 4}, false}};
    std::vector<GameObject*> objects;
    for (const Box& b : boxes) {
        GameObject& o = scene.CreateObject("Box");
        o.transform().SetPosition(b.at);
        o.AddComponent<MeshRenderer>(BoxMesh(b.size), material).castShadows = b.casts;
        objects.push_back(&o);
    }
    runtime.RunFrame();
    const RenderFrame& frame = Build();
    const RenderFrame::Shadow& s = frame.shadow;
    ASSERT_TRUE(s.fitted);
    EXPECT_EQ(s.casters, 3);
    // The casters' own bounds, and each caster corner inside the light's view (its clip cube).
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Box& b : boxes) {
        if (!b.casts) continue;
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner =
                b.at + b.size * 0.5f * Vector3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
            const glm::vec4 clip = s.lightViewProjection * glm::vec4(corner, 1);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_LE(std::abs(clip[axis] / clip.w), 1.0f) << "corner " << c << " axis " << axis;
        }
    }
    EXPECT_LT(glm::distance(s.casterMin, lo), 1e-4f);
    EXPECT_LT(glm::distance(s.casterMax, hi), 1e-4f);
    // The map's side is at most the casters' box diagonal rounded up to half a unit: the box of
    // 4 units at (30, 0, 30) would make it far larger.
    const float side = s.texelWorld * RenderFrame::kShadowMapSize;
    EXPECT_LE(side, std::ceil(glm::distance(lo, hi) * 2 + 0.01f) * 0.5f + 1e-4f);
    EXPECT_GT(side, 1.0f);

    // Nothing moved: the same map would do.
    const std::uint64_t version = s.version;
    runtime.RunFrame();
    EXPECT_EQ(Build().shadow.version, version) << "nothing moved";
    objects[3]->transform().SetPosition({31, 0, 30});
    runtime.RunFrame();
    EXPECT_EQ(Build().shadow.version, version) << "only a renderer without a shadow moved";
    objects[2]->transform().SetPosition({0, 2.1f, 0.5f});
    runtime.RunFrame();
    const std::uint64_t moved = Build().shadow.version;
    EXPECT_GT(moved, version) << "a caster moved";
    light.toLight = glm::normalize(Vector3(0.4f, 1.0f, 0.25f));
    runtime.RunFrame();
    EXPECT_GT(Build().shadow.version, moved) << "the light turned";

    // No caster in the camera's view: no shadow map this frame.
    for (int i = 0; i < 3; ++i)
        objects[i]->transform().SetPosition({0, 0, -40});
    runtime.RunFrame();
    EXPECT_FALSE(Build().shadow.fitted);
}

using hosttest::ButtonScreen;

TEST_F(FrameBuilderTest, AHeldButtonIsDrawnDarkerAndSmallerUntilReleasedOrLeft) {
    ButtonScreen screen(scene);
    int clicks = 0;
    screen.button->onClick.Add([&clicks] { ++clicks; });
    runtime.RunFrame();
    const ScreenRect r = screen.rect->GetDrawnRect();
    const Vector2 centre = r.center();
    const Vector2 outside(r.min.x - 20, centre.y);
    using Kind = PointerEvent::Kind;
    struct Step {
        const char* what;
        std::vector<PointerEvent> events;
        bool pressedLook;
    };
    const std::vector<Step> steps = {
        {"untouched", {}, false},
        {"pressed", {{Kind::Down, centre}}, true},
        {"held", {}, true},
        {"slid off", {{Kind::Move, outside}}, false},
        {"back on", {{Kind::Move, centre}}, true},
        {"released", {{Kind::Up, centre}}, false},
    };
    const Color normal = screen.image->color;
    auto shapeOf = [&](const RenderFrame& frame) {
        for (const RenderFrame::InterfaceItem& item : frame.interface)
            if (item.kind == RenderFrame::InterfaceItem::Kind::Shape) return item;
        ADD_FAILURE() << "the button's image is not drawn";
        return RenderFrame::InterfaceItem{};
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const PointerEvent& e : step.events)
            runtime.input().Queue(e);
        runtime.RunFrame();
        const RenderFrame::InterfaceItem shape = shapeOf(Build());
        const float shade = step.pressedLook ? RenderFrame::kPressedShade : 1.0f;
        const float scale = step.pressedLook ? RenderFrame::kPressedScale : 1.0f;
        EXPECT_NEAR(shape.color.z, normal.z * shade, 1e-5f);
        EXPECT_NEAR(shape.color.y, normal.y * shade, 1e-5f);
        EXPECT_NEAR(shape.color.w, normal.w, 1e-5f) << "pressing does not fade it";
        EXPECT_NEAR(shape.size.x, r.size.x * scale, 1e-3f);
        EXPECT_NEAR(shape.size.y, r.size.y * scale, 1e-3f);
        // Shrunk about its centre.
        EXPECT_NEAR(shape.min.x + shape.size.x * 0.5f, centre.x, 1e-3f);
        EXPECT_NEAR(shape.min.y + shape.size.y * 0.5f, centre.y, 1e-3f);
    }
    EXPECT_EQ(clicks, 1);

    // A button that cannot be clicked takes the press but never looks pressed.
    screen.button->interactable = false;
    runtime.input().Queue({Kind::Down, centre});
    runtime.RunFrame();
    EXPECT_NEAR(shapeOf(Build()).color.z, normal.z, 1e-5f);
    runtime.input().Queue({Kind::Up, centre});
    runtime.RunFrame();
}

// A label's text is laid out inside its rectangle: at its font size when it fits, broken into the
// lines it allows and shrunk when it does not; every glyph lies inside the rectangle.
TEST_F(FrameBuilderTest, ALabelsTextIsFittedIntoItsRectangle) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& o = scene.CreateObject("Label", &canvas.transform());
    RectTransform& rect = o.AddComponent<RectTransform>();
    rect.Place({0.5f, 0.5f}, {0, 0}, {500, 160});
    TextLabel& label = o.AddComponent<TextLabel>();
    label.fontSize = 60;
    struct Case {
        const char* text;
        int maxLines;
        bool shrunk;
    };
    const Case cases[] = {
        {"Short", 1, false},
        {"A much longer objective than the rectangle holds on one line", 1, true},
        {"A much longer objective than the rectangle holds on one line", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ", lines " + std::to_string(c.maxLines));
        label.text = c.text;
        label.maxLines = c.maxLines;
        runtime.RunFrame();
        const RenderFrame& frame = Build();
        ASSERT_EQ(frame.interface.size(), 1u);
        const RenderFrame::InterfaceItem& text = frame.interface[0];
        ASSERT_EQ(text.kind, RenderFrame::InterfaceItem::Kind::Text);
        ASSERT_GT(text.vertexCount, 0);
        const ScreenRect drawn = rect.GetDrawnRect();
        // Glyph boxes may reach a pixel outside the rounded block.
        Vector2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < text.vertexCount; ++i) {
            const Vector2 p = frame.interfaceText[text.firstVertex + i].position;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_GE(lo.x, drawn.min.x - 1);
        EXPECT_GE(lo.y, drawn.min.y - 1);
        EXPECT_LE(hi.x, drawn.max().x + 1);
        EXPECT_LE(hi.y, drawn.max().y + 1);
        const float fontPixels = label.fontSize * rect.scaleFactor();
        if (c.shrunk)
            EXPECT_LT(hi.y - lo.y, fontPixels * c.maxLines);
        else
            EXPECT_GT(hi.y - lo.y, 0.6f * fontPixels) << "drawn at its font size";
    }
}

// What a frame shows, taken out of it: every instance, batch, face text (its glyphs by their
// place in the layout, not in the builder's store), shadow fit and interface item. Two builders
// with different histories make the same picture when these are the same.
struct Shown {
    std::vector<float> values;
    void Add(float v) { values.push_back(v); }
    template <int N> void Add(const glm::vec<N, float>& v) {
        for (int i = 0; i < N; ++i)
            Add(v[i]);
    }
    void Add(const Matrix4& m) {
        for (int c = 0; c < 4; ++c)
            Add(m[c]);
    }
    explicit Shown(const RenderFrame& f) {
        for (const RenderFrame::Instance& i : f.instances) {
            Add(i.model);
            for (int c = 0; c < 3; ++c)
                Add(i.normal[c]);
        }
        for (const auto* list : {&f.opaque, &f.transparent})
            for (const RenderFrame::Batch& b : *list) {
                Add(static_cast<float>(b.first));
                Add(static_cast<float>(b.count));
                Add(static_cast<float>(b.detail));
                Add(b.material.color);
                Add(b.nearest);
            }
        for (const RenderFrame::WorldText& t : f.worldText) {
            Add(t.origin);
            Add(t.edgeOrigin);
            Add(t.right);
            Add(t.up);
            for (int q = 0; q < t.quadCount; ++q) {
                const RenderFrame::GlyphQuad& g = f.worldGlyphs[t.firstQuad + q];
                Add(g.min);
                Add(g.max);
                Add(g.color);
            }
        }
        Add(static_cast<float>(f.shadow.fitted));
        Add(f.shadow.casterMin);
        Add(f.shadow.casterMax);
        Add(f.shadow.lightViewProjection);
        for (const RenderFrame::InterfaceItem& item : f.interface) {
            Add(static_cast<float>(item.kind));
            Add(item.min);
            Add(item.size);
            Add(item.color);
            Add(item.cornerRadius);
            for (int v = 0; v < item.vertexCount; ++v) {
                Add(f.interfaceText[item.firstVertex + v].position);
                Add(f.interfaceText[item.firstVertex + v].color);
            }
        }
    }
};

// A builder keeps what did not change from one frame to the next; after each kind of change its
// frame shows what a builder that never saw the scene before shows, and differs from the frame
// before the change.
TEST(FrameBuilderKept, EachChangeShowsInTheNextFrameAsInAFreshBuild) {
    auto platform = std::make_unique<HeadlessPlatform>(kScreen);
    HeadlessPlatform& screen = *platform;
    Runtime runtime{std::move(platform)};
    Scene& scene = runtime.scene();
    CoinTable table(scene, 2);
    table.FillTo(6);
    // A tray with a coin on it, and a shelf to move coins to.
    GameObject& tray = scene.CreateObject("Tray");
    tray.transform().SetPosition({2, 0, 2});
    GameObject& carried = scene.Instantiate(*table.templates[0], &tray.transform());
    carried.transform().SetLocalPosition({0, 0.05f, 0});
    GameObject& shelf = scene.CreateObject("Shelf");
    shelf.transform().SetPosition({-2, 0.5f, 1});
    shelf.transform().SetRotation(AngleAxisDegrees(30, {0, 1, 0}));
    // An interface: two panels, a label on the first, a second canvas over the first.
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    auto panel = [&](const char* name, Transform& parent, Vector2 anchor, Color color) -> GameObject& {
        GameObject& o = scene.CreateObject(name, &parent);
        o.AddComponent<RectTransform>().Place(anchor, {0, 0}, {400, 300});
        o.AddComponent<Image>().color = color;
        return o;
    };
    GameObject& left = panel("Left", canvas.transform(), {0.3f, 0.7f}, Color(0.8f, 0.2f, 0.2f, 1));
    GameObject& right = panel("Right", canvas.transform(), {0.7f, 0.3f}, Color(0.2f, 0.8f, 0.2f, 1));
    GameObject& labelObject = scene.CreateObject("Label", &left.transform());
    labelObject.AddComponent<RectTransform>().Stretch();
    TextLabel& label = labelObject.AddComponent<TextLabel>();
    label.text = "$1.25";
    GameObject& overlay = scene.CreateObject("Overlay");
    Canvas& overlayCanvas = overlay.AddComponent<Canvas>();
    overlay.AddComponent<RectTransform>();
    panel("Cover", overlay.transform(), {0.5f, 0.5f}, Color(0.2f, 0.2f, 0.8f, 1));
    runtime.RunFrame();

    Transform& coin = table.coins[1]->transform();
    TextLabel& face = *table.coins[2]->GetComponentInChildren<TextLabel>();
    Transform& camera = Camera::main(scene)->transform();
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"a coin moved", [&] { coin.SetPosition(coin.position() + Vector3(0.3f, 0, 0.2f)); }},
        {"a coin turned over by the physics",
         [&] {
             coin.SetWorldPoseFromPhysics(coin.position(), AngleAxisDegrees(180, {1, 0, 0}));
         }},
        {"the tray under a coin moved",
         [&] {
             tray.transform().SetPosition({2.5f, 0, 1.5f});
         }},
        {"a coin put on the shelf",
         [&] { table.coins[3]->transform().SetParent(&shelf.transform(), false); }},
        {"a coin's value changed", [&] { face.text = "25¢"; }},
        {"a coin's face switched off", [&] { face.SetEnabled(false); }},
        {"a coin taken away", [&] { table.coins[4]->SetActive(false); }},
        {"a coin destroyed and another made (perhaps where it was in memory)",
         [&] {
             scene.DestroyImmediate(*table.coins[5]);
             table.coins[5] =
                 &scene.Instantiate(*table.templates[1], {1.5f, 0.05f, -2}, AngleAxisDegrees(40, {0, 1, 0}));
         }},
        {"a kind of coin recoloured",
         [&] {
             table.coins[0]->GetComponent<MeshRenderer>()->sharedMaterial->color = Color(0.9f, 0.6f, 0.1f, 1);
         }},
        {"a coin given a material of another colour",
         [&] {
             table.coins[1]->GetComponent<MeshRenderer>()->sharedMaterial =
                 std::make_shared<Material>(Material{"Gold", Color(0.9f, 0.7f, 0.2f, 1)});
         }},
        {"the camera moved", [&] { camera.SetPosition(camera.position() + Vector3(0.5f, 0, 0)); }},
        {"a label's text changed", [&] { label.text = "$20.00"; }},
        {"a label moved to the other panel",
         [&] { labelObject.transform().SetParent(&right.transform(), false); }},
        {"a panel placed elsewhere",
         [&] {
             left.GetComponent<RectTransform>()->anchoredPosition = {60, -40};
         }},
        {"a panel grown by a tween",
         [&] {
             right.transform().SetLocalScale({1.2f, 1.2f, 1});
         }},
        {"a panel faded", [&] { right.AddComponent<CanvasGroup>().alpha = 0.5f; }},
        {"the fade moved on", [&] { right.GetComponent<CanvasGroup>()->alpha = 0.25f; }},
        {"the canvases' order swapped", [&] { overlayCanvas.sortingOrder = -1; }},
        {"the screen resized",
         [&] {
             screen.Resize({480, 640});
         }},
    };
    FrameBuilder kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::vector<float> before =
            Shown(kept.Build(scene, screen.ScreenSize(), runtime.input())).values;
        c.apply();
        const std::vector<float> after =
            Shown(kept.Build(scene, screen.ScreenSize(), runtime.input())).values;
        EXPECT_NE(after, before) << "the change shows";
        FrameBuilder fresh;
        EXPECT_EQ(after, Shown(fresh.Build(scene, screen.ScreenSize(), runtime.input())).values);
    }
}

} // namespace
} // namespace host
