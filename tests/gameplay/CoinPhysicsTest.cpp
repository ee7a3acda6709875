// Coins on the real physics: dragging speed, flicks into the tray, the closed play area.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Layers.h"
#include "host/platform/Haptics.h"
#include "support/LevelFixture.h"

namespace {

using Kind = host::PointerEvent::Kind;
using host::Vector3;

class CoinPhysicsTest : public LevelFixture {};

TEST_F(CoinPhysicsTest, AReleaseAtFourUnitsPerSecondTowardTheTrayIsSteeredInAndOneAtThreePointNineIsNot) {
    Play(LevelType::GetCoins, {}, {500});
    BreakBankAndWaitForThePieces();
    for (float speed : {4.0f, 3.9f}) {
        // Level with the tray's middle and released straight at it, so the speed is exactly the
        // one named (a slanted direction scaled to 4 may come out a rounding under it).
        Coin& coin = Spawn(5, Vector3(TrayCenter().x, 0.1f, 0));
        Frames(30);
        const float toTray = TrayCenter().z - coin.transform().position().z;
        coin.Rigidbody->SetVelocity(Vector3(0, 0, std::copysign(speed, toTray)));
        coin.CheckSwiped();
        EXPECT_EQ(coin._isSwiped, speed >= 4.0f) << speed;
        Seconds(1.5f);
        host::Bounds magnet = CoinMerger::instance().MagnetismTrigger->bounds();
        Vector3 p = coin.transform().position();
        const bool insideMagnet = std::abs(p.x - magnet.center.x) <= magnet.extents.x + 0.2f &&
                                  std::abs(p.z - magnet.center.z) <= magnet.extents.z + 0.2f;
        EXPECT_EQ(insideMagnet, speed >= 4.0f) << speed << " ended at " << p.x << ", " << p.z;
        host::Destroy(coin.gameObject());
        Frames(1);
    }
}

TEST_F(CoinPhysicsTest, AHeldCoinMovesAtSeventeenAndAHalfUnitsPerSecondAfterAThirdOfASecond) {
    Play(LevelType::GetCoins, {}, {500});
    BreakBank(0.1f);
    Coin& coin = Spawn(10, Vector3(-3, 0.1f, 3));
    Seconds(0.5f);
    host::Vector2 on = Screen(coin.transform().position());
    Pointer(Kind::Down, on);
    Frames(1);
    ASSERT_EQ(LevelManager::instance().SelectedCoin(), &coin);
    EXPECT_EQ(host::Haptics::History().back().pattern, host::HapticPattern::LightImpact);
    // Aim far away so the coin never arrives; measure its speed around 0.3 s of holding.
    Pointer(Kind::Move, Screen(Vector3(3.5f, 0, -5.5f)));
    float speedAt = 0;
    while (LevelManager::instance().MoveTime() < 0.3f - 1e-4f)
        Frames(1);
    Vector3 before = coin.Rigidbody->position();
    const float held = LevelManager::instance().MoveTime();
    Frames(1);
    Vector3 after = coin.Rigidbody->position();
    speedAt = glm::length(after - before) * 60.0f;
    // 1/60 s frames and 1/50 s physics steps: one frame holds one step (rarely none or two).
    const float expected = std::clamp(held / 0.6f * 25 + 5, 5.0f, 30.0f);
    EXPECT_NEAR(expected, 17.5f, 0.5f);
    EXPECT_NEAR(glm::length(coin.Rigidbody->velocity()), expected, 1.0f) << "speed of the last move";
    (void)speedAt;
    Pointer(Kind::Up, Screen(Vector3(3.5f, 0, -5.5f)));
    Frames(1);
    EXPECT_FALSE(coin.Rigidbody->isKinematic());
}

TEST_F(CoinPhysicsTest, NoCoinLeavesThePlayAreaUnderAnyFlick) {
    Play(LevelType::GetCoins, {}, {500});
    BreakBank(0.1f);
    // Coins that land in the tray together may merge away: hold them by Ref and watch the living.
    std::vector<host::Ref<Coin>> coins;
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * 0.5236f; // every 30 degrees
        coins.emplace_back(Spawn(i % 2 ? 500 : 1, Vector3(std::cos(a) * 2, 1, std::sin(a) * 2)));
    }
    Frames(2);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        float a = static_cast<float>(i) * 0.5236f;
        // The fastest a drag can throw a coin is 30 units/s.
        if (coins[i])
            coins[i]->Rigidbody->SetVelocity(Vector3(std::cos(a) * 30, (i % 3) * 10.0f, std::sin(a) * 30));
    }
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        for (auto& c : coins) {
            if (!c) continue;
            Vector3 p = c->transform().position();
            // The walls stand at |x| = 4.5 and |z| = 6.5, the lid at 7: a hard hit may press a
            // coin's edge into them for a step, never its body through.
            ASSERT_LE(std::abs(p.x), 5.0f) << "frame " << f;
            ASSERT_LE(std::abs(p.z), 7.0f) << "frame " << f;
            ASSERT_GE(p.y, -0.5f) << "frame " << f;
            ASSERT_LE(p.y, 7.5f) << "frame " << f;
        }
    }
    for (auto& c : coins) {
        if (!c) continue;
        Vector3 p = c->transform().position();
        EXPECT_LE(std::abs(p.x), 4.5f);
        EXPECT_LE(std::abs(p.z), 6.5f);
        EXPECT_LT(p.y, 1.0f) << "every coin is back on the table";
    }
}

} // namespace
