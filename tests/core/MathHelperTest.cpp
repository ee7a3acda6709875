// Geometry helpers: angles, directions, circles, angle normalising and clamping, snapping, nearest search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/MathHelper.h"
#include "host/Runtime.h"

namespace {

using host::Vector2;
using host::Vector3;
constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-5f;

// Compares each component separately, so a failure shows which axis is off. A tolerance of 0 asks
// for exact results and is used where no rounding is expected.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two rotations are the same when they move two independent axes alike.
void ExpectSameRotation(host::Quaternion actual, host::Quaternion expected) {
    // Comparing turned axes instead of quaternion components lets q and -q pass as equal, since
    // both describe the same rotation.
    ExpectNear(actual * Vector3(1, 0, 0), expected * Vector3(1, 0, 0), 1e-4f);
    ExpectNear(actual * Vector3(0, 1, 0), expected * Vector3(0, 1, 0), 1e-4f);
}

host::Quaternion AboutZ(float degrees) {
    return host::AngleAxisDegrees(degrees, Vector3(0, 0, 1));
}

TEST(MathHelperTest, RemapIsLinearAndUnclamped) {
    struct Case {
        float value, from1, to1, from2, to2, expected;
    };
    // Ranges may run backwards. 2 in [0, 10] mapped to [10, 0] is 10 + 0.2 * (0 - 10) = 8, and 0.5
    // in [1, 0] is half-way, giving 0.35 + 0.5 * 0.25 = 0.475. Values outside the source range go
    // past the target range: 15 becomes 250.
    for (const Case& c : std::vector<Case>{{5, 0, 10, 100, 200, 150},
                                           {15, 0, 10, 100, 200, 250},
                                           {-5, 0, 10, 100, 200, 50},
                                           {2, 0, 10, 10, 0, 8},
                                           {0.5f, 1, 0, 0.35f, 0.6f, 0.475f}})
        EXPECT_NEAR(MathHelper::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected, kTolerance)
            << c.value << " from [" << c.from1 << ", " << c.to1 << "]";
}

TEST(MathHelperTest, AngleBetweenIsSignedByWhichPointIsHigher) {
    struct Case {
        Vector2 from, to;
        float expected;
    };
    // Results are degrees from the +x axis, positive when the second point is higher. Straight
    // left gives +180, not -180, and two equal points give 0. From (0,0) to (-1,-1) the result is
    // -135, not 225.
    for (const Case& c : std::vector<Case>{{{0, 0}, {0, -1}, -90},
                                           {{0, 0}, {-1, 0}, 180},
                                           {{1, 1}, {1, 1}, 0},
                                           {{0, 0}, {1, 1}, 45},
                                           {{0, 0}, {-1, -1}, -135},
                                           {{2, 3}, {1, 3}, 180},
                                           {{5, 5}, {5, 9}, 90}})
        EXPECT_NEAR(MathHelper::AngleBetween(c.from, c.to), c.expected, 1e-4f)
            << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y << ")";
}

TEST(MathHelperTest, AngleBetween3DMeasuresInTheHorizontalPlane) {
    struct Case {
        Vector3 from, to;
        float expected;
    };
    // Here z takes the part of y and the heights are ignored. Going from (1,0,1) to (2,9,2) moves
    // 1 along x and 1 along z, hence 45, while points that differ only in height give 0.
    for (const Case& c : std::vector<Case>{{{0, 0, 0}, {0, 5, -1}, -90},
                                           {{0, 0, 0}, {-2, -3, 0}, 180},
                                           {{1, 0, 1}, {2, 9, 2}, 45},
                                           {{1, 0, 1}, {1, 4, 1}, 0}})
        EXPECT_NEAR(MathHelper::AngleBetween3D(c.from, c.to), c.expected, 1e-4f);
}

TEST(MathHelperTest, DirectionToIsAUnitVectorOrZeroForOnePoint) {
    // The difference is (3, 4, 0) with length 5, so dividing by the length gives (0.6, 0.8, 0).
    ExpectNear(MathHelper::DirectionTo({1, 2, 3}, {4, 6, 3}), {0.6f, 0.8f, 0});
    ExpectNear(MathHelper::DirectionTo({0, 0, 0}, {0, -7, 0}), {0, -1, 0});
    // Equal points have no direction. The result must be exactly zero, not the NaN that a division
    // by the zero length would give.
    ExpectNear(MathHelper::DirectionTo({2, 2, 2}, {2, 2, 2}), {0, 0, 0}, 0);
}

TEST(MathHelperTest, PerpendicularsTurnAQuarterInTheirPlane) {
    // True turns clockwise, (x, y) to (y, -x), and false turns the other way. The length is kept
    // but z is dropped, so (2, 3, 9) becomes (3, -2, 0).
    ExpectNear(MathHelper::PerpendicularVector2D({1, 0, 0}, true), {0, -1, 0}, 0);
    ExpectNear(MathHelper::PerpendicularVector2D({1, 0, 0}, false), {0, 1, 0}, 0);
    ExpectNear(MathHelper::PerpendicularVector2D({2, 3, 9}, true), {3, -2, 0}, 0);
    // The same turn in the xz plane: true maps (x, z) to (z, -x) and y is dropped, so (2, 9, 3)
    // becomes (3, 0, -2).
    ExpectNear(MathHelper::PerpendicularVector3D({0, 0, 1}, true), {1, 0, 0}, 0);
    ExpectNear(MathHelper::PerpendicularVector3D({0, 0, 1}, false), {-1, 0, 0}, 0);
    ExpectNear(MathHelper::PerpendicularVector3D({2, 9, 3}, true), {3, 0, -2}, 0);
}

TEST(MathHelperTest, RotateDirectionByAngleTurnsXTowardYAndKeepsZ) {
    // The angle is in degrees, unlike the circle helpers, which take radians. Positive angles turn
    // counterclockwise, and the length is kept as well as z.
    ExpectNear(MathHelper::RotateDirectionByAngle({1, 0, 0}, 90), {0, 1, 0});
    ExpectNear(MathHelper::RotateDirectionByAngle({1, 0, 5}, 180), {-1, 0, 5});
    ExpectNear(MathHelper::RotateDirectionByAngle({0, 2, 0}, -90), {2, 0, 0});
}

TEST(MathHelperTest, LookAt2DTurnsAboutZ) {
    // Target straight above: a rotation of -180 degrees (not +180) about z.
    host::Quaternion above = MathHelper::LookAt2D({1, 1, 0}, {1, 4, 0});
    // A turn of -180 degrees has w = cos(-90) = 0 and z = sin(-90) = -1, while +180 would have z =
    // +1. ExpectSameRotation cannot tell these two apart, so the components are checked directly.
    EXPECT_NEAR(above.w, 0, 1e-6f);
    EXPECT_NEAR(above.z, -1, 1e-6f);
    // The local -y axis ends up pointing at the target: a turn of 90 degrees carries (0, -1) to
    // (1, 0), toward a target on the right.
    ExpectSameRotation(MathHelper::LookAt2D({0, 0, 0}, {3, 0, 0}), AboutZ(90));
    ExpectSameRotation(MathHelper::LookAt2D({0, 0, 0}, {-3, 0, 0}), AboutZ(-90));
}

TEST(MathHelperTest, AnglesOnCirclesAreRadiansFromPlusX) {
    // The first point is the centre. The offset (0, 2) points straight up, which is a quarter
    // turn, and its length does not matter.
    EXPECT_NEAR(MathHelper::AngleOnCircle({1, 1}, {1, 3}), kPi / 2, kTolerance);
    EXPECT_NEAR(MathHelper::AngleOnCircle({1, 1}, {0, 1}), kPi, kTolerance);
    // Only x and z count in the 3D form: the offset is 0 along x and -1 along z, and the drop of
    // 10 in height changes nothing.
    EXPECT_NEAR(MathHelper::AngleOnCircle3D({1, 5, 1}, {1, -5, 0}), -kPi / 2, kTolerance);
}

TEST(MathHelperTest, PointsOnCirclesHaveRadiusOneInTheirPlane) {
    // The point is the centre plus (cos, sin) of the angle, and the third coordinate becomes 0
    // instead of following the centre: z goes from 3 to 0 here, and y from 2 to 0 in the 3D form.
    ExpectNear(MathHelper::PointOnCircle({1, 2, 3}, kPi / 2), {1, 3, 0});
    ExpectNear(MathHelper::PointOnCircle3D({1, 2, 3}, kPi), {0, 0, 3});
    // The two angles are added, so pi/4 + pi/4 is a quarter turn and leads to (1 + 0, 0, 3 + 1).
    ExpectNear(MathHelper::MoveInCircleByAngle3D({1, 2, 3}, kPi / 4, kPi / 4), {1, 0, 4});
    // Only the direction in the xz plane is used. The result has length 1 whatever the input
    // length, and the height 7 is dropped.
    ExpectNear(MathHelper::RotateByAngle({3, 7, 0}, kPi / 2), {0, 0, 1});
    ExpectNear(MathHelper::RotateByAngle({0, 0, -4}, kPi / 2), {1, 0, 0});
}

TEST(MathHelperTest, MoveInCircleAdvancesByOneFrameOfGameTime) {
    host::Runtime rt;
    // A frame has to run first so that deltaTime holds the length of a step.
    rt.RunFrame();
    const float dt = rt.clock().deltaTime();
    ASSERT_NEAR(dt, 1.0f / 60, 1e-6f);
    const Vector3 center(1, 2, 7);
    const float radius = 2, start = 0.5f, velocity = 6;
    auto onCircle = [&](float angle) {
        // The expected z is 0 although the centre lies at z = 7.
        return Vector3(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), 0);
    };
    // Velocity is in radians per second: one frame adds 6 / 60 = 0.1, which leads from 0.5 to 0.6.
    // With the last argument true the same step is subtracted, giving 0.4.
    ExpectNear(MathHelper::MoveInCircle(center, radius, start, velocity, false),
               onCircle(start + velocity * dt));
    ExpectNear(MathHelper::MoveInCircle(center, radius, start, velocity, true),
               onCircle(start - velocity * dt));

    // With a time scale of 0 the next frame has a deltaTime of 0, so the point stays at the start
    // angle. This shows that the helper follows scaled game time.
    rt.clock().SetTimeScale(0);
    rt.RunFrame();
    ExpectNear(MathHelper::MoveInCircle(center, radius, start, velocity, true), onCircle(start));
}

TEST(MathHelperTest, NormalizeAngleBringsIntoOneTurn) {
    // The result lies from 0 up to but not including 360: -30 gains a turn, 725 loses two, and 360
    // itself becomes 0.
    const std::vector<std::pair<float, float>> cases = {{-30, 330}, {725, 5},  {360, 0},
                                                        {0, 0},     {-720, 0}, {359.5f, 359.5f}};
    for (auto [angle, expected] : cases)
        EXPECT_FLOAT_EQ(MathHelper::NormalizeAngle(angle), expected) << angle;
}

TEST(MathHelperTest, ClampAngleMovesTheWindowToTheAnglesTurn) {
    struct Case {
        float angle, min, max, expected;
    };
    // The limits are shifted by whole turns to the window nearest the angle before clamping. For
    // 200 that is [350, 370], giving 350, and for 725 the window [30, 60] moves to [750, 780],
    // giving 750. The result therefore stays in the angle's own turn and is not brought back to
    // 0..360.
    for (const Case& c : std::vector<Case>{{350, -10, 10, 350},
                                           {200, -10, 10, 350},
                                           {100, -10, 10, 10},
                                           {5, -10, 10, 5},
                                           {-350, -10, 10, -350},
                                           {-200, -10, 10, -350},
                                           {-380, -10, 10, -370},
                                           {725, 30, 60, 750}})
        EXPECT_FLOAT_EQ(MathHelper::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

TEST(MathHelperTest, RoundRotation2DSnapsTheZAngle) {
    // The z angle goes to the nearest multiple of the step: 50 / 90 is about 0.56 and rounds up to
    // 90, while 44 / 90 is about 0.49 and rounds down to 0.
    ExpectSameRotation(MathHelper::RoundRotation2D(AboutZ(50), 90), AboutZ(90));
    ExpectSameRotation(MathHelper::RoundRotation2D(AboutZ(44), 90), AboutZ(0));
    ExpectSameRotation(MathHelper::RoundRotation2D(AboutZ(-100), 45), AboutZ(270));
    // The x and y parts of the rotation are dropped.
    ExpectSameRotation(MathHelper::RoundRotation2D(host::EulerDegrees({30, 40, 50}), 90), AboutZ(90));
    // Half-way between 120 and 240 snaps up.
    ASSERT_EQ(host::ToEulerDegrees(AboutZ(180)).z, 180.0f);
    ExpectSameRotation(MathHelper::RoundRotation2D(AboutZ(180), 120), AboutZ(240));
}

class GetClosestTest : public ::testing::Test {
protected:
    // Returns a pointer to a transform in the scene of rt, so it can be used for as long as the
    // fixture exists.
    host::Transform* At(Vector3 position) {
        host::GameObject& object = rt.scene().CreateObject("point");
        object.transform().SetPosition(position);
        return &object.transform();
    }
    host::Runtime rt;
};

TEST_F(GetClosestTest, TransformsStrictlyInsideTheRangeFirstOfEquals) {
    host::Transform* far = At({5, 0, 0});
    host::Transform* left = At({-1, 0, 0});
    host::Transform* right = At({1, 0, 0});
    const Vector3 origin(0);
    // left and right are both 1 away, so the one listed first wins, and swapping them in the next
    // line changes the answer. far comes first in both lists and must be replaced by a nearer one.
    EXPECT_EQ(MathHelper::GetClosest(origin, std::vector{far, left, right}, 10), left);
    EXPECT_EQ(MathHelper::GetClosest(origin, std::vector{far, right, left}, 10), right);
    EXPECT_EQ(MathHelper::GetClosest(origin, std::vector{far}, 10), far);
    // far is exactly 5 away, so a limit of 5 excludes it while the limit of 10 above accepts it.
    EXPECT_EQ(MathHelper::GetClosest(origin, std::vector{far}, 5), nullptr) << "exactly at maxDistance";
    EXPECT_EQ(MathHelper::GetClosest(origin, std::vector{far, left}, 0.5f), nullptr);
    EXPECT_EQ(MathHelper::GetClosest(origin, std::vector<host::Transform*>{}, 10), nullptr);
}

TEST_F(GetClosestTest, TransformsAreMeasuredAtTheirWorldPosition) {
    host::GameObject& parent = rt.scene().CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    host::GameObject& child = rt.scene().CreateObject("child", &parent.transform());
    // Measured by its local position the child would be 9 away and middle, at 2, would win. In
    // world space the child is only 1 away.
    child.transform().SetLocalPosition({-9, 0, 0}); // world (1, 0, 0)
    host::Transform* middle = At({2, 0, 0});
    EXPECT_EQ(MathHelper::GetClosest(Vector3(0), std::vector{middle, &child.transform()}, 10),
              &child.transform());
}

TEST(MathHelperTest, GetClosestPointFirstOfEqualsOrMinusInfinity) {
    const std::vector<Vector3> points = {{3, 0, 0}, {0, 2, 0}, {0, 0, -2}, {2, 2, 2}};
    // The query point lies slightly toward -z, so (0, 0, -2) is 1.9 away and (0, 2, 0) just over
    // 2.
    ExpectNear(MathHelper::GetClosest(Vector3(0, 0, -0.1f), points), {0, 0, -2}, 0);
    ExpectNear(MathHelper::GetClosest(Vector3(0), std::vector<Vector3>{{0, 2, 0}, {0, 0, -2}}), {0, 2, 0}, 0);
    // A point has no null value, so an empty list is reported by -infinity in all three
    // components, which callers can test for.
    Vector3 none = MathHelper::GetClosest(Vector3(0), std::vector<Vector3>{});
    const float inf = std::numeric_limits<float>::infinity();
    // Compared for equality because the difference of two equal infinities is NaN, which would
    // fail a tolerance check.
    EXPECT_EQ(none, Vector3(-inf, -inf, -inf));
}

} // namespace
