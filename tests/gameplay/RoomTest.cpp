// Coins stay in the room: dragged at the walls, flicked into them, pushed under them, they end on the
// table, and the level can still be won. Real physics, a real pointer, what the player would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "app/StateDump.h"
#include "content/MainScene.h"
#include "gameplay/Room.h"
#include "support/LevelFixture.h"

namespace {

using host::PointerEvent;
using host::Vector2;
using host::Vector3;
using Layout = content::Layout;

class RoomTest : public LevelFixture {
protected:
    static constexpr float kSinkAtMost = 0.1f;
    // On the table or above it, between the walls and under the lid, as far as a coin lying
    // against a wall can be.
    static bool InRoom(Vector3 p) {
        const float slack = 0.05f;
        return std::abs(p.x) <= Layout::kFieldHalfWidth + slack && p.z >= Layout::kFieldFront - slack &&
               p.z <= Layout::kFieldBack + slack && p.y >= -slack && p.y <= Layout::kCeiling + slack;
    }
    // Called after every frame the tests run: no coin of the level leaves the room and no value is
    // lost on the way (field, tray, hand, flights and the stack; a merge holds its value for one
    // frame between its coins and the coin it makes).
    void Watch(int32_t value) {
        afterEachFrame = [this, value] {
            if (LevelManager::instance().LevelEnded()) return;
            int32_t sum = CoinMerger::instance().ValueInMerge();
            for (Coin* coin : CoinsInPlay()) {
                sum += coin->Value;
                EXPECT_TRUE(InRoom(coin->transform().position()))
                    << coin->DisplayName << " at " << coin->transform().position().x << ", "
                    << coin->transform().position().y << ", " << coin->transform().position().z;
                // A coin lying against a wall still lies on the table: its lowest point no
                // deeper in than a step's overlap, not its own thickness (0.08) and more.
                const float under = -coin->Collider->bounds().min().y;
                EXPECT_LE(under, kSinkAtMost) << coin->DisplayName << " sinks " << under << " into the table";
            }
            EXPECT_EQ(sum, value);
        };
    }
    // The two 5¢ coins of the level dragged into the tray one by one: the merged 10¢ is what the
    // level needs, so the win screen follows and the wallet has it.
    void WinWithBothCoins() {
        DragCoinsIntoTrayUntilWon();
        EXPECT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);
        EXPECT_EQ(GameManager::instance().Progress.coins, 10);
    }
    std::string Where(const Coin& coin) { return breakbank::WhereIs(*runtime, coin); }
};

struct WallCase {
    const char* name;
    Vector2 finger; // where the finger goes, in pixels of the 720 x 1280 screen
    bool flick;     // let go while the coin still races toward the wall
};

void PrintTo(const WallCase& c, std::ostream* out) {
    *out << c.name << (c.flick ? ", flicked" : ", let go");
}

class RoomWalls : public RoomTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(RoomWalls, ACoinDraggedAtTheWallStaysInsideAndTheLevelIsThenWon) {
    const WallCase& c = GetParam();
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBankAndWaitForThePieces();
    // Both coins start from the same places in every case, wherever the blast threw them: the
    // coin's path to the wall is then the case's own, and the other coin lies off every path.
    std::vector<Coin*> coins = CoinsInPlay();
    ASSERT_EQ(coins.size(), 2u);
    coins[0]->Rigidbody->SetPosition({0, 0.1f, 1});
    coins[1]->Rigidbody->SetPosition({2.5f, 0.1f, 3.5f});
    Step(60);
    Watch(10);
    Coin& coin = *coins[0];
    host::Ref<Coin> ref(coin);
    PressAndMove(coin, c.finger);
    if (!c.flick) Step(90); // long enough for the coin to reach full speed and the wall
    EXPECT_EQ(Where(coin), "held");
    Pointer(PointerEvent::Kind::Up, c.finger);
    Step(120);
    ASSERT_TRUE(ref);
    const Vector3 p = ref->transform().position();
    EXPECT_LT(p.y, 0.3f) << "the coin lies on the table";
    EXPECT_EQ(Where(coin), "field");
    WinWithBothCoins();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWallAndTheLid, RoomWalls,
    ::testing::Values(WallCase{"Left", {0, 640}, false}, WallCase{"Right", {719, 640}, false},
                      WallCase{"Front", {120, 0}, false}, WallCase{"Back", {360, 1000}, false},
                      // Off the far edge of the table the finger points over the lid, at no floor.
                      WallCase{"LidOverTheFarEdge", {360, 1279}, false},
                      WallCase{"FarLeftCorner", {0, 1279}, false},
                      WallCase{"NearRightCorner", {719, 0}, false}, WallCase{"FlickLeft", {0, 640}, true},
                      WallCase{"FlickBack", {360, 1279}, true}, WallCase{"FlickRight", {719, 560}, true}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

struct StrayCase {
    const char* name;
    Vector3 at;
};

void PrintTo(const StrayCase& c, std::ostream* out) {
    *out << c.name;
}

class StrayCoins : public RoomTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StrayCoins, ACoinFoundOutsideTheRoomIsPutBackOnTheTableAndCounts) {
    Play(LevelType::GetCoins, {}, {10});
    BreakBank(0.1f);
    Coin& coin = Spawn(5, {0, 0.1f, 0});
    Step(30);
    coin.Rigidbody->SetPosition(GetParam().at);
    coin.Rigidbody->SetVelocity({0, -40, 0});
    Step(150);
    const Vector3 p = coin.transform().position();
    EXPECT_TRUE(InRoom(p));
    EXPECT_LT(p.y, 0.3f) << "on the table, at rest";
    EXPECT_LT(glm::length(coin.Rigidbody->velocity()), 0.5f);
    EXPECT_TRUE(Logged("Room: a 5\u00A2 coin left the room and was put back on the table"));
    // It is a coin like any other: into the tray with another 5¢, and the level is won.
    Spawn(5, {2, 0.1f, 2});
    Watch(10);
    WinWithBothCoins();
}

INSTANTIATE_TEST_SUITE_P(
    AnyCause, StrayCoins,
    ::testing::Values(StrayCase{"UnderTheFloor", {1, -6, 2}}, StrayCase{"InTheLeftWall", {-5.5f, 0.5f, 0}},
                      StrayCase{"BeyondTheBackWall", {0, -20, 30}}, StrayCase{"AboveTheLid", {2, 12, -3}}),
    [](const ::testing::TestParamInfo<StrayCase>& info) { return std::string(info.param.name); });

TEST_F(RoomTest, AFingerLiftedAndAnotherPutDownInOneFrameDropsTheFirstCoinAndHoldsTheSecond) {
    Play(LevelType::GetCoins, {}, {10});
    BreakBank(0.1f);
    Coin& first = Spawn(5, {-2, 0.1f, 1});
    Coin& second = Spawn(5, {2, 0.1f, 1});
    Step(30);
    Watch(10);
    PressAndMove(first, Screen({-2, 0, 2}));
    Step(30);
    ASSERT_GT(first.transform().position().y, 0.5f) << "held up in the air";
    // The release of the first touch and the press of the next one arrive in the same frame.
    Pointer(PointerEvent::Kind::Up, Screen({-2, 0, 2}));
    Pointer(PointerEvent::Kind::Down, Screen(second.transform().position()));
    Step(60);
    EXPECT_LT(first.transform().position().y, 0.3f) << "the first coin fell back onto the table";
    EXPECT_EQ(Where(first), "field");
    EXPECT_EQ(Where(second), "held");
    Pointer(PointerEvent::Kind::Up, Screen(second.transform().position()));
    Step(60);
    EXPECT_EQ(Where(second), "field");
}

TEST_F(RoomTest, ATapWithinOneFrameHoldsNothingAfterwards) {
    Play(LevelType::GetCoins, {}, {10});
    BreakBank(0.1f);
    Coin& coin = Spawn(5, {1, 0.1f, 1});
    Step(30);
    const Vector2 at = Screen(coin.transform().position());
    Pointer(PointerEvent::Kind::Down, at);
    Pointer(PointerEvent::Kind::Up, at);
    Step(30);
    EXPECT_EQ(Where(coin), "field");
    EXPECT_FALSE(coin.Rigidbody->isKinematic());
}

} // namespace
