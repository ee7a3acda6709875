// The first level's hand, in the authored scene: it taps the bank while the bank is whole, goes the
// moment the bank breaks, then shows the drag of a coin still on the table into the tray, never
// hiding what it points at, fades away while a merge's feedback shows, starts from the tap again
// after a restart, and goes away once the goal is made, before the win screen.
#include <gtest/gtest.h>

#include "content/Tutorial.h"
#include "host/ui/CanvasGroup.h"
#include "interface/TrayLabelEffects.h"
#include "interface/TutorialManager.h"
#include "support/LevelFixture.h"

namespace {

class TutorialHandTest : public LevelFixture {
protected:
    content::TutorialHandDirector& Director() {
        return *TutorialManager::instance().L0P0->GetComponent<content::TutorialHandDirector>();
    }
    host::GameObject& Hand() { return *Director().Controller->Hand; }
    // The hand as drawn on the screen.
    host::ScreenRect Drawn() {
        host::RectTransform& picture = *Hand().GetComponent<content::ScreenHand>()->Picture;
        EXPECT_TRUE(picture.gameObject().activeInHierarchy()) << "the hand's picture shows with the hand";
        host::ScreenRect all = picture.GetDrawnRect();
        for (host::Transform* part : picture.transform().children()) {
            const host::ScreenRect r = part->gameObject().GetComponent<host::RectTransform>()->GetDrawnRect();
            const host::Vector2 lo = glm::min(all.min, r.min), hi = glm::max(all.max(), r.max());
            all = {lo, hi - lo};
        }
        return all;
    }
    // How much of the hand's picture a player sees now: 0 when it is not drawn.
    float SeenOpacity() {
        host::GameObject& picture = Hand().GetComponent<content::ScreenHand>()->Picture->gameObject();
        return picture.activeInHierarchy() ? host::CanvasGroup::AlphaAt(picture) : 0.0f;
    }
    // The coin in play whose face lies under the fingertip at `tip` (the tip sits on a coin's rim).
    Coin* CoinUnder(host::Vector3 tip) {
        Coin* under = nullptr;
        float nearest = 1e9f;
        for (Coin* coin : CoinsInPlay()) {
            const host::Vector3 p = coin->transform().position();
            const float d = glm::distance(host::Vector2(p.x, p.z), host::Vector2(tip.x, tip.z));
            if (d < coin->Collider->bounds().extents.x && d < nearest) {
                nearest = d;
                under = coin;
            }
        }
        return under;
    }
    bool InTray(const Coin* coin) {
        const std::vector<Coin*> counted = CoinMerger::instance().CoinsInTray();
        return std::find(counted.begin(), counted.end(), coin) != counted.end();
    }
    // Whether the hand shows within `seconds`, and where its fingertip was then.
    bool ShowsWithin(float seconds, host::Vector3* at = nullptr) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            if (Hand().activeInHierarchy()) {
                if (at) *at = Director().Controller->transform().position();
                return true;
            }
        }
        return false;
    }
};

TEST_F(TutorialHandTest, TheHandTapsTheWholeBankThenDragsALooseCoinToTheTray) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    host::Vector3 at(0);
    ASSERT_TRUE(ShowsWithin(1, &at)) << "the first level shows the hand at once";
    const host::Vector3 tap = Director().BankTapPoint;
    EXPECT_NEAR(at.x, tap.x, 0.01f);
    EXPECT_NEAR(at.z, tap.z, 0.01f) << "on the bank's flank";
    EXPECT_LT(glm::length(host::Vector2(tap.x, tap.z)), 2.0f) << "a point of the bank itself";
    EXPECT_FALSE(Drawn().Contains(Screen(host::Vector3(0, 1, 0)))) << "the hand leaves the bank in sight";
    // The nudge of two pixels each way moves the probe off the exact fingertip, so the result does
    // not hang on the picture's edge.
    EXPECT_TRUE(Drawn().Contains(Screen(at) + host::Vector2(2, -2))) << "its fingertip is at the point";

    BreakBank();
    ASSERT_FALSE(Director().path().empty());
    const host::Vector3 from = Director().path().front();
    // The bank stands at the origin, so a start there would mean the hand still points at the bank
    // after it broke.
    EXPECT_GT(glm::distance(host::Vector3(from.x, 0, from.z), host::Vector3(0)), 0.01f) << "off the bank now";
    ASSERT_EQ(Director().path().size(), 2u);
    const host::Vector3 to = Director().path().back();
    EXPECT_NEAR(to.x, TrayCenter().x, 0.01f);
    EXPECT_NEAR(to.z, TrayCenter().z, 0.01f);
    Coin* pointedAt = nullptr;
    for (Coin* coin : CoinsInPlay()) {
        const host::Vector3 p = coin->transform().position();
        // Heights are flattened to 0 because the path's point need not lie at the coin's centre; a
        // coin matches when the point is within its collider's half width.
        if (glm::distance(host::Vector3(p.x, 0, p.z), host::Vector3(from.x, 0, from.z)) <
            coin->Collider->bounds().extents.x)
            pointedAt = coin;
    }
    ASSERT_NE(pointedAt, nullptr) << "the drag starts on a coin";
    // Seen at the start of a drag, the hand lies beside the coin it presses.
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        const host::Vector3 tip = Director().Controller->transform().position();
        // The hand loops, so up to four seconds of frames are passed over until the tip is back at
        // the drag's start; the first such frame is checked and ends the loop.
        if (!Hand().activeInHierarchy() || glm::distance(tip, from) > 0.01f) continue;
        EXPECT_FALSE(Drawn().Contains(Screen(pointedAt->transform().position())))
            << "the coin stays in sight";
        break;
    }

    // The win is announced directly, without any coin in the tray, so this covers the win event
    // apart from the goal being made.
    GameManager::instance().OnLevelWin();
    Frames(1);
    EXPECT_FALSE(Hand().activeInHierarchy());
    EXPECT_FALSE(ShowsWithin(3)) << "the won level's hand is gone for good";
}

TEST_F(TutorialHandTest, TheHandGoesTheMomentTheBankBreaksAndComesBackOnACoinOnceTheCoinsAreDown) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    ASSERT_TRUE(ShowsWithin(1)) << "tapping the whole bank";
    Frames(10); // mid-press
    ASSERT_TRUE(Hand().activeInHierarchy());
    const host::Vector2 bank = Screen(host::Vector3(0, 1.2f, 0));
    Pointer(host::PointerEvent::Kind::Down, bank);
    Frames(1);
    ASSERT_TRUE(LevelManager::instance().IsPiggyBankDestroyed);
    EXPECT_EQ(SeenOpacity(), 0) << "not drawn pressing a bank that flies apart, from the tap's frame on";
    Pointer(host::PointerEvent::Kind::Up, bank);
    int hidden = 1;
    for (; hidden < 240 && SeenOpacity() == 0; ++hidden)
        Frames(1);
    EXPECT_GT(hidden, 30) << "the coins are let land first";
    ASSERT_LT(hidden, 240) << "the hand comes back";
    Coin* pressed = CoinUnder(Director().Controller->transform().position());
    ASSERT_NE(pressed, nullptr) << "it presses a coin";
    EXPECT_FALSE(InTray(pressed));
}

// The tutorial stays on behind the menu after the first level was left unwon; the tap on the bank
// that plays it again must not find the hand drawn over the breaking bank when play begins.
TEST_F(TutorialHandTest, TheTapOnTheMenuThatPlaysTheFirstLevelAgainFindsNoHandOnTheBreakingBank) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    ASSERT_TRUE(ShowsWithin(1));
    GameManager::instance().GoToMenu();
    Seconds(1.5f);
    ASSERT_EQ(GameManager::instance().GameState(), GameState::Menu);
    ASSERT_TRUE(TutorialManager::instance().L0P0->activeSelf()) << "left on behind the menu";
    const host::Vector2 bank = Screen(host::Vector3(0, 1.2f, 0));
    Pointer(host::PointerEvent::Kind::Down, bank);
    Frames(1);
    Pointer(host::PointerEvent::Kind::Up, bank);
    ASSERT_TRUE(LevelManager::instance().IsPiggyBankDestroyed);
    int f = 0;
    for (; f < 30 && GameManager::instance().GameState() != GameState::Gameplay; ++f) {
        Frames(1);
        EXPECT_EQ(SeenOpacity(), 0) << "frame " << f;
    }
    ASSERT_EQ(GameManager::instance().GameState(), GameState::Gameplay);
    for (int g = 0; g < 30; ++g) {
        Frames(1);
        EXPECT_EQ(SeenOpacity(), 0) << "frame " << g << " of play: the coins are still landing";
    }
    host::Vector3 tip(0);
    ASSERT_TRUE(ShowsWithin(2, &tip));
    ASSERT_NE(CoinUnder(tip), nullptr) << "then it presses a coin";
}

TEST_F(TutorialHandTest, OnceACoinIsInTheTrayTheHandPressesTheOneStillOnTheTable) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    std::vector<Coin*> coins = CoinsInPlay();
    ASSERT_EQ(coins.size(), 2u);
    // The first coin to the tray's far right corner: in the tray, yet far from its middle.
    Coin& first = *coins[0];
    Coin& second = *coins[1];
    const host::Vector3 tray = TrayCenter();
    const host::Vector3 reach = CoinMerger::instance().TrayTrigger->bounds().extents - host::Vector3(0.2f);
    const host::Vector3 end(tray.x + reach.x, 0, tray.z + reach.z);
    PressAndMove(first, Screen(end));
    for (int i = 0; i < 120; ++i) {
        const host::Vector3 p = first.transform().position();
        if (glm::distance(host::Vector2(p.x, p.z), host::Vector2(end.x, end.z)) < 0.05f) break;
        Frames(1);
    }
    Pointer(host::PointerEvent::Kind::Up, Screen(end));
    Seconds(1);
    ASSERT_TRUE(InTray(&first));
    ASSERT_FALSE(InTray(&second));
    const host::Vector3 p = first.transform().position();
    EXPECT_GT(glm::distance(host::Vector2(p.x, p.z), host::Vector2(tray.x, tray.z)), 1.6f)
        << "the case where a coin in the tray lies far from its middle";

    // Three loops of the hand: each press is on the coin on the table.
    int presses = 0;
    bool shown = false;
    for (int f = 0; f < 8 * 60 && presses < 3; ++f) {
        Frames(1);
        const bool now = Hand().activeInHierarchy();
        if (now && !shown) {
            ++presses;
            SCOPED_TRACE("press " + std::to_string(presses));
            Coin* pressed = CoinUnder(Director().Controller->transform().position());
            EXPECT_EQ(pressed, &second) << "not the coin already in the tray";
        }
        shown = now;
    }
    EXPECT_EQ(presses, 3);
}

// With one coin in the tray and the other under the player's finger, no coin lies on the table:
// the hand goes instead of pressing where the held coin was, and comes back on it once let go.
TEST_F(TutorialHandTest, WhileThePlayerHoldsTheLastCoinOnTheTableTheHandStaysAway) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    std::vector<Coin*> coins = CoinsInPlay();
    ASSERT_EQ(coins.size(), 2u);
    DragIntoTray(*coins[0]);
    ASSERT_TRUE(InTray(coins[0]));
    Coin& held = *coins[1];
    // Held, and moved a little across the table (not toward the tray).
    const host::Vector3 p = held.transform().position();
    PressAndMove(held, Screen(host::Vector3(p.x + 1.0f, 0, p.z + 0.5f)));
    ASSERT_EQ(LevelManager::instance().SelectedCoin(), &held);
    Frames(1);
    for (int f = 0; f < 3 * 60; ++f) {
        Frames(1);
        EXPECT_EQ(SeenOpacity(), 0) << "frame " << f << " of the hold";
    }
    Pointer(host::PointerEvent::Kind::Up, Screen(held.transform().position()));
    Seconds(1.5f); // the coin lands and the hand is back
    // The next press once the coin lies still: on it.
    bool shown = Hand().activeInHierarchy(), pressed = false;
    for (int f = 0; f < 4 * 60 && !pressed; ++f) {
        Frames(1);
        const bool now = Hand().activeInHierarchy();
        if (now && !shown) {
            pressed = true;
            EXPECT_EQ(CoinUnder(Director().Controller->transform().position()), &held);
        }
        shown = now;
    }
    EXPECT_TRUE(pressed) << "back once the coin is let go";
}

TEST_F(TutorialHandTest, AMergeFadesTheHandAwayUntilItsFeedbackIsOver) {
    Play(LevelType::GetCoins, {5, 5, 5, 5}, {10, 10});
    BreakBank();
    ASSERT_TRUE(ShowsWithin(3)) << "dragging a coin";
    CoinMerger& tray = CoinMerger::instance();
    auto feedback = [&] { return tray._isMerging || tray.LabelEffects->PopLabel->gameObject().activeSelf(); };
    // Frame by frame from the merge's start: the hand fades out within its fade time and is not
    // seen again while the merge shows its outcome; then it comes back on a coin on the table.
    int mergeFrame = -1, frame = 0, feedbackOverFrame = -1;
    float lastSeen = 1;
    afterEachFrame = [&] {
        ++frame;
        if (mergeFrame < 0 && tray._isMerging) mergeFrame = frame;
        if (mergeFrame < 0) return;
        const float seen = SeenOpacity();
        if (feedbackOverFrame < 0) {
            EXPECT_LE(seen, lastSeen + 1e-4f) << "frame " << frame - mergeFrame << " of the merge: fading";
            if (frame - mergeFrame > 0.2f * 60 + 2) {
                EXPECT_EQ(seen, 0) << "frame " << frame - mergeFrame << " of the merge's feedback";
            }
            if (!feedback()) feedbackOverFrame = frame;
        }
        lastSeen = seen;
    };
    std::vector<Coin*> coins = CoinsInPlay();
    DragIntoTray(*coins[0]);
    DragIntoTray(*coins[1]);
    for (int i = 0; i < 180 && feedbackOverFrame < 0; ++i)
        Step();
    ASSERT_GE(mergeFrame, 0) << "the two 5¢ merged";
    ASSERT_GE(feedbackOverFrame, 0) << "the merge's feedback ended";
    EXPECT_GT(feedbackOverFrame - mergeFrame, 30) << "the feedback was watched";
    afterEachFrame = nullptr;
    host::Vector3 tip(0);
    ASSERT_TRUE(ShowsWithin(2, &tip)) << "back after the merge";
    EXPECT_EQ(LevelManager::instance().CoinsStack().size(), 1u);
    Coin* pressed = CoinUnder(tip);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->Value, 5) << "one of the coins still to merge";
    EXPECT_FALSE(InTray(pressed));
    Frames(1);
    EXPECT_EQ(SeenOpacity(), 1) << "wholly";
}

TEST_F(TutorialHandTest, TheHandLeavesOnceTheGoalIsMadeAndPointsAtNothingDuringThePayout) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    ASSERT_TRUE(ShowsWithin(3)) << "dragging a coin";
    for (Coin* coin : CoinsInPlay())
        if (!LevelManager::instance().LevelEnded()) DragIntoTray(*coin);
    int payoutFrames = 0;
    for (int f = 0; f < 600 && GameManager::instance().GameState() == GameState::Gameplay; ++f) {
        if (LevelManager::instance().LevelEnded()) {
            ++payoutFrames;
            EXPECT_FALSE(Hand().activeInHierarchy()) << "payout frame " << payoutFrames;
        }
        Frames(1);
    }
    EXPECT_GT(payoutFrames, 10) << "the payout was watched";
    EXPECT_EQ(GameManager::instance().GameState(), GameState::GameOverWin);
}

TEST_F(TutorialHandTest, ARestartOfTheLevelStartsTheHandFromTheTapAgain) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    BreakBank();
    ASSERT_EQ(Director().path().size(), 2u) << "dragging a coin";
    // Mid-drag: the hand is on its way to the tray.
    for (int f = 0;
         f < 240 && !(Hand().activeInHierarchy() &&
                      Director().Controller->transform().position().z < Director().path().front().z - 0.2f);
         ++f)
        Frames(1);
    // Tells a hand that got at least 0.2 along z towards the tray from a wait that ran out of its
    // 240 frames.
    ASSERT_TRUE(Hand().activeInHierarchy());

    // The player's restart: the HUD's button, pressed as a finger does.
    host::RectTransform* restart = nullptr;
    for (host::RectTransform* r : runtime->scene().FindObjectsOfType<host::RectTransform>())
        if (r->gameObject().name == "RestartButton") restart = r;
    ASSERT_NE(restart, nullptr);
    const host::Vector2 at = restart->GetDrawnRect().center();
    // Down and up get a frame each, so that the press and the release are handled in separate
    // frames.
    Pointer(host::PointerEvent::Kind::Down, at);
    Frames(1);
    Pointer(host::PointerEvent::Kind::Up, at);
    Frames(1);
    for (int f = 0; f < 60 && LevelManager::instance().IsPiggyBankDestroyed; ++f)
        Frames(1);
    ASSERT_FALSE(LevelManager::instance().IsPiggyBankDestroyed) << "a new whole bank";

    // Within a frame or two, not after the old drag's loop: the tap on the bank.
    host::Vector3 tip(0);
    // Six frames at most. A hand still on the old drag would be seen here too, and its position
    // would then fail the comparison with the tap point.
    ASSERT_TRUE(ShowsWithin(0.1f, &tip));
    EXPECT_NEAR(tip.x, Director().BankTapPoint.x, 0.01f);
    EXPECT_NEAR(tip.z, Director().BankTapPoint.z, 0.01f);
    ASSERT_EQ(Director().path().size(), 1u);
    // A further second of frames catches an old drag that resumes after the first correct tap.
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        const host::Vector3 p = Director().Controller->transform().position();
        EXPECT_NEAR(p.x, Director().BankTapPoint.x, 0.01f) << "frame " << f << ": the hand stays on the bank";
    }
}

TEST_F(TutorialHandTest, TheHandIsNotDrawnOverThePausePopup) {
    Play(LevelType::GetCoins, {5, 5}, {10});
    ASSERT_TRUE(ShowsWithin(1));
    host::GameObject& picture = Hand().GetComponent<content::ScreenHand>()->Picture->gameObject();
    ASSERT_TRUE(picture.activeInHierarchy());
    auto tap = [&](const std::string& name) {
        for (host::RectTransform* r : runtime->scene().FindObjectsOfType<host::RectTransform>())
            if (r->gameObject().name == name) {
                const host::Vector2 at = r->GetDrawnRect().center();
                Pointer(host::PointerEvent::Kind::Down, at);
                Frames(1);
                Pointer(host::PointerEvent::Kind::Up, at);
                Frames(1);
                return;
            }
        // FAIL leaves just this lambda, not the test; the game state asserted after each call is
        // what stops the test when a button was not found.
        FAIL() << "no " << name;
    };
    Seconds(1); // the HUD's buttons take presses once it has come in
    tap("PauseButton");
    ASSERT_EQ(GameManager::instance().GameState(), GameState::Pause);
    // A second and a half of pause, looked at before each step so that the frame right after the
    // press counts as well.
    for (int f = 0; f < 90; ++f) {
        EXPECT_FALSE(picture.activeInHierarchy()) << "frame " << f << " of the pause";
        Frames(1);
    }
    tap("ResumeButton");
    ASSERT_EQ(GameManager::instance().GameState(), GameState::Gameplay);
    EXPECT_TRUE(ShowsWithin(3)) << "back with the level";
    // The hand's own activity is what ShowsWithin waits for; one more frame gives its separate
    // picture time to follow.
    Frames(1);
    EXPECT_TRUE(picture.activeInHierarchy());
}

} // namespace
