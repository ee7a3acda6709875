// The window back end on a real display: what the renderer draws lands where the camera and the
// interface say, and the game's screenshot option writes a real picture. Without a display (ctest's
// dummy video driver) these skip; BREAKBANK_REQUIRE_WINDOW=1 turns the skip into a failure, for the
// run under a virtual X server.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/DataFolder.h"
#include "host/platform/sdl/SdlPlatform.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"
#include "host/render/gl/GlRenderer.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"
#include "support/ButtonScreen.h"
#include "support/WindowSupport.h"

namespace host {
namespace {

using windowtest::DisplayAvailable;

// An axis-aligned box of `size` centred on the origin, faces wound outwards.
std::shared_ptr<Mesh> BoxMesh(Vector3 size) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n(0);
            n[axis] = sign;
            Vector3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            if (sign < 0) std::swap(u, v);
            const Vector3 c = n * h;
            const Vector3 du = u * h, dv = v * h;
            const uint32_t a = mesh->AddVertex(c - du - dv, n), b = mesh->AddVertex(c + du - dv, n);
            const uint32_t cc = mesh->AddVertex(c + du + dv, n), d = mesh->AddVertex(c - du + dv, n);
            mesh->AddQuad(a, b, cc, d);
        }
    return mesh;
}

struct Rgb {
    int r, g, b;
};
Rgb PixelAt(const PixelImage& image, int x, int yFromBottom) {
    const std::uint32_t p = image.At(x, image.height - 1 - yFromBottom);
    return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}
bool Reddish(Rgb c) {
    return c.r > 80 && c.r > 2 * c.g && c.r > 2 * c.b;
}
bool Greenish(Rgb c) {
    return c.g > 120 && c.g > 2 * c.r && c.g > 2 * c.b;
}

// A small hidden window with no vsync; null (with the reason in `error`) when none can be had.
std::unique_ptr<SdlPlatform> OpenTestWindow(std::string& error) {
    SdlPlatform::Settings settings;
    settings.width = 360;
    settings.height = 640;
    settings.hidden = true;
    settings.vsync = false;
    // The pictures are the same on any machine: the scene at full resolution however slow it is.
    settings.autoResolution = false;
    settings.makeRenderer = GlRenderer::Open;
    return SdlPlatform::Open(settings, error);
}

// The main camera, 10 units in front of the origin, looking at it along +z.
Camera& AddCameraLookingAtTheOrigin(Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50;
    cameraObject.transform().SetPosition({0, 0, -10});
    return camera;
}

// The window build keeps its files where the headless build does: an XDG_DATA_HOME that is empty
// or not absolute does not count.
TEST(WindowPlatform, TheDataFolderIsTheDesktopsForAnyXdgSetting) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = xdg ? xdg : "";
    for (const char* setting : {"", "relative/data", "/absolute/data"}) {
        ::setenv("XDG_DATA_HOME", setting, 1);
        EXPECT_EQ(opened->DataFolder(), DesktopDataFolder()) << "XDG_DATA_HOME=" << setting;
    }
    ::setenv("XDG_DATA_HOME", "", 1);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        EXPECT_EQ(opened->DataFolder(), std::string(home) + "/.local/share/breakbank/breakbank");
    }
    if (xdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(WindowPlatform, DrawsTheBoxWhereTheCameraProjectsItAndTheLabelInsideItsRect) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    Scene& scene = runtime.scene();

    Camera& camera = AddCameraLookingAtTheOrigin(scene);

    // Off to the lower left, so that a mirrored or upside-down picture would miss it.
    const Vector3 boxCenter(-1.5f, -3.0f, 0);
    GameObject& box = scene.CreateObject("Box");
    box.transform().SetPosition(boxCenter);
    auto material = std::make_shared<Material>();
    material->color = Color(0.9f, 0.1f, 0.1f, 1);
    box.AddComponent<MeshRenderer>(BoxMesh(Vector3(1.5f)), material);

    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& labelObject = scene.CreateObject("Label", &canvas.transform());
    labelObject.AddComponent<RectTransform>().Place({0.5f, 1}, {0, -200}, {900, 200});
    TextLabel& label = labelObject.AddComponent<TextLabel>();
    label.text = "<color=#00FF00>5¢ $1</color>";
    label.fontSize = 120;

    window.CaptureNextFrame();
    runtime.RunFrame();
    const PixelImage& image = window.lastCapture();
    ASSERT_FALSE(image.empty());
    const Vector2 screen = window.ScreenSize();
    ASSERT_EQ(image.width, int(screen.x));
    ASSERT_EQ(image.height, int(screen.y));

    const Vector3 projected = camera.WorldToScreenPoint(boxCenter);
    ASSERT_GT(projected.z, 0);
    const int bx = int(projected.x), by = int(projected.y);
    ASSERT_LT(bx, image.width / 2);
    ASSERT_LT(by, image.height / 2);
    const Rgb centre = PixelAt(image, bx, by);
    EXPECT_TRUE(Reddish(centre)) << centre.r << " " << centre.g << " " << centre.b;
    // The mirror images of the box's place show the background.
    for (auto [x, y] : {std::pair{image.width - 1 - bx, by}, {bx, image.height - 1 - by}}) {
        const Rgb mirrored = PixelAt(image, x, y);
        EXPECT_FALSE(Reddish(mirrored)) << "at " << x << "," << y;
    }

    // The label's green glyphs fall inside its drawn rect, and nowhere else.
    const ScreenRect rect = labelObject.GetComponent<RectTransform>()->GetDrawnRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!Greenish(PixelAt(image, x, y))) continue;
            (rect.Contains(Vector2(x + 0.5f, y + 0.5f)) ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST(WindowPlatform, ABurstOfSparksLightsUpWhereItIsAndAShakeMovesOnlyThePicture) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    Scene& scene = runtime.scene();

    Camera& camera = AddCameraLookingAtTheOrigin(scene);
    GameObject& cameraObject = camera.gameObject();
    ImpulseListener& shake = cameraObject.AddComponent<ImpulseListener>();

    // Still sparks in a small cloud off to the upper right, behind which there is only background.
    const Vector3 cloud(1.5f, 2.5f, 0);
    GameObject& fxObject = scene.CreateObject("Sparks");
    fxObject.transform().SetPosition(cloud);
    ParticleSystem& fx = fxObject.AddComponent<ParticleSystem>();
    fx.playOnEnable = false;
    fx.startSpeedMin = fx.startSpeedMax = 0;
    fx.gravity = Vector3(0);
    fx.lifetimeMin = fx.lifetimeMax = 100;
    fx.startSizeMin = fx.startSizeMax = 0.8f;
    fx.boxHalfExtents = Vector3(0.3f);
    fx.colors = {Color(1, 0.9f, 0.3f, 1)};

    const Vector3 projected = camera.WorldToScreenPoint(cloud);
    const int px = int(projected.x), py = int(projected.y);
    auto capture = [&] {
        window.CaptureNextFrame();
        runtime.RunFrame();
        return window.lastCapture();
    };
    const PixelImage before = capture();
    ASSERT_FALSE(before.empty());
    const Rgb background = PixelAt(before, px, py);
    EXPECT_LT(background.r, 100);

    fx.Emit(300);
    const PixelImage lit = capture();
    const Rgb sparks = PixelAt(lit, px, py);
    EXPECT_GT(sparks.r, 200) << sparks.r << " " << sparks.g << " " << sparks.b;
    EXPECT_GT(sparks.g, 150);
    // Far from the cloud the picture is unchanged.
    EXPECT_EQ(PixelAt(lit, 20, 20).r, PixelAt(before, 20, 20).r);

    // A strong shake that holds its direction: the cloud is drawn elsewhere, while the camera's
    // own projection (what pointer input uses) does not move.
    shake.Receive(1.5f, 10, 0);
    runtime.RunFrame();
    ASSERT_GT(glm::length(shake.offset()), 1.0f);
    const PixelImage shaken = capture();
    int changed = 0;
    for (int y = 0; y < shaken.height; y += 4)
        for (int x = 0; x < shaken.width; x += 4)
            if (shaken.At(x, y) != lit.At(x, y)) ++changed;
    EXPECT_GT(changed, 100);
    const Vector3 again = camera.WorldToScreenPoint(cloud);
    EXPECT_EQ(again, projected);
    EXPECT_EQ(cameraObject.transform().position(), Vector3(0, 0, -10));
}

// A table seen from above and coin templates of `values` kinds, each kind its own mesh and material
// (red, so a drawn coin is told from the green table) with its value on a "Face" label; coins are
// copies of the templates laid flat in a grid, each kind in turn.
struct CoinTable {
    Scene& scene;
    Camera* camera = nullptr;
    std::vector<GameObject*> templates;
    std::vector<GameObject*> coins;

    CoinTable(Scene& s, int values)
        : scene(s) {
        GameObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<Camera>();
        camera->fieldOfView = 50;
        // Looking along +z with +x to the right, as the game's camera does.
        const Vector3 eye(0, 13, -4), look(0, 0, 0.5f);
        const Vector3 forward = glm::normalize(look - eye);
        const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), forward));
        cameraObject.transform().SetPositionAndRotation(
            eye, glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward)));

        GameObject& floor = scene.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.1f, 0});
        floor.AddComponent<BoxCollider>(Vector3(14, 0.2f, 14));
        auto floorMaterial = std::make_shared<Material>();
        floorMaterial->color = Color(0.1f, 0.6f, 0.2f, 1);
        floor.AddComponent<MeshRenderer>(BoxMesh(Vector3(14, 0.2f, 14)), floorMaterial);

        for (int v = 0; v < values; ++v) {
            GameObject& t = scene.CreateTemplate("Coin " + std::to_string(v + 1));
            t.AddComponent<Rigidbody>(0.1f);
            t.AddComponent<CylinderCollider>(0.3f, 0.1f);
            auto material = std::make_shared<Material>();
            material->color = Color(0.85f, 0.05f + 0.02f * v, 0.05f, 1);
            t.AddComponent<MeshRenderer>(BoxMesh(Vector3(0.6f, 0.1f, 0.6f)), material);
            GameObject& face = scene.CreateObject("Face", &t.transform());
            face.transform().SetLocalPosition({0, 0.051f, 0});
            face.AddComponent<TextLabel>().text = std::to_string(v + 1) + "¢";
            templates.push_back(&t);
        }
    }

    // Coins up to `count` in all, on a 10 × 10 grid.
    void FillTo(int count) {
        for (int i = static_cast<int>(coins.size()); i < count; ++i)
            coins.push_back(
                &scene.Instantiate(*templates[i % templates.size()], Place(i), Quaternion(1, 0, 0, 0)));
    }
    static Vector3 Place(int i) { return Vector3(-3.6f + 0.8f * (i % 10), 0.05f, -3.6f + 0.8f * (i / 10)); }
};

TEST(WindowRenderer, CoinsOfTheSameValuesCostTheSameDrawCallsAtTenAndAtAHundred) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    constexpr int kValues = 3;
    CoinTable table(runtime.scene(), kValues);

    struct Seen {
        Renderer::FrameStats stats;
        PixelImage image;
    };
    auto frameWith = [&](int coins) {
        table.FillTo(coins);
        window.CaptureNextFrame();
        runtime.RunFrame();
        return Seen{window.renderer()->lastFrameStats(), window.lastCapture()};
    };
    const Seen ten = frameWith(10);
    const Seen hundred = frameWith(100);

    EXPECT_EQ(ten.stats.drawCalls, hundred.stats.drawCalls);
    // The floor and one batch per kind of coin.
    EXPECT_EQ(ten.stats.meshBatches, 1 + kValues);
    EXPECT_EQ(hundred.stats.meshBatches, 1 + kValues);
    // Every coin is still drawn: its body, its shadow and its face.
    EXPECT_EQ(hundred.stats.meshRenderers, 1 + 100);
    EXPECT_EQ(hundred.stats.shadowCasters, 1 + 100);
    EXPECT_EQ(hundred.stats.coinFaces, 100);
    EXPECT_EQ(ten.stats.coinFaces, 10);
    EXPECT_EQ(hundred.stats.instances - ten.stats.instances, 2 * 90);
    EXPECT_GT(hundred.stats.triangles, ten.stats.triangles);

    // Each instance lands where its own coin is: beside its face's text, every coin shows red.
    ASSERT_FALSE(hundred.image.empty());
    for (int i : {0, 9, 10, 45, 77, 99}) {
        const Vector3 beside = CoinTable::Place(i) + Vector3(0, 0.05f, 0.24f);
        const Vector3 p = table.camera->WorldToScreenPoint(beside);
        const Rgb c = PixelAt(hundred.image, int(p.x), int(p.y));
        EXPECT_TRUE(Reddish(c)) << "coin " << i << ": " << c.r << " " << c.g << " " << c.b;
    }
}

// The shadow map is drawn again only when what it holds changes: a resting scene keeps it, a block
// moved away redraws it, and the kept map shades the picture exactly as a fresh one does.
TEST(WindowRenderer, AShadowMapIsKeptWhileTheCastersRestAndRedrawnWhenOneMoves) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    // The table and a row of red blocks without bodies, so that nothing moves unless moved here.
    CoinTable table(runtime.scene(), 0);
    auto red = std::make_shared<Material>();
    red->color = Color(0.85f, 0.05f, 0.05f, 1);
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 6; ++i) {
        GameObject& block = runtime.scene().CreateObject("Block");
        block.transform().SetPosition(CoinTable::Place(i * 11) + Vector3(0, 0.25f, 0));
        block.AddComponent<MeshRenderer>(BoxMesh(Vector3(0.6f)), red);
        blocks.push_back(&block);
    }
    auto frame = [&] {
        window.CaptureNextFrame();
        runtime.RunFrame();
        return Renderer::FrameStats(window.renderer()->lastFrameStats());
    };
    EXPECT_TRUE(frame().shadowMapDrawn) << "the first frame draws its map";
    int redrawn = 0;
    for (int f = 0; f < 10; ++f)
        redrawn += frame().shadowMapDrawn ? 1 : 0;
    const Renderer::FrameStats resting = frame();
    const PixelImage kept = window.lastCapture();
    EXPECT_EQ(redrawn, 0) << "a resting scene redraws its shadow map";
    EXPECT_FALSE(resting.shadowMapDrawn);
    EXPECT_EQ(resting.shadowCasters, 1 + 6) << "the kept map still holds every caster";

    GameObject& moved = *blocks[3];
    const Vector3 home = moved.transform().position();
    moved.transform().SetPosition(home + Vector3(1.5f, 0, 0.5f));
    EXPECT_TRUE(frame().shadowMapDrawn);
    const PixelImage elsewhere = window.lastCapture();
    moved.transform().SetPosition(home);
    EXPECT_TRUE(frame().shadowMapDrawn);
    const PixelImage back = window.lastCapture();

    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(kept.rgba.size(), back.rgba.size());
    int differ = 0, differMoved = 0;
    for (std::size_t i = 0; i < kept.rgba.size(); ++i) {
        differ += std::abs(int(kept.rgba[i]) - int(back.rgba[i])) > 2 ? 1 : 0;
        differMoved += std::abs(int(kept.rgba[i]) - int(elsewhere.rgba[i])) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "the kept map and the one drawn anew shade the same picture";
    EXPECT_GT(differMoved, 100) << "the moved block and its shadow are drawn where it went";
}

// A renderer with a coarser stand-in draws it only while it is small on screen, and copies at
// either size still share one draw per mesh.
TEST(WindowRenderer, AMeshSmallOnScreenIsDrawnWithItsCoarserStandIn) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    // Triangles counted on screen only.
    window.renderer()->SetShadows(false);
    Scene& scene = runtime.scene();
    AddCameraLookingAtTheOrigin(scene);

    // The fine mesh is two boxes in one (24 triangles), the stand-in one box (12).
    auto fine = BoxMesh(Vector3(1.5f));
    fine->Append(*BoxMesh(Vector3(1.5f)));
    auto coarse = BoxMesh(Vector3(1.5f));
    auto material = std::make_shared<Material>();
    GameObject& t = scene.CreateTemplate("Box");
    MeshRenderer& r = t.AddComponent<MeshRenderer>(fine, material);
    r.coarser.push_back({coarse, 40});

    // 1.5 units wide seen from 10 units is about 100 pixels across at 640 pixels high; from 70,
    // about 15.
    struct Case {
        const char* what;
        std::vector<Vector3> places;
        long triangles;
        int batches;
    };
    const Case cases[] = {
        {"near", {Vector3(0, 0, 0)}, 24, 1},
        {"far", {Vector3(0, 0, 60)}, 12, 1},
        {"two near, two far",
         {Vector3(-2, 0, 0), Vector3(0, 10, 60), Vector3(2, 0, 0), Vector3(0, -10, 60)},
         2 * 24 + 2 * 12,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        for (const Vector3& at : c.places)
            made.push_back(&scene.Instantiate(t, at, Quaternion(1, 0, 0, 0)));
        runtime.RunFrame();
        const Renderer::FrameStats& stats = window.renderer()->lastFrameStats();
        EXPECT_EQ(stats.triangles, c.triangles);
        EXPECT_EQ(stats.meshBatches, c.batches);
        for (GameObject* o : made)
            scene.Destroy(*o);
        runtime.RunFrame();
    }
}

using hosttest::ButtonScreen;

TEST(WindowButton, AHeldButtonIsDrawnDarkerAndSmallerUntilReleasedOrLeft) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    ButtonScreen screen(runtime.scene());
    int clicks = 0;
    screen.button->onClick.Add([&clicks] { ++clicks; });

    const ScreenRect r = screen.rect->GetDrawnRect();
    const Vector2 centre = r.center();
    // Just inside the button's left edge: covered at full size, uncovered once shrunk.
    const Vector2 edge(r.min.x + r.size.x * 0.01f, centre.y);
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
    Rgb normal{};
    for (const Step& step : steps) {
        for (const PointerEvent& e : step.events)
            runtime.input().Queue(e);
        window.CaptureNextFrame();
        runtime.RunFrame();
        const PixelImage& image = window.lastCapture();
        ASSERT_FALSE(image.empty());
        const Rgb c = PixelAt(image, int(centre.x), int(centre.y));
        const Rgb e = PixelAt(image, int(edge.x), int(edge.y));
        if (std::string(step.what) == "untouched") normal = c;
        SCOPED_TRACE(step.what);
        if (step.pressedLook) {
            EXPECT_NEAR(c.b, normal.b * Renderer::kPressedShade, 3);
            EXPECT_NEAR(c.g, normal.g * Renderer::kPressedShade, 3);
            EXPECT_NE(e.b, c.b) << "the pressed button still covers its edge";
        } else {
            EXPECT_EQ(c.b, normal.b);
            EXPECT_EQ(e.b, normal.b);
        }
    }
    EXPECT_EQ(clicks, 1);

    // A button that cannot be clicked takes the press but never looks pressed.
    screen.button->interactable = false;
    runtime.input().Queue({Kind::Down, centre});
    window.CaptureNextFrame();
    runtime.RunFrame();
    EXPECT_EQ(PixelAt(window.lastCapture(), int(centre.x), int(centre.y)).b, normal.b);
    runtime.input().Queue({Kind::Up, centre});
    runtime.RunFrame();
}

// At a lowered scale the scene is drawn in fewer pixels and stretched over the screen, while the
// interface over it is drawn at the screen's own resolution: a button's edge is the same pixels as
// at full scale, the box's edge is not. Back at full scale the picture is the first one again.
TEST(WindowRenderer, AtALoweredScaleOnlyTheSceneLosesPixelsAndTheInterfaceStaysSharp) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    std::string error;
    auto opened = OpenTestWindow(error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    Scene& scene = runtime.scene();
    Camera& camera = AddCameraLookingAtTheOrigin(scene);
    // Below the button, on the plain background.
    const Vector3 boxCenter(-1.5f, -3.0f, 0);
    GameObject& box = scene.CreateObject("Box");
    box.transform().SetPosition(boxCenter);
    box.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)));
    auto material = std::make_shared<Material>();
    material->color = Color(0.9f, 0.1f, 0.1f, 1);
    box.AddComponent<MeshRenderer>(BoxMesh(Vector3(1.5f)), material);
    ButtonScreen screen(scene);
    runtime.RunFrame();

    Renderer& renderer = *window.renderer();
    struct Drawn {
        PixelImage image;
        int drawCalls;
    };
    auto draw = [&](float scale) {
        renderer.SetSceneScale(scale);
        PixelImage image = window.DrawAndCapture(runtime);
        return Drawn{std::move(image), renderer.lastFrameStats().drawCalls};
    };
    const Drawn full = draw(1), half = draw(0.5f), again = draw(1);
    ASSERT_FALSE(full.image.empty());
    ASSERT_EQ(half.image.width, full.image.width);
    ASSERT_EQ(half.image.height, full.image.height);
    EXPECT_EQ(half.drawCalls, full.drawCalls + 1) << "the stretch, at a lowered scale only";
    EXPECT_EQ(again.drawCalls, full.drawCalls);
    EXPECT_EQ(again.image.rgba, full.image.rgba) << "full scale draws straight to the screen as before";

    // The button and a margin round it, its edges included: the same pixels at both scales.
    const ScreenRect r = screen.rect->GetDrawnRect();
    int around = 0, changed = 0;
    for (int y = int(r.min.y) - 3; y <= int(r.max().y) + 3; ++y)
        for (int x = int(r.min.x) - 3; x <= int(r.max().x) + 3; ++x) {
            ++around;
            changed +=
                full.image.At(x, full.image.height - 1 - y) != half.image.At(x, half.image.height - 1 - y);
        }
    EXPECT_GT(around, 1000);
    EXPECT_EQ(changed, 0) << "of " << around << " pixels round the button";

    // The box: still where the camera puts it, but its slanted edges are coarser.
    const Vector3 projected = camera.WorldToScreenPoint(boxCenter);
    EXPECT_TRUE(Reddish(PixelAt(half.image, int(projected.x), int(projected.y))));
    int boxChanged = 0;
    for (int y = int(projected.y) - 60; y <= int(projected.y) + 60; ++y)
        for (int x = int(projected.x) - 60; x <= int(projected.x) + 60; ++x)
            boxChanged +=
                full.image.At(x, full.image.height - 1 - y) != half.image.At(x, half.image.height - 1 - y);
    EXPECT_GT(boxChanged, 50) << "the scene drawn in a quarter of the pixels";
}

TEST(WindowBuild, ScreenshotOfTheGameIsAPictureOfTheWholeWindow) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("breakbank-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "shot.png";
    const std::string command = std::string(BREAKBANK_BINARY) + " --frames 60 --seed 4 --data-dir " +
                                (dir / "data").string() + " --screenshot " + png.string() + " > " +
                                (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(png));

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    // The default portrait window.
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<std::uint32_t> colours;
    for (int i = 0; i < w * h; ++i)
        colours.insert((std::uint32_t(pixels[3 * i]) << 16) | (pixels[3 * i + 1] << 8) | pixels[3 * i + 2]);
    stbi_image_free(pixels);
    // Table, walls, bank, shading and text: far more than a cleared screen.
    EXPECT_GT(colours.size(), 50u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace host
