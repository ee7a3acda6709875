// A timed level says what it pays and pays what it showed: the objective says that the biggest coin
// is paid, a mark rides on the most valuable coin while the clock runs (and moves to a bigger one as
// it is made), and when the clock runs out the marked coin is the one that flies to the wallet and
// the one paid. Played with the real physics and a finger.
#include <gtest/gtest.h>

#include "interface/BestCoinMarker.h"
#include "interface/GuiMenuPanel.h"
#include "support/TableFixture.h"

namespace {

class TimedLevelPayTest : public TableFixture {
protected:
    host::GameObject& Mark() {
        for (host::TextLabel* label : runtime->scene().FindObjectsOfType<host::TextLabel>(true))
            if (label->gameObject().name == "BestCoinMarkText")
                return label->transform().parent()->gameObject();
        throw std::runtime_error("no mark");
    }
    BestCoinMarker& Marker() { return *runtime->scene().FindObjectOfType<BestCoinMarker>(); }
    // The mark is drawn just above the coin on screen.
    void ExpectMarkOn(const Coin& coin) {
        ASSERT_TRUE(Mark().activeInHierarchy());
        const host::ScreenRect mark = Mark().GetComponent<host::RectTransform>()->GetDrawnRect();
        const host::Vector2 at = Screen(coin.transform().position());
        EXPECT_NEAR(mark.center().x, at.x, 2) << "over the " << coin.DisplayName;
        EXPECT_GT(mark.min.y, at.y) << "above it";
        EXPECT_LT(mark.min.y, at.y + 120) << "close to it";
    }
};

TEST_F(TimedLevelPayTest, TheMarkedCoinIsTheOneThatFliesAndIsPaid) {
    Play(LevelType::Timed, {10, 10, 5, 1}, {}, 10);
    EXPECT_EQ(GuiMenuPanel::instance().LevelObjective->text,
              "Make the biggest coin in 10 seconds: it is paid");
    Frames(2);
    EXPECT_FALSE(Mark().activeInHierarchy()) << "nothing marked while the bank is whole";
    BreakBank();
    Coin* best = Marker().Marked();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->Value, 10);
    Frames(1);
    ExpectMarkOn(*best);

    // 10¢ and 10¢ make a 20¢, which drops back onto the field: the mark goes to it.
    DragIntoTray(10, -0.45f);
    DragIntoTray(10, 0.45f);
    Until([&] { return Marker().Marked() && Marker().Marked()->Value == 20; }, 3, "the 20¢ is marked");
    Seconds(1.5f); // on the field at rest
    Frames(1);
    host::Ref<Coin> marked(*Marker().Marked());
    ExpectMarkOn(*marked);

    Until([&] { return LevelManager::instance().LevelEnded(); }, 10, "the clock runs out");
    Frames(1);
    EXPECT_FALSE(Mark().activeInHierarchy()) << "the mark goes as the payout begins";
    // The coin that flies to the wallet is the one that was marked.
    Seconds(0.35f);
    ASSERT_TRUE(marked);
    const Json dump = Dump();
    int flying = 0;
    for (const auto& coin : dump["coins"]) {
        if (coin["where"] != "flying") continue;
        ++flying;
        EXPECT_EQ(coin["value"], 20);
    }
    EXPECT_EQ(flying, 1) << "one coin is paid";
    EXPECT_TRUE(runtime->tweens().IsTweening(marked->gameObject())) << "the marked coin flies";
    Until([&] { return State() == GameState::GameOverWin; }, 3, "the level is won");
    EXPECT_EQ(GameManager::instance().Progress.coins, 20) << "and it is what is paid";
    EXPECT_EQ(LevelManager::instance().CoinsAddedThisLevel, 20);
}

TEST_F(TimedLevelPayTest, ACollectLevelMarksNothing) {
    Play(LevelType::GetCoins, {10, 5, 5}, {10});
    BreakBank();
    Frames(2);
    EXPECT_EQ(Marker().Marked(), nullptr);
    EXPECT_FALSE(Mark().activeInHierarchy());
}

} // namespace
