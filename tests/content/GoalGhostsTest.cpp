// The stack pad as the goal, in the authored scene with the real physics: a see-through ghost of
// each value still needed lies on the pad, readable and apart from the others, each shrinking away
// as its value lands on the stack.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/GoalGhosts.h"
#include "host/render/MeshRenderer.h"
#include "support/LevelFixture.h"

namespace {

using host::Vector2;
using host::Vector3;

class GoalGhostsTest : public LevelFixture {
protected:
    content::GoalGhosts& Ghosts() { return *runtime->scene().FindObjectOfType<content::GoalGhosts>(); }
    // The ghosts' objects on the pad now (vanishing ones included).
    std::vector<host::GameObject*> GhostObjects() {
        std::vector<host::GameObject*> out;
        for (host::Transform* child : Ghosts().transform().children())
            if (child->gameObject().name.rfind("Ghost ", 0) == 0) out.push_back(&child->gameObject());
        return out;
    }
    // Frames until the stack holds `count` coins (at most three seconds).
    void UntilStacked(std::size_t count) {
        for (int i = 0; i < 180 && LevelManager::instance().CoinsStack().size() < count; ++i)
            Frames(1);
        ASSERT_EQ(LevelManager::instance().CoinsStack().size(), count);
        Frames(1);
    }
};

TEST_F(GoalGhostsTest, EachNeededValueHasAReadableGhostOnThePadThatGoesWhenItsCoinIsStacked) {
    Play(LevelType::GetCoins, {}, {20, 10, 10});
    Frames(1);
    ASSERT_EQ(Ghosts().Values(), (std::vector<int32_t>{10, 10, 20})) << "one per needed coin, in order";

    host::Bounds pad;
    for (host::Transform* child : Ghosts().transform().children())
        if (child->gameObject().name == "Stack Plate Visual")
            pad = child->gameObject().GetComponent<host::MeshRenderer>()->worldBounds();
    std::vector<host::ScreenRect> drawn;
    for (host::GameObject* ghost : GhostObjects()) {
        SCOPED_TRACE(ghost->name);
        auto* body = ghost->GetComponent<host::MeshRenderer>();
        ASSERT_TRUE(body && body->isVisible());
        EXPECT_LT(body->sharedMaterial->color.w, 0.6f) << "see-through";
        const host::Bounds b = body->worldBounds();
        EXPECT_GE(b.min().y, pad.max().y - 1e-3f) << "on the pad, not in it";
        EXPECT_LT(b.min().y, pad.max().y + 0.05f) << "lying on it";
        EXPECT_TRUE(b.min().x >= pad.min().x && b.max().x <= pad.max().x && b.min().z >= pad.min().z &&
                    b.max().z <= pad.max().z)
            << "within the pad";
        // Its value on the face that looks up, in a see-through ink.
        host::TextLabel* value = ghost->GetComponentInChildren<host::TextLabel>();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, ghost->name == "Ghost 20¢" ? "20¢" : "10¢");
        EXPECT_GT(value->transform().up().y, 0.99f);
        EXPECT_GT(value->color.w, 0.3f);
        EXPECT_LT(value->color.w, 1);
        // Drawn on the screen apart from the others and from the stack's place.
        const Vector2 lo = Screen(b.min()), hi = Screen(b.max());
        const host::ScreenRect r{glm::min(lo, hi), glm::abs(hi - lo)};
        EXPECT_TRUE(r.min.x > 0 && r.min.y > 0 && r.max().x < screen.x && r.max().y < screen.y);
        for (const host::ScreenRect& other : drawn)
            EXPECT_FALSE(r.min.x < other.max().x && other.min.x < r.max().x && r.min.y < other.max().y &&
                         other.min.y < r.max().y)
                << "ghosts overlap on the screen";
        EXPECT_GT(
            glm::distance(Vector2(b.center.x, b.center.z),
                          Vector2(LevelManager::instance().StackPos.x, LevelManager::instance().StackPos.z)),
            1.2f)
            << "clear of the stack";
        drawn.push_back(r);
    }

    BreakBank(0.1f);
    DropIntoTray({5, 5});
    UntilStacked(1);
    EXPECT_EQ(Ghosts().Values(), (std::vector<int32_t>{10, 20})) << "a 10¢ ghost goes as a 10¢ lands";
    Seconds(0.5f);
    EXPECT_EQ(GhostObjects().size(), 2u) << "and is gone from the pad";

    DropIntoTray({10, 10});
    UntilStacked(2);
    EXPECT_EQ(Ghosts().Values(), (std::vector<int32_t>{10}));
    DropIntoTray({5, 5});
    UntilStacked(3);
    EXPECT_TRUE(Ghosts().Values().empty());
    Seconds(0.5f);
    EXPECT_TRUE(GhostObjects().empty()) << "nothing needed, no ghost";
}

TEST_F(GoalGhostsTest, ATimedLevelHasNoGhostAndTheNextCollectLevelLaysOutItsOwn) {
    Play(LevelType::GetCoins, {5, 5}, {10, 10});
    Frames(1);
    EXPECT_EQ(Ghosts().Values(), (std::vector<int32_t>{10, 10}));
    ReplaceLevel(MakeLevel(LevelType::Timed, {1, 2}, {}, 20));
    Frames(1);
    EXPECT_TRUE(Ghosts().Values().empty());
    Frames(1);
    EXPECT_TRUE(GhostObjects().empty());
    ReplaceLevel(MakeLevel(LevelType::GetCoins, {5, 5, 25}, {50}));
    Frames(1);
    EXPECT_EQ(Ghosts().Values(), (std::vector<int32_t>{50}));
    EXPECT_EQ(GhostObjects().size(), 1u);
}

} // namespace
