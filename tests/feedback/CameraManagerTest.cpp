// Framing a point with the gameplay camera along its creation direction.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "core/Messenger.h"
#include "feedback/CameraManager.h"
#include "host/Runtime.h"

namespace {

// Checks that a manager places the camera at a framed point plus an offset, whose direction and
// base length come from where the camera stood when the manager was created. MakeManager therefore
// moves the camera first and instantiates the manager afterwards. Other tests check that framing
// keeps the rotation and that the manager's message listener comes and goes with its enabled
// state.
class CameraManagerTest : public ::testing::Test {
protected:
    host::Runtime rt;
    host::GameObject& camera = rt.scene().CreateObject("GameplayCamera");
    host::Camera& lens = camera.AddComponent<host::Camera>();

    CameraManager& MakeManager(host::Vector3 cameraAt) {
        camera.transform().SetPosition(cameraAt);
        host::GameObject& authored = rt.scene().CreateTemplate("CameraManager");
        authored.AddComponent<CameraManager>().GameplayCamera = lens;
        return *rt.scene().Instantiate(authored).GetComponent<CameraManager>();
    }
};

void ExpectNear(host::Vector3 actual, host::Vector3 expected) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "component " << i;
}

TEST_F(CameraManagerTest, KeepsItsCreationDirectionAndDistancePlusTheSize) {
    // d is the length of the start offset (0, 10, -10), about 14.142, and k is the share of it in
    // y and in z. Size 1 gives a distance of 15.142, so y is about 10.707 and z about -10.707;
    // size -4 gives 10.142 and about 7.171.
    const float d = 10 * 1.41421356f;
    const float k = 0.70710678f;
    struct Case {
        const char* what;
        host::Vector3 start;
        float size;
        host::Vector3 point;
        host::Vector3 expected;
    };
    const Case cases[] = {
        {"size 0 on the origin puts it back", {0, 10, -10}, 0, {0, 0, 0}, {0, 10, -10}},
        {"one unit further, framing (2, 0, 0)", {0, 10, -10}, 1, {2, 0, 0}, {2, (d + 1) * k, -(d + 1) * k}},
        {"negative sizes come nearer", {0, 10, -10}, -4, {0, 0, 0}, {0, (d - 4) * k, -(d - 4) * k}},
        {"started at the origin: no direction", {0, 0, 0}, 5, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraManager& manager = MakeManager(c.start);
        camera.transform().SetPosition({50, 50, 50}); // moved since: the creation placement counts
        manager.SetCameraSize(c.size, c.point);
        ExpectNear(camera.transform().position(), c.expected);
        // Removes this case's manager before the next one is made for the same camera.
        host::DestroyImmediate(manager.gameObject());
    }
}

TEST_F(CameraManagerTest, LeavesTheCameraRotationAlone) {
    const host::Quaternion tilt = host::EulerDegrees({45, 0, 0});
    camera.transform().SetRotation(tilt);
    CameraManager& manager = MakeManager({0, 10, -10});
    manager.SetCameraSize(3, {1, 0, 1});
    EXPECT_EQ(camera.transform().rotation(), tilt);
}

std::size_t StateListeners() {
    auto& table = MessengerInternal::eventTable();
    auto entry = table.find(Message::PostGameStateChange);
    // A message without an entry in the table counts as 0 listeners.
    return entry == table.end() ? 0 : entry->second.listeners.size();
}

TEST_F(CameraManagerTest, ListensToStateChangesOnlyWhileEnabled) {
    // The event table is shared beyond this test, so counts are compared with a baseline.
    const std::size_t before = StateListeners();
    CameraManager& manager = MakeManager({0, 10, -10});
    EXPECT_EQ(StateListeners(), before + 1);
    manager.SetEnabled(false);
    EXPECT_EQ(StateListeners(), before);
    // Enabled again first, so that it is the destruction that has to remove the listener.
    manager.SetEnabled(true);
    host::DestroyImmediate(manager.gameObject());
    EXPECT_EQ(StateListeners(), before) << "a destroyed manager leaves no listener behind";
}

} // namespace
