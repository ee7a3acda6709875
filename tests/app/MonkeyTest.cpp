// A monkey at the screen: thousands of frames of random taps, drags and back presses over every
// screen, with the real scene and the real physics. At every frame the coins in play still add up to
// what the bank held, a screen is on view, and never two screens (or two popups) are fully shown.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "host/platform/Random.h"
#include "support/ScreenFixture.h"

namespace {

struct Run {
    unsigned seed;
    int32_t firstLevel; // the level counter the game starts on
};

void PrintTo(const Run& r, std::ostream* out) {
    *out << "seed " << r.seed << ", from level " << r.firstLevel;
}

class MonkeyTest : public ScreenFixture, public ::testing::WithParamInterface<Run> {
protected:
    std::mt19937 random{GetParam().seed};

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    // Where a finger goes down: a button on screen, the bank, a coin, or anywhere at all.
    host::Vector2 SomewhereToPress() {
        const host::Vector2 screen = runtime->screenSize();
        const float pick = Uniform(0, 1);
        if (pick < 0.35f) {
            std::vector<host::Button*> buttons;
            for (host::Button* b : runtime->scene().FindObjectsOfType<host::Button>())
                if (b->gameObject().activeInHierarchy()) buttons.push_back(b);
            if (!buttons.empty()) {
                host::Button* b =
                    buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)];
                return b->gameObject().GetComponent<host::RectTransform>()->GetDrawnRect().center();
            }
        } else if (pick < 0.5f) {
            return Screen(host::Vector3(0, 1.2f, 0));
        } else if (pick < 0.8f) {
            const std::vector<Coin*> coins = CoinsInPlay();
            if (!coins.empty())
                return Screen(coins[std::uniform_int_distribution<std::size_t>(0, coins.size() - 1)(random)]
                                  ->transform()
                                  .position());
        }
        return {Uniform(0, screen.x), Uniform(0, screen.y)};
    }

    // Values of every coin in play, in a merge under way and on the stack.
    int32_t ValueInPlay() {
        int32_t sum = CoinMerger::instance().ValueInMerge();
        for (Coin* c : CoinsInPlay())
            sum += c->Value;
        return sum;
    }
};

TEST_P(MonkeyTest, RandomTapsDragsAndBackPressesKeepTheValueAndOneScreenOnView) {
    host::Random::Seed(GetParam().seed);
    StartGame();
    Frames(1);
    GameManager::instance().Progress.Level = GetParam().firstLevel; // before the first level loads
    Seconds(1);                                                     // the menu's first fade-in
    GameManager& game = GameManager::instance();
    LevelManager& level = LevelManager::instance();
    const host::Vector2 screen = runtime->screenSize();
    bool down = false;
    host::Vector2 finger{0}, heading{0};
    int wins = 0, losses = 0, pauses = 0, menus = 0, settings = 0;
    GameState last = game.GameState();
    const int frames = 20000;
    for (int frame = 0; frame < frames; ++frame) {
        if (!down && Chance(0.06f)) {
            finger = SomewhereToPress();
            // Half the drags head for the tray, the rest anywhere.
            heading = Chance(0.5f) ? Screen(TrayCenter())
                                   : host::Vector2(Uniform(0, screen.x), Uniform(0, screen.y));
            Pointer(host::PointerEvent::Kind::Down, finger);
            down = true;
        } else if (down && Chance(0.08f)) {
            Pointer(host::PointerEvent::Kind::Up, finger);
            down = false;
        } else if (down) {
            finger += (heading - finger) * 0.15f;
            Pointer(host::PointerEvent::Kind::Move, finger);
        }
        if (Chance(0.012f)) runtime->input().QueueBack();
        Frames(1);

        const GameState now = game.GameState();
        const std::string where = "seed " + std::to_string(GetParam().seed) + " frame " +
                                  std::to_string(frame) + " state " + ToString(now) + " level " +
                                  std::to_string(game.Progress.Level);
        if (now == GameState::Gameplay && level.CurrentLevel() && level.IsPiggyBankDestroyed &&
            !level.LevelEnded()) {
            ASSERT_EQ(ValueInPlay(), level.CurrentLevel()->Sum()) << where;
        }
        int visibleScreens = 0, fullScreens = 0, fullPopups = 0;
        for (P id : kScreens) {
            visibleScreens += Visible(id);
            fullScreens += Shown(id);
        }
        for (P id : kPopups)
            fullPopups += Shown(id);
        ASSERT_GE(visibleScreens, 1) << where;
        ASSERT_LE(fullScreens, 1) << where;
        ASSERT_LE(fullPopups, 1) << where;

        wins += now == GameState::GameOverWin && last != now;
        losses += now == GameState::GameOverLose && last != now;
        pauses += now == GameState::Pause && last != now;
        menus += now == GameState::Menu && last != now;
        settings += Shown(P::Settings) && frame % 60 == 0;
        last = now;
    }
    // The monkey went in and out of play rather than tapping one corner. How often it won, lost, went
    // back to the menu or opened the settings depends on its luck: reported, not required.
    RecordProperty("wins", wins);
    RecordProperty("losses", losses);
    RecordProperty("menus", menus);
    RecordProperty("settings", settings);
    EXPECT_GT(pauses, 0);
}

// From the first levels, from the first timed one, and from the long lists of the last ones.
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         ::testing::Values(Run{1, 0}, Run{2, 0}, Run{3, 0}, Run{4, 3}, Run{5, 3}, Run{6, 5},
                                           Run{7, 26}, Run{8, 31}));

} // namespace
