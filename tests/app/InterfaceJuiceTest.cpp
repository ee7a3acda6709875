// The interface's moments of emphasis, seen as a player sees them in the real game: the made coin's
// value rising from the tray, the tray's label shaken by a refused sum, the countdown hurrying in
// its last seconds, buttons bouncing and panels popping and sliding in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/GoalGhosts.h"
#include "core/Palette.h"
#include "host/render/ParticleSystem.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/TrayLabelEffects.h"
#include "support/ScreenFixture.h"

namespace {

using host::Vector2;
using host::Vector3;

class InterfaceJuiceTest : public ScreenFixture {
protected:
    host::TextLabel& TrayLabel() { return *CoinMerger::instance().TrayText; }
    Vector2 DrawnCentre(host::Component& c) {
        return c.gameObject().GetComponent<host::RectTransform>()->GetDrawnRect().center();
    }
    host::TextLabel& PopLabel() { return *CoinMerger::instance().LabelEffects->PopLabel; }
    host::TextLabel& Objective() { return *GUIGameplayPanel::instance().ObjectiveText; }
};

TEST_F(InterfaceJuiceTest, AMergeSendsTheMadeCoinsValueUpFromTheTrayAndPopsTheCoin) {
    // The 10¢ is needed: its value shows as it is made.
    Play(LevelType::GetCoins, {}, {10, 50});
    BreakBank(0.1f);
    ASSERT_FALSE(PopLabel().gameObject().activeInHierarchy()) << "nothing floats before a merge";
    DropIntoTray({5, 5});
    Until([&] { return PopLabel().gameObject().activeInHierarchy(); }, 3, "the merge shows its value");
    EXPECT_EQ(PopLabel().text, "+10¢");
    const float trayLabelY = DrawnCentre(TrayLabel()).y;

    // It rises above the tray's label, keeps readable at first, then fades out and is gone.
    std::vector<float> heights, alphas;
    float biggestCoin = 0, coinRest = 0;
    Coin* made = nullptr;
    for (int f = 0; f < 90 && PopLabel().gameObject().activeInHierarchy(); ++f) {
        heights.push_back(DrawnCentre(PopLabel()).y);
        alphas.push_back(PopLabel().color.w);
        for (Coin* c : CoinsInPlay())
            if (c->Value == 10) made = c;
        if (made) biggestCoin = std::max(biggestCoin, made->transform().localScale().x);
        Frames(1);
    }
    EXPECT_FALSE(PopLabel().gameObject().activeInHierarchy()) << "the value is gone after its rise";
    ASSERT_GT(heights.size(), 30u);
    EXPECT_GT(heights.front(), trayLabelY) << "it starts above the tray's label";
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end())) << "it only rises";
    EXPECT_GT(heights.back() - heights.front(), 60) << "it rises visibly (screen pixels)";
    EXPECT_FLOAT_EQ(alphas[heights.size() / 4], 1) << "fully readable early on";
    EXPECT_LT(alphas.back(), 0.2f) << "faded out by its end";

    ASSERT_NE(made, nullptr);
    coinRest = LevelManager::instance().FindTemplate(10)->transform().localScale().x;
    EXPECT_GT(biggestCoin, coinRest * 1.15f) << "the made coin swells as it appears";
    Seconds(0.5f);
    EXPECT_NEAR(made->transform().localScale().x, coinRest, 1e-4f) << "and is back to its size";
}

// The burst where the coin is made: a flat ring of sparks flying out level around it, and one short
// bright flash behind it.
TEST_F(InterfaceJuiceTest, AMergeFlashesOverTheMadeCoinAndThrowsARingOfSparks) {
    Play(LevelType::GetCoins, {}, {50});
    BreakBank(0.1f);
    DropIntoTray({5, 5});
    host::ParticleSystem* ring = nullptr;
    host::ParticleSystem* flash = nullptr;
    Until(
        [&] {
            for (host::ParticleSystem* p : runtime->scene().FindObjectsOfType<host::ParticleSystem>()) {
                if (p->gameObject().name == "SparkRing" && !p->particles().empty()) ring = p;
                if (p->gameObject().name == "Flash" && !p->particles().empty()) flash = p;
            }
            return ring && flash;
        },
        3, "the merge's burst");
    const Vector3 centre = ring->transform().position();
    ASSERT_GE(ring->particles().size(), 24u);
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const auto& spark : ring->particles()) {
        const Vector2 level(spark.velocity.x, spark.velocity.z);
        EXPECT_GT(glm::length(level), 3) << "each spark flies outward";
        EXPECT_LT(std::abs(spark.velocity.y), 0.2f * glm::length(level)) << "level with the coin";
        minX = std::min(minX, spark.velocity.x), maxX = std::max(maxX, spark.velocity.x);
        minZ = std::min(minZ, spark.velocity.z), maxZ = std::max(maxZ, spark.velocity.z);
    }
    EXPECT_TRUE(minX < -3 && maxX > 3 && minZ < -3 && maxZ > 3) << "all the way round";

    ASSERT_EQ(flash->particles().size(), 1u);
    const auto& glow = flash->particles().front();
    EXPECT_GT(flash->DrawSize(glow), 2) << "a flash larger than the coin";
    EXPECT_NEAR(glow.position.x, centre.x, 1e-3f);
    EXPECT_NEAR(glow.position.z, centre.z, 1e-3f);
    EXPECT_LT(glow.position.y, centre.y) << "under the coin: the coin lies over its middle";
    Until([&] { return !flash || flash->particles().empty(); }, 0.4f, "a short flash");
    Coin* made = nullptr;
    for (Coin* c : CoinsInPlay())
        if (c->Value == 10) made = c;
    ASSERT_NE(made, nullptr) << "the coin stays when the flash is over";
}

TEST_F(InterfaceJuiceTest, ATooHighSumShakesTheTrayLabelOnceAndLeavesItOnTheTray) {
    Play(LevelType::GetCoins, {}, {5, 10});
    BreakBank(0.1f);
    Frames(5);
    const Vector2 rest = DrawnCentre(TrayLabel());
    DropIntoTray({10, 10});
    Until([&] { return TrayLabel().text == "X"; }, 3, "the tray refuses the sum");
    EXPECT_EQ(GUIGameplayPanel::instance().ObjectiveBack->color, palette::RefusalFlash)
        << "the goal flashes as the X appears";
    // And so do the ghosts of the needed values on the pad.
    auto& ghosts = *runtime->scene().FindObjectOfType<content::GoalGhosts>();
    ASSERT_EQ(ghosts.Values(), (std::vector<int32_t>{5, 10}));
    EXPECT_EQ(ghosts.GhostMaterial->color, ghosts.FlashColor) << "the ghosts flash with it";
    float left = 0, right = 0;
    for (int f = 0; f < 40; ++f) {
        const float dx = DrawnCentre(TrayLabel()).x - rest.x;
        left = std::min(left, dx);
        right = std::max(right, dx);
        Frames(1);
    }
    EXPECT_LT(left, -10) << "it swings to the left";
    EXPECT_GT(right, 10) << "and to the right";
    // The goal flashes with it: the objective's pill lights up and fades back to its own colour.
    host::Image& pill = *GUIGameplayPanel::instance().ObjectiveBack;
    EXPECT_EQ(pill.color, palette::Paper) << "back to its colour within the shake";
    EXPECT_NE(ghosts.GhostMaterial->color, ghosts.FlashColor);
    EXPECT_LT(ghosts.GhostMaterial->color.w, 0.6f) << "see-through again";
    // Still refused, the label stays at rest: one shake per refusal, not one per frame.
    ASSERT_EQ(TrayLabel().text, "X");
    for (int f = 0; f < 30; ++f) {
        EXPECT_NEAR(DrawnCentre(TrayLabel()).x, rest.x, 0.5f) << "frame " << f;
        Frames(1);
    }
}

TEST_F(InterfaceJuiceTest, TheCountdownTurnsThePaletteRedAndBeatsInItsLastFiveSeconds) {
    Play(LevelType::Timed, {1, 2, 5}, {}, 8);
    BreakBank(0.1f);
    const host::Color calm = Objective().color;
    const host::Color hurry = GUIGameplayPanel::instance().CountdownHurryColor;
    EXPECT_EQ(hurry, palette::Refusal) << "the game's own red, not a debug red";
    EXPECT_NE(calm, hurry);
    // Beats: frames where the objective grows past its size after being at it.
    int beats = 0;
    bool atRest = true;
    for (int f = 0; f < 60 * 8 && State() == GameState::Gameplay; ++f) {
        const std::string text = Objective().text;
        const int secondsShown = std::atoi(text.c_str());
        if (secondsShown > 5) {
            EXPECT_EQ(Objective().color, calm) << text;
            EXPECT_FLOAT_EQ(Objective().transform().localScale().x, 1) << text;
        } else if (secondsShown > 0) {
            EXPECT_EQ(Objective().color, hurry) << text;
            const float scale = Objective().transform().localScale().x;
            if (atRest && scale > 1.05f) ++beats;
            atRest = scale < 1.01f;
        }
        Frames(1);
    }
    EXPECT_EQ(beats, 5) << "one beat on each of 5, 4, 3, 2, 1";

    // The next level starts calm again.
    Until([&] { return Shown(P::GameoverWin) && Button("NextButton").IsInteractable(); }, 10, "win screen");
    Tap("NextButton");
    Until([&] { return Shown(P::Gameplay); }, 3, "play again");
    EXPECT_NE(Objective().color, hurry);
}

TEST_F(InterfaceJuiceTest, AButtonBouncesWhenPressedAndAPanelPopsAndSlidesInAsItFades) {
    Play(LevelType::GetCoins, {1, 2}, {50});
    Until([&] { return Shown(P::Gameplay); }, 3, "the HUD");
    Seconds(1);
    host::Transform& pause = Button("PauseButton").transform();
    Tap("PauseButton");
    // The button swells past its size and settles back; the popup comes in small and ends full.
    float biggestButton = 0, smallestView = 2, biggestView = 0;
    host::Transform& view = Panel(P::Pause).viewGO->transform();
    // It also comes up into its place from below: its height only rises, to exactly its place.
    std::vector<float> heights;
    auto& viewRect = *view.gameObject().GetComponent<host::RectTransform>();
    const host::Transform& hud = Panel(P::Gameplay).viewGO->transform();
    for (int f = 0; f < 60; ++f) {
        biggestButton = std::max(biggestButton, pause.localScale().x);
        if (Visible(P::Pause)) {
            smallestView = std::min(smallestView, view.localScale().x);
            biggestView = std::max(biggestView, view.localScale().x);
            heights.push_back(viewRect.anchoredPosition.y);
        }
        EXPECT_EQ(hud.gameObject().GetComponent<host::RectTransform>()->anchoredPosition.y, 0)
            << "the HUD stays in place";
        Frames(1);
    }
    ASSERT_FALSE(heights.empty());
    EXPECT_LT(heights.front(), -60) << "the popup starts below its place";
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end())) << "and only rises";
    EXPECT_EQ(heights.back(), 0) << "into its place";
    EXPECT_GT(biggestButton, 1.05f);
    EXPECT_NEAR(pause.localScale().x, 1, 1e-4f);
    EXPECT_LT(smallestView, 0.97f) << "the popup starts small";
    EXPECT_GT(biggestView, 1.0f) << "and overshoots as it pops";
    ASSERT_TRUE(Shown(P::Pause));
    EXPECT_NEAR(view.localScale().x, 1, 1e-4f);
    // Once the pop is over the buttons are where a finger finds them: Resume works.
    Tap("ResumeButton");
    Until([&] { return State() == GameState::Gameplay; }, 3, "resumed");
}

} // namespace
