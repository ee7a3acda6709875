// The camera: rays through screen points, projection of world points, the main camera.
#include <gtest/gtest.h>

#include "host/Runtime.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"

using namespace host;

namespace {

// Checks that a camera's conversions between screen and world agree with one another, and which
// camera counts as the main one. The fixture places one tagged, tilted camera in a headless
// runtime, and gtest builds it anew per test, so a test may retag, disable or destroy it freely.
// Most tests convert a point one way and compare it with the camera's transform, trigonometry or
// the opposite conversion. The last test stands outside the fixture because it needs control over
// when each runtime begins and ends.
class CameraTest : public ::testing::Test {
protected:
    // Must stay declared before the two references below, whose initialisers create objects in its
    // scene.
    Runtime rt; // headless: 720 x 1280
    GameObject& object = rt.scene().CreateObject("camera");
    Camera& camera = object.AddComponent<Camera>();
    void SetUp() override {
        object.tag = "MainCamera";
        // Above the table, looking down at it at an angle.
        object.transform().SetPositionAndRotation({0, 10, -8}, EulerDegrees({50, 0, 0}));
    }
};

// The tolerance bounds each axis separately, not the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, TheRayThroughTheScreenCentreIsTheViewDirection) {
    // Half of 720 x 1280, so the ray has no sideways or vertical lean and must start on the near
    // plane straight ahead.
    Ray ray = camera.ScreenPointToRay(Vector2(360, 640));
    ExpectNear(ray.direction, object.transform().forward(), 1e-5f);
    ExpectNear(ray.origin,
               object.transform().position() + object.transform().forward() * camera.nearClipPlane, 1e-5f);
    EXPECT_NEAR(glm::length(camera.ScreenPointToRay(Vector2(0, 0)).direction), 1, 1e-5f);
}

TEST_F(CameraTest, PixelsStartAtTheBottomLeftWithTheCamerasRightAndUp) {
    Vector3 right = object.transform().right(), up = object.transform().up();
    Vector3 ahead = object.transform().position() + object.transform().forward() * 10.0f;
    // Right and up are perpendicular to forward, so stepping along them moves the pixel but leaves
    // the depth at 10.
    Vector3 p = camera.WorldToScreenPoint(ahead + right + up);
    EXPECT_GT(p.x, 360);
    EXPECT_GT(p.y, 640);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    Ray bottomLeft = camera.ScreenPointToRay(Vector2(0, 0));
    EXPECT_LT(glm::dot(bottomLeft.direction, right), 0);
    EXPECT_LT(glm::dot(bottomLeft.direction, up), 0);
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheScreenHeight) {
    camera.fieldOfView = 60;
    Ray top = camera.ScreenPointToRay(Vector2(360, 1280));
    float angle = glm::degrees(std::acos(glm::dot(top.direction, object.transform().forward())));
    // The field of view is the full angle, so the top edge lies half of 60 degrees from the axis.
    EXPECT_NEAR(angle, 30, 1e-3f);
    Ray side = camera.ScreenPointToRay(Vector2(720, 640));
    // The width scales the tangent, not the angle: tan 30° is about 0.577, times 0.5625 gives
    // 0.325, or about 18 degrees.
    float half = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 720.0f / 1280.0f));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(side.direction, object.transform().forward()))), half, 1e-3f);
}

TEST_F(CameraTest, ScreenRaysAndProjectionAreInverses) {
    for (Vector2 pixels : {Vector2(0, 0), Vector2(720, 1280), Vector2(100, 900), Vector2(611, 37)}) {
        Ray ray = camera.ScreenPointToRay(pixels);
        for (float distance : {0.5f, 3.0f, 40.0f}) {
            Vector3 screen = camera.WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(screen.x, pixels.x, 1e-2f);
            EXPECT_NEAR(screen.y, pixels.y, 1e-2f);
            // The z of the screen point is depth along the view direction, not distance along the
            // ray, so the way back needs the projected z and not `distance`.
            ExpectNear(camera.ScreenToWorldPoint(screen), ray.GetPoint(distance), 1e-3f);
        }
    }
    Vector3 world(1.5f, 0, 2.5f);
    Vector3 screen = camera.WorldToScreenPoint(world);
    Ray ray = camera.ScreenPointToRay(Vector2(screen));
    // The ray through the projected point passes through the world point.
    Vector3 toPoint = world - ray.origin;
    ExpectNear(glm::normalize(toPoint), ray.direction, 1e-4f);
}

TEST_F(CameraTest, TheMatricesForTheRendererAgreeWithTheProjection) {
    Vector3 world(-2, 0.5f, 3);
    glm::vec4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix() * glm::vec4(world, 1);
    // Dividing by w brings visible points into -1 to 1, which the checks below map to pixels: 0
    // becomes 360 across and 640 up.
    Vector2 ndc = Vector2(clip) / clip.w;
    Vector3 screen = camera.WorldToScreenPoint(world);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 720, screen.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 1280, screen.y, 1e-2f);
    EXPECT_NEAR(clip.w, screen.z, 1e-4f);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstActiveOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), &camera);
    GameObject& other = rt.scene().CreateObject("other");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &camera) << "untagged";
    other.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &camera);
    object.SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    object.SetActive(true);
    EXPECT_EQ(Camera::main(), &camera);
    // The second camera is still disabled, so nothing is left to be main once this one is gone
    // after the frame.
    Destroy(object);
    rt.RunFrame();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ACameraInATemplateIsNeverTheMainCamera) {
    // Without this the fixture's own camera would be found, and the test could not show that the
    // template is skipped.
    object.tag = "Untagged";
    GameObject& tpl = rt.scene().CreateTemplate("camera template");
    tpl.tag = "MainCamera";
    tpl.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
}

// Each runtime's scene has its own main camera and light: a second runtime in the same process
// neither sees nor hides the first one's.
TEST(CameraAndLight, TwoRuntimesSideBySideKeepTheirOwnMainCameraAndLight) {
    Runtime first;
    GameObject& c1 = first.scene().CreateObject("camera");
    c1.tag = "MainCamera";
    Camera& camera1 = c1.AddComponent<Camera>();
    Light& light1 = c1.AddComponent<Light>();
    {
        // Constructing a runtime makes it the current one, which the calls without a scene use;
        // leaving this block makes the first current again.
        Runtime second;
        EXPECT_EQ(Camera::main(), nullptr) << "the current runtime's scene has none";
        EXPECT_EQ(Light::main(), nullptr);
        GameObject& c2 = second.scene().CreateObject("camera");
        c2.tag = "MainCamera";
        Camera& camera2 = c2.AddComponent<Camera>();
        Light& light2 = c2.AddComponent<Light>();
        EXPECT_EQ(Camera::main(), &camera2);
        EXPECT_EQ(Light::main(), &light2);
        EXPECT_EQ(Camera::main(first.scene()), &camera1);
        EXPECT_EQ(Light::main(first.scene()), &light1);
        c1.SetActive(false);
        EXPECT_EQ(Camera::main(second.scene()), &camera2);
        EXPECT_EQ(Camera::main(first.scene()), nullptr);
        // The checks after the block expect the first camera and light to be active again.
        c1.SetActive(true);
    }
    EXPECT_EQ(Camera::main(), &camera1);
    EXPECT_EQ(Light::main(), &light1);
}

} // namespace
