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

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "host/Runtime.h"
#include "host/platform/sdl/SdlPlatform.h"
#include "host/render/Camera.h"
#include "host/render/CameraShake.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

namespace host {
namespace {

// Only the exact value "1" counts; unset, empty or "true" all leave the skip in place.
bool WindowRequired() {
    const char* v = std::getenv("BREAKBANK_REQUIRE_WINDOW");
    return v && std::string(v) == "1";
}

// Judges by the environment alone, before a window is tried, and takes an empty DISPLAY as none.
// Opening can still fail after a true result, so the tests that open a window check that
// separately.
bool DisplayAvailable() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display && *display && !(driver && std::string(driver) == "dummy");
}

// This has to be a macro: FAIL and GTEST_SKIP return from the function they stand in, so inside a
// helper they would leave the test running without a window. The do-while makes it a single
// statement, fit to follow an unbraced if.
#define REQUIRE_DISPLAY_OR_SKIP(why)                                                                         \
    do {                                                                                                     \
        if (WindowRequired()) FAIL() << "no window: " << (why);                                              \
        GTEST_SKIP() << "no window: " << (why);                                                              \
    } while (0)

// An axis-aligned box of `size` centred on the origin, faces wound outwards.
std::shared_ptr<Mesh> BoxMesh(Vector3 size) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    // Each pass builds one face with four vertices of its own, 24 in all, because corners shared
    // between faces would need three different normals.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n(0);
            n[axis] = sign;
            Vector3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            // Taken in cyclic order, u cross v points along the positive axis: for axis 0, y cross
            // z gives x. Swapping them on the negative side turns it to -x, so the corners a, b,
            // cc, d go round the outward normal there too.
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
// Screen coordinates count from the bottom and image rows from the top, so y is flipped: in a
// picture 640 high, y = 0 reads row 639. Red sits in the top byte, then green and blue; the lowest
// byte is dropped.
Rgb PixelAt(const PixelImage& image, int x, int yFromBottom) {
    const std::uint32_t p = image.At(x, image.height - 1 - yFromBottom);
    return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}
// Compares the channels with each other instead of with one exact colour, so shading may darken
// the box: (100, 40, 40) passes, while a grey fails at any brightness.
bool Reddish(Rgb c) {
    return c.r > 80 && c.r > 2 * c.g && c.r > 2 * c.b;
}
bool Greenish(Rgb c) {
    return c.g > 120 && c.g > 2 * c.r && c.g > 2 * c.b;
}

TEST(WindowPlatform, DrawsTheBoxWhereTheCameraProjectsItAndTheLabelInsideItsRect) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    SdlPlatform::Settings settings;
    settings.width = 360;
    settings.height = 640;
    settings.hidden = true;
    settings.vsync = false;
    std::string error;
    auto opened = SdlPlatform::Open(settings, error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    // Taken before the move, since `opened` gives up the platform on the next line. The runtime
    // holds it from then on, so the reference is good only while the runtime lives.
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    Scene& scene = runtime.scene();

    GameObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50;
    cameraObject.transform().SetPosition({0, 0, -10});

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
    // Pure green sets the glyphs apart from the red box, so counting Greenish pixels counts text.
    label.text = "<color=#00FF00>5¢ $1</color>";
    label.fontSize = 120;

    // The request has to come before the frame it is meant for; lastCapture() is read once that
    // frame has run.
    window.CaptureNextFrame();
    runtime.RunFrame();
    const PixelImage& image = window.lastCapture();
    ASSERT_FALSE(image.empty());
    // The camera's screen points serve as pixel indices below, which only works if the picture is
    // exactly as large as the screen.
    const Vector2 screen = window.ScreenSize();
    ASSERT_EQ(image.width, int(screen.x));
    ASSERT_EQ(image.height, int(screen.y));

    const Vector3 projected = camera.WorldToScreenPoint(boxCenter);
    // A positive z means the point lies in front of the camera. The checks that follow hold it to
    // the lower left quarter, so that its two mirror places are truly elsewhere.
    ASSERT_GT(projected.z, 0);
    const int bx = int(projected.x), by = int(projected.y);
    ASSERT_LT(bx, image.width / 2);
    ASSERT_LT(by, image.height / 2);
    const Rgb centre = PixelAt(image, bx, by);
    EXPECT_TRUE(Reddish(centre)) << centre.r << " " << centre.g << " " << centre.b;
    // The mirror images of the box's place show the background.
    for (auto [x, y] : {std::pair{image.width - 1 - bx, by}, {bx, image.height - 1 - by}}) {
        // First left and right are exchanged, then top and bottom: for a box at (100, 150) in a
        // 360 by 640 picture, the samples are (259, 150) and (100, 489).
        const Rgb mirrored = PixelAt(image, x, y);
        EXPECT_FALSE(Reddish(mirrored)) << "at " << x << "," << y;
    }

    // The label's green glyphs fall inside its drawn rect, and nowhere else.
    const ScreenRect rect = labelObject.GetComponent<RectTransform>()->GetDrawnRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The half added to x and y tests the pixel's centre against the rect, not its corner.
            if (!Greenish(PixelAt(image, x, y))) continue;
            (rect.Contains(Vector2(x + 0.5f, y + 0.5f)) ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST(WindowPlatform, ABurstOfSparksLightsUpWhereItIsAndAShakeMovesOnlyThePicture) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    SdlPlatform::Settings settings;
    settings.width = 360;
    settings.height = 640;
    settings.hidden = true;
    settings.vsync = false;
    std::string error;
    auto opened = SdlPlatform::Open(settings, error);
    if (!opened) REQUIRE_DISPLAY_OR_SKIP(error);
    SdlPlatform& window = *opened;
    Runtime runtime(std::move(opened));
    Scene& scene = runtime.scene();

    GameObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50;
    cameraObject.transform().SetPosition({0, 0, -10});
    ImpulseListener& shake = cameraObject.AddComponent<ImpulseListener>();

    // Still sparks in a small cloud off to the upper right, behind which there is only background.
    const Vector3 cloud(1.5f, 2.5f, 0);
    GameObject& fxObject = scene.CreateObject("Sparks");
    fxObject.transform().SetPosition(cloud);
    ParticleSystem& fx = fxObject.AddComponent<ParticleSystem>();
    // Nothing may appear before Emit, or the first capture would not show the bare background.
    fx.playOnEnable = false;
    // With no speed, no gravity and a long lifetime the sparks stay where they were emitted, so
    // one projected point serves for all the captures.
    fx.startSpeedMin = fx.startSpeedMax = 0;
    fx.gravity = Vector3(0);
    fx.lifetimeMin = fx.lifetimeMax = 100;
    fx.startSizeMin = fx.startSizeMax = 0.8f;
    fx.boxHalfExtents = Vector3(0.3f);
    fx.colors = {Color(1, 0.9f, 0.3f, 1)};

    const Vector3 projected = camera.WorldToScreenPoint(cloud);
    const int px = int(projected.x), py = int(projected.y);
    // The lambda returns the picture by value, so `before` and `lit` stay as they were when later
    // frames are captured.
    auto capture = [&] {
        window.CaptureNextFrame();
        runtime.RunFrame();
        return window.lastCapture();
    };
    const PixelImage before = capture();
    ASSERT_FALSE(before.empty());
    const Rgb background = PixelAt(before, px, py);
    // A dark start gives the later check its meaning: red above 200 at this pixel must then come
    // from the sparks.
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
    // The offset is read after one frame has run, and the capture runs another, so the shake has
    // to last through both.
    runtime.RunFrame();
    ASSERT_GT(glm::length(shake.offset()), 1.0f);
    const PixelImage shaken = capture();
    int changed = 0;
    // Every fourth pixel each way is enough: 360 by 640 gives 90 times 160, or 14400 samples, of
    // which more than 100 must differ.
    for (int y = 0; y < shaken.height; y += 4)
        for (int x = 0; x < shaken.width; x += 4)
            if (shaken.At(x, y) != lit.At(x, y)) ++changed;
    EXPECT_GT(changed, 100);
    const Vector3 again = camera.WorldToScreenPoint(cloud);
    // Compared exactly, without a tolerance: the camera itself has not moved, so the same point
    // must project to the same numbers.
    EXPECT_EQ(again, projected);
    EXPECT_EQ(cameraObject.transform().position(), Vector3(0, 0, -10));
}

TEST(WindowBuild, ScreenshotOfTheGameIsAPictureOfTheWholeWindow) {
    if (!DisplayAvailable()) REQUIRE_DISPLAY_OR_SKIP("DISPLAY is unset or the video driver is dummy");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("breakbank-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "shot.png";
    // The game runs as a process of its own with a fixed seed and a data folder inside the test's
    // directory. Both its output streams go to log.txt, which stays on disk if an ASSERT below
    // ends the test before the final remove_all.
    const std::string command = std::string(BREAKBANK_BINARY) + " --frames 60 --seed 4 --data-dir " +
                                (dir / "data").string() + " --screenshot " + png.string() + " > " +
                                (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(png));

    int w = 0, h = 0, channels = 0;
    // The last argument asks for three bytes a pixel whatever the file holds, which the indexing
    // below relies on; `channels` receives the file's own count.
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    // The default portrait window.
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<std::uint32_t> colours;
    // Packs each pixel into one number so that the set counts distinct colours: (255, 0, 16)
    // becomes 0xFF0010.
    for (int i = 0; i < w * h; ++i)
        colours.insert((std::uint32_t(pixels[3 * i]) << 16) | (pixels[3 * i + 1] << 8) | pixels[3 * i + 2]);
    stbi_image_free(pixels);
    // Table, walls, bank, shading and text: far more than a cleared screen.
    EXPECT_GT(colours.size(), 50u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace host
