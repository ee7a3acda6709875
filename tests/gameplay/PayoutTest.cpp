// The level end as the player sees it: the paid coins fly up to the wallet's coin icon on the
// screen, and the wallet counts up as each arrives, on every screen size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/ui/Canvas.h"
#include "interface/GUIGameplayPanel.h"
#include "support/LevelFixture.h"

namespace {

using host::Vector2;
using host::Vector3;

struct PayoutCase {
    const char* name;
    Vector2 screen;
    LevelType type;
};

class Payout : public LevelFixture, public ::testing::WithParamInterface<PayoutCase> {
protected:
    // From the level's end on: every coin's last screen point while it was there, and the wallet's
    // texts in the order shown.
    void Record() {
        afterEachFrame = [this] {
            // The coins there when the level ends: the ones that can be paid.
            if (!LevelManager::instance()._levelEnded) return;
            for (Coin* coin : CoinsInPlay()) {
                auto seen = std::find_if(tracked.begin(), tracked.end(),
                                         [&](const Tracked& t) { return t.coin.get() == coin; });
                if (seen == tracked.end()) seen = tracked.insert(tracked.end(), {host::Ref<Coin>(*coin), {}});
                seen->lastSeen = Screen(coin->transform().position());
            }
            const std::string& text = GUIGameplayPanel::instance().CoinsCountText->text;
            if (wallet.empty() || wallet.back() != text) wallet.push_back(text);
        };
    }
    struct Tracked {
        host::Ref<Coin> coin; // reads empty once the coin is destroyed
        Vector2 lastSeen;
    };
    std::vector<Tracked> tracked;
    std::vector<std::string> wallet;
};

TEST_P(Payout, ThePaidCoinsEndAtTheWalletIconAndTheWalletCountsUpAsTheyArrive) {
    const PayoutCase& c = GetParam();
    screen = c.screen;
    const bool timed = c.type == LevelType::Timed;
    if (timed)
        Play(LevelType::Timed, {5, 5, 10}, {}, 2.5f);
    else
        Play(LevelType::GetCoins, {5, 5, 5, 5}, {10, 10});
    BreakBank();
    Record();
    if (timed) {
        for (int i = 0; i < 240 && !LevelManager::instance()._levelEnded; ++i)
            Step();
        ASSERT_TRUE(LevelManager::instance()._levelEnded);
    } else {
        DragCoinsIntoTrayUntilWon();
    }
    for (int i = 0; i < 240 && GameManager::instance().GameState() != GameState::GameOverWin; ++i)
        Step();
    ASSERT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);

    // The coins that were paid are gone; where each was last seen is the coin icon as drawn.
    const host::ScreenRect icon = GUIGameplayPanel::instance().CoinIcon->GetDrawnRect();
    int gone = 0;
    for (const Tracked& t : tracked) {
        if (t.coin) continue;
        ++gone;
        const Vector2 at = t.lastSeen;
        EXPECT_TRUE(icon.Contains(at))
            << "a paid coin last seen at " << at.x << "," << at.y << "; the icon spans " << icon.min.x << ","
            << icon.min.y << " to " << icon.max().x << "," << icon.max().y;
    }
    if (timed) {
        EXPECT_EQ(GameManager::instance().Progress.coins, 10) << "the most valuable coin is paid";
        EXPECT_EQ(gone, 1);
        EXPECT_EQ(wallet, (std::vector<std::string>{GUIGameplayPanel::WalletText(0),
                                                    GUIGameplayPanel::WalletText(10)}));
    } else {
        EXPECT_EQ(GameManager::instance().Progress.coins, 20);
        EXPECT_EQ(gone, 2) << "the two 10¢ coins of the stack";
        EXPECT_EQ(wallet,
                  (std::vector<std::string>{GUIGameplayPanel::WalletText(0), GUIGameplayPanel::WalletText(10),
                                            GUIGameplayPanel::WalletText(20)}))
            << "one step as each coin arrives";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Payout,
                         ::testing::Values(PayoutCase{"Collect540x960", {540, 960}, LevelType::GetCoins},
                                           PayoutCase{"Collect768x1024", {768, 1024}, LevelType::GetCoins},
                                           PayoutCase{"Collect1080x1920", {1080, 1920}, LevelType::GetCoins},
                                           PayoutCase{"Timed720x1280", {720, 1280}, LevelType::Timed}),
                         [](const ::testing::TestParamInfo<PayoutCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
