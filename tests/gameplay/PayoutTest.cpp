// The level end as the player sees it: the paid coins fly up to the wallet's coin icon on the
// screen, and the wallet rolls up with a clink as each arrives, on every screen size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/Layers.h"
#include "host/platform/Audio.h"
#include "host/platform/Log.h"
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

void PrintTo(const PayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class Payout : public LevelFixture, public ::testing::WithParamInterface<PayoutCase> {
protected:
    // From the level's end on: every coin's last screen point while it was there, and the wallet's
    // texts in the order shown.
    void Record() {
        afterEachFrame = [this] {
            // The coins there when the level ends: the ones that can be paid.
            if (!LevelManager::instance().LevelEnded()) return;
            for (Coin* coin : CoinsInPlay()) {
                auto seen = std::find_if(tracked.begin(), tracked.end(),
                                         [&](const Tracked& t) { return t.coin.get() == coin; });
                if (seen == tracked.end())
                    seen = tracked.insert(tracked.end(), {host::Ref<Coin>(*coin), {}, coin->Value});
                seen->lastSeen = Screen(coin->transform().position());
            }
            int32_t arrived = 0, landed = 0;
            for (const Tracked& t : tracked)
                if (!t.coin) arrived += t.value, ++landed;
            if (landed > arrivals) {
                arrivals = landed;
                arrivalTimes.push_back(host::Time().time());
            }
            const std::string& text = GUIGameplayPanel::instance().CoinsCountText->text;
            // "0.10<color=green>$</color>": the amount leads the text.
            const int32_t shown = static_cast<int32_t>(std::lround(std::atof(text.c_str()) * 100));
            if (wallet.empty() || wallet.back() != text) {
                wallet.push_back(text);
                shownThenArrived.emplace_back(shown, arrived);
            }
            iconScale =
                std::max(iconScale, GUIGameplayPanel::instance().CoinIcon->transform().localScale().x);
        };
    }
    struct Tracked {
        host::Ref<Coin> coin; // reads empty once the coin is destroyed
        Vector2 lastSeen;
        int32_t value = 0;
    };
    std::vector<Tracked> tracked;
    std::vector<std::string> wallet;
    // Each amount the wallet showed, with what had arrived at the wallet by then.
    std::vector<std::pair<int32_t, int32_t>> shownThenArrived;
    float iconScale = 0;
    // The game time of the frames in which paid coins arrived.
    int arrivals = 0;
    std::vector<float> arrivalTimes;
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
    host::Audio::ClearHistory();
    if (timed) {
        for (int i = 0; i < 240 && !LevelManager::instance().LevelEnded(); ++i)
            Step();
        ASSERT_TRUE(LevelManager::instance().LevelEnded());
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
    const int32_t paid = timed ? 10 : 20;
    EXPECT_EQ(GameManager::instance().Progress.coins, paid);
    EXPECT_EQ(gone, timed ? 1 : 2) << (timed ? "the most valuable coin" : "the two 10¢ coins of the stack");
    // The wallet rolls up through the amounts between, never ahead of the coins that have arrived,
    // and ends on what was paid.
    ASSERT_FALSE(shownThenArrived.empty());
    EXPECT_EQ(shownThenArrived.front().first, 0);
    EXPECT_EQ(shownThenArrived.back().first, paid);
    EXPECT_EQ(wallet.back(), GUIGameplayPanel::WalletText(paid));
    EXPECT_GT(shownThenArrived.size(), 4u) << "it rolls, not jumps";
    for (std::size_t i = 1; i < shownThenArrived.size(); ++i) {
        EXPECT_GT(shownThenArrived[i].first, shownThenArrived[i - 1].first) << "only up";
        EXPECT_LE(shownThenArrived[i].first, shownThenArrived[i].second) << "never ahead of the coins";
    }
    EXPECT_GT(iconScale, 1.1f) << "the coin icon takes each coin with a punch";
    EXPECT_NEAR(GUIGameplayPanel::instance().CoinIcon->transform().localScale().x, 1, 1e-4f);

    // A clink as each coin lands, in the frame it lands in (nothing is picked up after the win).
    std::vector<float> clinks;
    const float levelEnd = arrivalTimes.empty() ? 0 : arrivalTimes.front() - 1;
    for (const host::PlayedSound& sound : host::Audio::History())
        if (sound.clip.rfind("coin_clink", 0) == 0 && sound.time >= levelEnd) clinks.push_back(sound.time);
    ASSERT_EQ(arrivalTimes.size(), static_cast<std::size_t>(gone)) << "the coins land one by one";
    EXPECT_EQ(clinks.size(), arrivalTimes.size());
    for (std::size_t i = 0; i < std::min(clinks.size(), arrivalTimes.size()); ++i)
        EXPECT_NEAR(clinks[i], arrivalTimes[i], 1e-4f) << "clink " << i;
}

INSTANTIATE_TEST_SUITE_P(Screens, Payout,
                         ::testing::Values(PayoutCase{"Collect540x960", {540, 960}, LevelType::GetCoins},
                                           PayoutCase{"Collect768x1024", {768, 1024}, LevelType::GetCoins},
                                           PayoutCase{"Collect1080x1920", {1080, 1920}, LevelType::GetCoins},
                                           PayoutCase{"Timed720x1280", {720, 1280}, LevelType::Timed}),
                         [](const ::testing::TestParamInfo<PayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// A timed level's last merge made just before the clock runs out: its coin is still on the way
// back onto the field when the payout takes it as the best one. It flies to the wallet kinematic all
// the way; the drop back neither makes it dynamic nor pulls it back, so the room never catches it.
class TimedPayout : public LevelFixture {};

TEST_F(TimedPayout, ACoinMadeAsTheClockRunsOutFliesToTheWalletKinematicAllTheWay) {
    Play(LevelType::Timed, {5, 5}, {}, 3);
    BreakBank();
    LevelManager& level = LevelManager::instance();
    for (int i = 0; i < 300 && level.TimeLeft() > 0.25f; ++i)
        Frames(1);
    ASSERT_GT(level.TimeLeft(), 0);
    DropIntoTray({10, 10});
    host::ClearLogHistory();
    host::Ref<Coin> made;
    bool paid = false;
    int pulledBack = 0;
    float lastHeight = 0;
    for (int i = 0; i < 240 && GameManager::instance().GameState() != GameState::GameOverWin; ++i) {
        Frames(1);
        if (!made)
            for (Coin* coin : CoinsInPlay())
                if (coin->Value == 20) made = host::Ref<Coin>(*coin);
        if (!made) continue;
        // Taken by the payout: out of play, on its way up.
        if (!paid && made->gameObject().layer() == Layers::DEFAULT_INT && level.LevelEnded()) {
            paid = true;
            lastHeight = made->transform().position().y;
        }
        if (paid) {
            EXPECT_TRUE(made->Rigidbody->isKinematic()) << "frame " << i;
            const float height = made->transform().position().y;
            pulledBack += height < lastHeight - 1e-3f;
            lastHeight = height;
        }
    }
    EXPECT_TRUE(paid) << "the made coin was the one paid";
    EXPECT_FALSE(made) << "and it is gone at the wallet";
    EXPECT_EQ(pulledBack, 0) << "never drawn back down toward the field";
    EXPECT_EQ(GameManager::instance().Progress.coins, 20);
    for (const std::string& line : host::LogHistory())
        EXPECT_EQ(line.find("left the room"), std::string::npos) << line;
}

} // namespace
