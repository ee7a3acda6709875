// Vector rounding and flattening; child lists and bulk destruction of children.
#include <gtest/gtest.h>

#include <vector>

#include "core/TransformEx.h"
#include "core/TransformExtensions.h"
#include "core/Vector3Extensions.h"
#include "host/Runtime.h"
#include "host/platform/Random.h"

namespace {

using host::Vector3;

// Checks the vector helpers on plain values and the child helpers on a small object tree. The
// vector tests need no runtime: they cover rounding to cells, with and without a hold on the
// previous cell, dropping y, and random values in a range. The child tests share a fixture with
// one inactive branch, which shows what the listing filter leaves out and that destruction reaches
// inactive and nested objects too.
TEST(Vector3ExtensionsTest, RoundingTakesHalvesToTheEvenNeighbour) {
    struct Case {
        Vector3 v;
        glm::ivec3 expected;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; rounding away from zero
    // would give 3 for the first. The sign makes no difference: -1.5 and -2.5 both give -2.
    for (const Case& c : std::vector<Case>{{{2.5f, -2.5f, 3.5f}, {2, -2, 4}},
                                           {{0.5f, 1.5f, -0.5f}, {0, 2, 0}},
                                           {{-1.5f, -3.5f, 4.5f}, {-2, -4, 4}},
                                           {{2.4999f, 2.51f, -3.6f}, {2, 3, -4}},
                                           {{0, -0.2f, 7}, {0, 0, 7}}})
        EXPECT_EQ(Vector3Extensions::RoundVector3ToInt(c.v), c.expected)
            << c.v.x << ", " << c.v.y << ", " << c.v.z;
}

// In x and z, a value more than 0.5 from the previous cell is moved by the offset towards that
// cell before rounding. With offset 0.2, leaving cell 3 upwards takes more than about 3.7, not
// 3.5, so a point hovering near a border does not flicker between two cells. In these rows y gets
// no such hold: 5.6 gives 6, where an offset would give 5.4 and so 5.
TEST(Vector3ExtensionsTest, RoundingWithMinOffsetHoldsThePreviousCell) {
    struct Case {
        Vector3 v;
        glm::ivec3 previous;
        glm::ivec3 expected;
        const char* why;
    };
    const glm::ivec3 cell(3, 0, 2);
    for (const Case& c : std::vector<Case>{
             {{3.6f, 1.5f, 2.0f}, cell, {3, 2, 2}, "x pulled back from 3.6 to 3.4; y plain; z no offset"},
             {{3.5f, 0, 2.0f}, cell, {4, 0, 2}, "a difference of exactly 0.5 gets no offset"},
             {{3.8f, 0, 2.0f}, cell, {4, 0, 2}, "past the border by more than the offset"},
             {{2.4f, 0, 2.0f}, cell, {3, 0, 2}, "pulled forward from 2.4 to 2.6"},
             {{3.0f, 0, 2.8f}, cell, {3, 0, 3}, "z pulled back from 2.8 to 2.6"},
             {{3.0f, 0, 1.45f}, cell, {3, 0, 2}, "z pulled forward from 1.45 to 1.65"},
             {{3.0f, 5.6f, 2.0f}, cell, {3, 6, 2}, "y far from the cell still rounds plainly"},
         }) {
        EXPECT_EQ(Vector3Extensions::RoundVector3ToIntWithMinOffset(c.v, c.previous, 0.2f), c.expected)
            << c.why;
    }
}

TEST(Vector3ExtensionsTest, FlatteningDropsY) {
    EXPECT_EQ(Vector3Extensions::noY({1, 2, 3}), Vector3(1, 0, 3));
    // A vertical vector has nothing left once y is dropped; the result must be zero, not the NaN
    // of a division by zero length.
    EXPECT_EQ(Vector3Extensions::noYnormalized({0, 5, 0}), Vector3(0));
    // A horizontal length of about 0.0000014 also counts as zero.
    EXPECT_EQ(Vector3Extensions::noYnormalized({0.000001f, 5, 0.000001f}), Vector3(0));
    // y is dropped before the length is taken: (3, 0, 4) has length 5, giving 0.6 and 0.8. With
    // the 9 included, both would come out smaller.
    Vector3 unit = Vector3Extensions::noYnormalized({3, 9, 4});
    EXPECT_NEAR(unit.x, 0.6f, 1e-6f);
    EXPECT_EQ(unit.y, 0);
    EXPECT_NEAR(unit.z, 0.8f, 1e-6f);
}

TEST(Vector3ExtensionsTest, RandomStaysInTheClosedRange) {
    host::Random::Seed(7);
    for (int i = 0; i < 200; ++i) {
        float value = Vector3Extensions::Random({-1.5f, 2.0f});
        EXPECT_GE(value, -1.5f);
        EXPECT_LE(value, 2.0f);
    }
    // A range of one value still uses up one draw, so the draws that follow do not depend on how
    // wide the range was.
    auto before = host::Random::DrawCount();
    EXPECT_EQ(Vector3Extensions::Random({4, 4}), 4.0f);
    EXPECT_EQ(host::Random::DrawCount(), before + 1);
}

// parent ─┬─ a ── a1
//         ├─ b (inactive) ── b1
//         └─ c
class ChildrenTest : public ::testing::Test {
protected:
    // A null `under` makes a root object.
    host::GameObject& Make(const char* name, host::GameObject* under) {
        return rt.scene().CreateObject(name, under ? &under->transform() : nullptr);
    }
    static std::vector<std::string> Names(const std::vector<host::Transform*>& transforms) {
        std::vector<std::string> names;
        for (auto* t : transforms)
            names.push_back(t->gameObject().name);
        return names;
    }
    // Members are initialised in the order they are declared: the runtime must come first, and
    // each parent before its children, because Make uses both.
    host::Runtime rt;
    host::GameObject& parent = Make("parent", nullptr);
    host::GameObject& a = Make("a", &parent);
    host::GameObject& a1 = Make("a1", &a);
    host::GameObject& b = Make("b", &parent);
    host::GameObject& b1 = Make("b1", &b);
    host::GameObject& c = Make("c", &parent);
    void SetUp() override { b.SetActive(false); }
};

TEST_F(ChildrenTest, FirstLevelChildrenAreTheDirectOnesInOrder) {
    using Names_ = std::vector<std::string>;
    EXPECT_EQ(Names(TransformExtensions::Zq_GetFirstLevelChildren(parent.transform(), true)),
              (Names_{"a", "b", "c"}));
    EXPECT_EQ(Names(TransformExtensions::Zq_GetFirstLevelChildren(parent.transform(), false)),
              (Names_{"a", "c"}));
    EXPECT_EQ(Names(TransformExtensions::Zq_GetFirstLevelChildren(b.transform(), true)), (Names_{"b1"}));
    // b1 was never switched off itself; its inactive parent b is enough to leave it out.
    EXPECT_TRUE(TransformExtensions::Zq_GetFirstLevelChildren(b.transform(), false).empty());
    EXPECT_TRUE(TransformExtensions::Zq_GetFirstLevelChildren(c.transform(), true).empty());
}

TEST_F(ChildrenTest, PositionNoYIsTheFlattenedWorldPosition) {
    parent.transform().SetPosition({1, 2, 3});
    a.transform().SetLocalPosition({10, 20, 30});
    // The local position is added to the parent's, giving (11, 22, 33), and only then is y
    // dropped.
    EXPECT_EQ(TransformExtensions::positionNoY(a.transform()), Vector3(11, 0, 33));
}

TEST_F(ChildrenTest, DestroyAllChildrenTakesEffectAtTheEndOfTheFrame) {
    // Holds grandchildren and the inactive branch as well; a Ref turns false once its object is
    // destroyed.
    host::Ref<host::GameObject> refs[] = {&a, &a1, &b, &b1, &c};
    EXPECT_EQ(&TransformEx::Zq_DestroyAllChildren(parent.transform()), &parent.transform());
    for (auto& ref : refs)
        EXPECT_TRUE(ref) << "still there until the frame ends";
    // The children also stay attached until the frame ends, so code that counts them in the same
    // frame still sees 3.
    EXPECT_EQ(parent.transform().childCount(), 3);
    rt.RunFrame();
    for (auto& ref : refs)
        EXPECT_FALSE(ref);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST_F(ChildrenTest, DestroyImmediateAllChildrenTakesEffectAtOnce) {
    host::Ref<host::GameObject> refs[] = {&a, &a1, &b, &b1, &c};
    host::Ref<host::GameObject> self(&parent);
    EXPECT_EQ(&TransformEx::Zq_DestroyImmediateAllChildren(parent.transform()), &parent.transform());
    // No frame has run in between, unlike in the test above.
    for (auto& ref : refs)
        EXPECT_FALSE(ref);
    // Only the children go; the parent itself survives.
    EXPECT_TRUE(self);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

} // namespace
