// The tray: sums, refused sums, merges and where merged coins go.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Layers.h"
#include "core/Palette.h"
#include "gameplay/DestroyableObstacle.h"
#include "host/platform/Haptics.h"
#include "interface/GUIGameplayPanel.h"
#include "support/LevelFixture.h"

namespace {

using host::Vector3;

// Plays short levels in the real game and checks what the tray shows, when it merges or refuses,
// and where a merged coin ends up: back on the field, on the stack, or in the wallet. Play starts
// a level with the coins in its bank and the values it needs; the bank is then broken, coins are
// dropped in, and frames are run until the expected state appears. Those waits have a frame limit,
// so a stuck game fails the check that follows instead of hanging. Two more tests cover the bank's
// blast and a restart in mid-merge.
class MergeTrayTest : public LevelFixture {
protected:
    std::string TrayText() { return CoinMerger::instance().TrayText->text; }
    host::Color TrayColor() { return CoinMerger::instance().TrayText->color; }
};

TEST_F(MergeTrayTest, TheLabelShowsTheSumOfWhatLiesInTheTray) {
    Play(LevelType::GetCoins, {}, {500});
    BreakBank(0.1f);
    Frames(2);
    // An empty tray shows no text at all, not a zero.
    EXPECT_EQ(TrayText(), "");
    DropIntoTray({5});
    Seconds(0.5f);
    EXPECT_EQ(TrayText(), "5");
    EXPECT_EQ(TrayColor(), host::Colors::White);
}

TEST_F(MergeTrayTest, FiveFiveAndTenMergeIntoOneTwentyTwoUnitsAboveTheirMean) {
    Play(LevelType::GetCoins, {}, {50});
    BreakBank(0.1f);
    std::vector<Coin*> coins = DropIntoTray({5, 10, 5});
    // The merge destroys these coins, so they are followed through refs, which then read as empty,
    // and not through the raw pointers.
    std::vector<host::Ref<Coin>> refs(coins.begin(), coins.end());
    // Watch for the merge to start and remember where the coins were then.
    Vector3 mean(0);
    for (int f = 0; f < 120 && !CoinMerger::instance()._isMerging; ++f) {
        // The mean is taken afresh before each frame, so when the loop ends it holds the positions
        // from just before the frame that started the merge.
        mean = Vector3(0);
        for (auto& r : refs)
            mean += r->transform().position();
        mean /= 3.0f;
        Frames(1);
    }
    ASSERT_TRUE(CoinMerger::instance()._isMerging);
    EXPECT_EQ(TrayText(), "OK");
    EXPECT_EQ(TrayColor(), palette::Success);
    Coin* merged = nullptr;
    // Looking after every single frame catches the new coin (5 + 10 + 5 = 20) as it appears,
    // before falling can carry it outside the 0.15 tolerance.
    for (int f = 0; f < 60 && !merged; ++f) {
        Frames(1);
        for (Coin* c : CoinsInPlay())
            if (c->Value == 20) merged = c;
    }
    ASSERT_NE(merged, nullptr);
    for (auto& r : refs)
        EXPECT_FALSE(r) << "the merged coins are gone";
    EXPECT_NEAR(merged->transform().position().y, mean.y + 2, 0.15f);
    EXPECT_NEAR(merged->transform().position().x, mean.x, 0.15f);
    EXPECT_NEAR(merged->transform().position().z, mean.z, 0.15f);
    // 20 is not needed here (50 is): the coin goes back onto the field and can be merged again.
    Seconds(2);
    EXPECT_EQ(merged->gameObject().layer(), Layers::COIN_INT);
    EXPECT_FALSE(merged->Rigidbody->isKinematic());
    EXPECT_FALSE(CoinMerger::instance()._isMerging);
}

TEST_F(MergeTrayTest, ATooHighSumShowsARedXAndMergesNothing) {
    Play(LevelType::GetCoins, {}, {5, 10});
    BreakBank(0.1f);
    // 10 + 10 = 20 is a coin value and lies above the highest value needed, 10, so it is refused.
    // A sum without a coin, such as 15, would only be shown.
    std::vector<Coin*> coins = DropIntoTray({10, 10});
    Seconds(1);
    EXPECT_EQ(TrayText(), "X");
    EXPECT_EQ(TrayColor(), palette::Refusal);
    EXPECT_FALSE(CoinMerger::instance()._isMerging);
    for (Coin* c : coins)
        EXPECT_EQ(c->gameObject().layer(), Layers::COIN_INT);
}

TEST_F(MergeTrayTest, NeededCoinsFillStackColumnsAndTheLevelPaysWhatIsStacked) {
    Play(LevelType::GetCoins, {}, {2, 2, 2, 2});
    LevelManager& level = LevelManager::instance();
    level.MaxCoinsInStack = 3;
    BreakBank(0.1f);
    const int32_t walletBefore = GameManager::instance().Progress.coins;
    for (int i = 0; i < 4; ++i) {
        DropIntoTray({1, 1});
        for (int f = 0; f < 300 && static_cast<int>(level.CoinsStack().size()) < i + 1; ++f)
            Frames(1);
        ASSERT_EQ(static_cast<int>(level.CoinsStack().size()), i + 1);
        Seconds(0.2f);
    }
    // Each coin lies on the one below: one 2¢ coin's thickness up, a new column 1 to the left.
    const Vector3 base = level.StackPos;
    const auto* cylinder = level.FindTemplate(2)->gameObject().GetComponent<host::CylinderCollider>();
    ASSERT_NE(cylinder, nullptr);
    const float step = cylinder->height();
    ASSERT_GT(step, 0.05f) << "thicker than the old fixed step";
    const Vector3 expected[] = {base, base + Vector3(0, step, 0), base + Vector3(0, 2 * step, 0),
                                base + Vector3(-1, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        if (!level.CoinsStack()[static_cast<std::size_t>(i)]) continue; // already flying to the wallet
        EXPECT_NEAR(glm::distance(level.CoinsStack()[static_cast<std::size_t>(i)]->transform().position(),
                                  expected[i]),
                    0, 0.005f);
    }
    // The last coin ended the level: the stack flies to the wallet, which grows by what was stacked.
    for (int f = 0; f < 300 && GameManager::instance().GameState() != GameState::GameOverWin; ++f)
        Frames(1);
    EXPECT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);
    EXPECT_EQ(GameManager::instance().Progress.coins, walletBefore + 8);
    EXPECT_EQ(level.CoinsAddedThisLevel, 8);
    EXPECT_EQ(GUIGameplayPanel::instance().CoinsCountText->text.rfind("0.08", 0), 0u);
}

// Coins of different thickness on one column: each lies on the one below, face on face, neither
// sunk into it nor floating above it.
TEST_F(MergeTrayTest, StackedCoinsOfDifferentSizesLieOnEachOther) {
    Play(LevelType::GetCoins, {}, {2, 10, 20, 50});
    LevelManager& level = LevelManager::instance();
    BreakBank(0.1f);
    const std::vector<std::vector<int32_t>> merges = {{1, 1}, {5, 5}, {10, 10}};
    for (std::size_t i = 0; i < merges.size(); ++i) {
        DropIntoTray(merges[i]);
        for (int f = 0; f < 300 && level.CoinsStack().size() < i + 1; ++f)
            Frames(1);
        ASSERT_EQ(level.CoinsStack().size(), i + 1);
    }
    Seconds(0.3f);
    auto thickness = [](const Coin& coin) {
        return dynamic_cast<const host::CylinderCollider&>(*coin.Collider).height();
    };
    EXPECT_NEAR(level.CoinsStack()[0]->transform().position().y, level.StackPos.y, 1e-4f);
    for (std::size_t i = 1; i < level.CoinsStack().size(); ++i) {
        const Coin& below = *level.CoinsStack()[i - 1];
        const Coin& above = *level.CoinsStack()[i];
        const float gap = (above.transform().position().y - thickness(above) / 2) -
                          (below.transform().position().y + thickness(below) / 2);
        EXPECT_NEAR(gap, 0, 1e-4f) << above.Value << " on " << below.Value;
        EXPECT_LT(glm::distance(Vector3(above.transform().position().x, 0, above.transform().position().z),
                                Vector3(level.StackPos.x, 0, level.StackPos.z)),
                  1e-4f);
    }
}

TEST_F(MergeTrayTest, ATimedLevelPaysItsSingleMostValuableCoin) {
    // Two coins share the top value, so paying both would give 50 and paying everything 60; only
    // 25 is right.
    Play(LevelType::Timed, {10, 25, 25}, {}, 2.0f);
    BreakBank(0.1f);
    const int32_t walletBefore = GameManager::instance().Progress.coins;
    for (int f = 0; f < 400 && GameManager::instance().GameState() != GameState::GameOverWin; ++f)
        Frames(1);
    ASSERT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);
    EXPECT_EQ(GameManager::instance().Progress.coins, walletBefore + 25);
    EXPECT_EQ(GUIGameplayPanel::instance().ObjectiveText->text, "0s");
}

TEST_F(MergeTrayTest, TheBankBreaksOncePushesOnlyNearPiecesAndClearsThemAfterOnePointSixSeconds) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    Frames(1);
    DestroyableObstacle* bank = runtime->scene().FindObjectOfType<DestroyableObstacle>();
    ASSERT_NE(bank, nullptr);
    ASSERT_GE(bank->Rigidbodies.size(), 12u);
    for (auto& c : bank->Colliders)
        EXPECT_FALSE(c->enabled());
    // The tap is about 1.8 units from the bank's position, more than the blast radius of 1.5, so
    // the blast reaches only part of the bank.
    const Vector3 tap = bank->transform().position() + Vector3(1.5f, 1.0f, 0);
    host::Haptics::ClearHistory();
    bank->DestroyBlock(500, tap, 1.5f);
    // The identical second call must do nothing; a second haptic in the history would give it
    // away.
    bank->DestroyBlock(500, tap, 1.5f);
    EXPECT_EQ(host::Haptics::History().size(), 1u) << "a bank breaks once";
    // A copy of the refs outlives the bank's own list and shows later which pieces are gone.
    std::vector<host::Ref<host::Rigidbody>> pieces = bank->Rigidbodies;
    std::vector<Vector3> start;
    for (auto& p : pieces)
        start.push_back(p->position());
    Frames(3);
    // The blast gives a piece at distance d about force * (1 - d / radius) / mass * step of speed
    // away from the tap; pieces beyond the radius only fall (and touch their neighbours).
    int near = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const float d = glm::distance(start[i], tap);
        const Vector3 v = pieces[i]->velocity();
        // Pieces between 1.0 and 1.5 are left unchecked: the push fades to nothing there (a third
        // of the force at 1.0, about 0.07 of it at 1.4), so neither bound would be reliable.
        if (d < 1.0f) {
            ++near;
            EXPECT_GT(glm::dot(v, glm::normalize(start[i] - tap)), 2.0f) << "piece " << i << " at " << d;
        } else if (d > 1.5f) {
            // Only sideways speed counts here, since falling gives far pieces vertical speed too.
            EXPECT_LT(glm::length(Vector3(v.x, 0, v.z)), 1.0f) << "piece " << i << " at " << d;
        }
    }
    // Without a near piece the speed check above would pass without testing anything.
    EXPECT_GT(near, 0);
    Seconds(1.5f);
    int alive = 0;
    for (auto& p : pieces)
        alive += static_cast<bool>(p);
    EXPECT_EQ(alive, static_cast<int>(pieces.size())) << "still there after 1.5 s";
    // The three frames and 1.5 s so far stay short of the 1.6 s limit; this step goes past it.
    Seconds(0.15f);
    for (auto& p : pieces)
        EXPECT_FALSE(p) << "gone 1.6 s after the break";
}

} // namespace

namespace {

// The level is torn down (restart, menu) at each moment of a merge: in the frame its coins are
// taken out of play, while they fly together, and in the frame between their removal and the
// making of the new coin. The next level holds its own coins only, and its tray merges again.
TEST_F(MergeTrayTest, ALevelTornDownAtAnyMomentOfAMergeLeavesNothingOfItInTheNextLevel) {
    for (int framesIntoMerge : {0, 6, -1}) {
        SCOPED_TRACE(framesIntoMerge < 0 ? std::string("between the coins and the new coin")
                                         : std::to_string(framesIntoMerge) + " frames in");
        Play(LevelType::GetCoins, {5, 5}, {50});
        BreakBank();
        DropIntoTray({5, 5});
        for (int f = 0; f < 120 && !CoinMerger::instance()._isMerging; ++f)
            Frames(1);
        ASSERT_TRUE(CoinMerger::instance()._isMerging);
        if (framesIntoMerge < 0) {
            for (int f = 0; f < 60 && CoinMerger::instance().ValueInMerge() == 0; ++f)
                Frames(1);
            ASSERT_EQ(CoinMerger::instance().ValueInMerge(), 10);
        } else {
            Frames(framesIntoMerge);
        }
        GameManager::instance().RestartLevel();
        Seconds(0.5f);
        ASSERT_EQ(GameManager::instance().GameState(), GameState::Gameplay);
        EXPECT_EQ(CoinMerger::instance().ValueInMerge(), 0);
        EXPECT_FALSE(CoinMerger::instance()._isMerging) << "the tray is free";
        EXPECT_TRUE(CoinsInPlay().empty()) << "the restarted level's bank is still whole";
        BreakBank();
        int32_t sum = 0;
        for (Coin* coin : CoinsInPlay())
            sum += coin->Value;
        EXPECT_EQ(sum, 10) << "the two 5¢ coins of the bank, and nothing else";
        DropIntoTray({5, 5});
        Seconds(1.5f);
        const std::vector<Coin*> after = CoinsInPlay();
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](Coin* c) { return c->Value == 10; }))
            << "the tray merges again";
        // That merge may have won the level, and the quit keeps a won level: each case starts
        // from no save.
        runtime->Quit();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
}

} // namespace
