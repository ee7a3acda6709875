// An interface element pinned to a point of the world through the main camera.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Tags.h"
#include "host/render/Camera.h"
#include "interface/InterfaceTestSupport.h"
#include "interface/WorldToUIPanel.h"

namespace {

// Pins an element to world points and compares its anchored position with one worked out
// independently from the camera, the screen's half size and the canvas scale. A call to show
// places the element at once; following a target needs a frame after each change. The first frame
// also matters because the follower takes its half sizes at its start, so most tests run one
// before they place anything. The members are built in order: the element exists before the
// follower that refers to it.
class WorldToUIPanelTest : public uitest::InterfaceTest {
protected:
    host::Camera& camera = MakeCamera();
    host::GameObject& element = rt.scene().CreateObject("UiPanel", &canvas.transform());
    WorldToUIPanel& follower = MakeFollower();
    host::GameObject& target = rt.scene().CreateObject("target");

    host::Camera& MakeCamera() {
        host::GameObject& o = rt.scene().CreateObject("Main Camera");
        o.tag = Tags::MAIN_CAMERA;
        // Ten units up, ten back and tilted by 45 degrees, the camera looks straight at the world
        // origin.
        o.transform().SetPositionAndRotation({0, 10, -10}, host::EulerDegrees({45, 0, 0}));
        return o.AddComponent<host::Camera>();
    }
    WorldToUIPanel& MakeFollower() {
        element.AddComponent<host::RectTransform>();
        WorldToUIPanel& f = canvas.AddComponent<WorldToUIPanel>();
        f.UiPanel = *element.GetComponent<host::RectTransform>();
        f.Offset = {5, 7};
        return f;
    }
    host::Vector2 placed() const { return element.GetComponent<host::RectTransform>()->anchoredPosition; }
    // Screen pixels are taken from the centre, divided by the canvas scale, and only then offset,
    // so the offset is in canvas units. On a 720-pixel screen with a scale of 2/3, a point at
    // pixel x = 540 gives (540 - 360) / (2/3) + 5 = 275.
    host::Vector2 Expected(host::Vector3 world, host::Vector2 half) const {
        host::Vector3 s = camera.WorldToScreenPoint(world);
        const float scale = element.GetComponent<host::RectTransform>()->scaleFactor();
        return (host::Vector2(s.x, s.y) - half) / scale + follower.Offset;
    }
};

void ExpectNear(host::Vector2 actual, host::Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

// No frame is run, so the follower has not started and positions are measured from the screen's
// corner instead of its centre.
TEST_F(WorldToUIPanelTest, BeforeItsStartTheHalfSizesAreZero) {
    const host::Vector3 point{1, 0, 2};
    element.SetActive(false);
    follower.ShowOnPos(true, point);
    EXPECT_TRUE(element.activeSelf());
    ExpectNear(placed(), Expected(point, {0, 0}));
    EXPECT_EQ(follower.currentScreenPos, camera.WorldToScreenPoint(point));
    EXPECT_GT(follower.currentScreenPos.z, 0) << "the depth in front of the camera";
}

TEST_F(WorldToUIPanelTest, AfterItsStartPositionsAreFromTheScreenCentre) {
    rt.RunFrame();
    EXPECT_EQ(follower.halfWidth, 360);
    EXPECT_EQ(follower.halfHeight, 640);
    follower.ShowOnPos(true, {0, 0, 0});
    ExpectNear(placed(), Expected({0, 0, 0}, {360, 640}));
    follower.ShowOnPos(false, {3, 0, 0});
    EXPECT_FALSE(element.activeSelf());
    SCOPED_TRACE("placed even while hidden");
    ExpectNear(placed(), Expected({3, 0, 0}, {360, 640}));
    EXPECT_FALSE(follower.updatePos);
}

TEST_F(WorldToUIPanelTest, OnAScreenOfAnotherSizeTheElementSitsOnItsPoint) {
    // 720 x 1280 against a canvas laid out for 1080 x 1920.
    ASSERT_NE(element.GetComponent<host::RectTransform>()->scaleFactor(), 1.0f);
    // Without an offset the drawn position must equal the projected point itself, which checks the
    // scale without relying on Expected.
    follower.Offset = {0, 0};
    rt.RunFrame();
    for (host::Vector3 point : {host::Vector3(0, 0, 0), host::Vector3(3, 0, 4), host::Vector3(-2, 1, -3)}) {
        follower.ShowOnPos(true, point);
        const host::Vector3 s = camera.WorldToScreenPoint(point);
        const host::Vector2 drawn = element.GetComponent<host::RectTransform>()->ScreenPosition();
        EXPECT_NEAR(drawn.x, s.x, 0.01f);
        EXPECT_NEAR(drawn.y, s.y, 0.01f);
    }
}

TEST_F(WorldToUIPanelTest, ShownForATargetItFollowsUntilTheTargetIsGone) {
    rt.RunFrame();
    follower.Show(true, target.transform());
    EXPECT_TRUE(follower.updatePos);
    // The target moves after the call to show, so only the update in the next frame can bring the
    // element here.
    target.transform().SetPosition({2, 1, 0});
    rt.RunFrame();
    ExpectNear(placed(), Expected({2, 1, 0}, {360, 640}));
    target.transform().SetPosition({-2, 0, 3});
    rt.RunFrame();
    ExpectNear(placed(), Expected({-2, 0, 3}, {360, 640}));

    const host::Vector2 last = placed();
    host::Destroy(target);
    // Two frames, so that an update also runs after a destruction that waits for the end of a
    // frame.
    rt.RunFrame();
    rt.RunFrame();
    EXPECT_EQ(placed(), last);
    EXPECT_TRUE(follower.updatePos) << "left set";
}

// While it follows, whatever moves the element off its point is followed in the next frame: the
// camera turned, moved with its parent or given another lens, the screen resized, the offset
// changed, the element moved by other code or given a canvas of another scale.
TEST_F(WorldToUIPanelTest, AFollowingElementIsPlacedAgainWhenAnythingItsPlaceDependsOnChanges) {
    // The rig stands at the origin; moving it later shifts the camera in the world without
    // touching the camera's own local position.
    host::GameObject& rig = rt.scene().CreateObject("rig");
    camera.transform().SetParent(&rig.transform());
    host::GameObject& otherCanvas = rt.scene().CreateObject("Other canvas");
    otherCanvas.AddComponent<host::Canvas>().referenceResolution = {540, 960};
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, as none is undone: the turned camera, the new screen and the new offset
    // all still hold when the target moves at the end. A new entry therefore has to differ from
    // the state left by those before it.
    const std::vector<Change> changes = {
        {"the camera turns",
         [&] {
             camera.transform().SetRotation(host::EulerDegrees({50, 5, 0}));
         }},
        {"the camera's parent moves",
         [&] {
             rig.transform().SetPosition({1, 0.5f, 0});
         }},
        {"the camera's lens", [&] { camera.fieldOfView += 7; }},
        {"the screen",
         [&] {
             platform().Resize({768, 1024});
         }},
        {"the offset",
         [&] {
             follower.Offset = {-9, 3};
         }},
        {"other code moves the element",
         [&] {
             // Neither the camera nor the target changes here, so a follower that compared only
             // those would leave the element at this position.
             element.GetComponent<host::RectTransform>()->anchoredPosition = {400, -300};
         }},
        {"another canvas", [&] { element.transform().SetParent(&otherCanvas.transform()); }},
        {"the target moves",
         [&] {
             target.transform().SetPosition({-1, 0, 2});
         }},
    };
    rt.RunFrame();
    follower.Show(true, target.transform());
    target.transform().SetPosition({2, 1, 0});
    rt.RunFrame();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        rt.RunFrame();
        // Read afresh after each change: the resize to 768 x 1024 turns the halves from 360 and
        // 640 into 384 and 512.
        const host::Vector2 half = rt.screenSize() * 0.5f;
        EXPECT_EQ(follower.halfWidth, half.x);
        EXPECT_EQ(follower.currentScreenPos, camera.WorldToScreenPoint(target.transform().position()));
        ExpectNear(placed(), Expected(target.transform().position(), half));
    }
}

TEST_F(WorldToUIPanelTest, HidingOrShowingOffStopsNothingButTheElement) {
    rt.RunFrame();
    follower.Show(true, target.transform());
    follower.Hide();
    EXPECT_FALSE(element.activeSelf());
    EXPECT_TRUE(follower.updatePos) << "Hide leaves following on";
    // Unlike Hide, showing with false also ends the following, so the target's move below must
    // leave the element where this call put it.
    follower.Show(false, target.transform());
    EXPECT_FALSE(follower.updatePos);
    const host::Vector2 before = placed();
    target.transform().SetPosition({4, 0, 4});
    rt.RunFrame();
    EXPECT_EQ(placed(), before);
}

} // namespace
