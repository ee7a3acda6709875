// The win screen's prize bar: from the stored progress to the wallet's target, exactly, at any
// frame rate.
#include <gtest/gtest.h>

#include <memory>

#include "flow/GameplayConfiguration.h"
#include "host/ui/Graphic.h"
#include "interface/GUIWinPanel.h"
#include "interface/GameTestSupport.h"

namespace {

// Feeds the win panel a stored progress and a coin count, fires its show events by hand and
// records the bar's fill frame by frame. PreShowEvent puts the bar at the stored value;
// PostShowEvent starts a wait and then a fill towards the target, so the two must be called in
// that order. The target comes from the configuration's curve, which SetUp installs as a global
// instance and TearDown clears for later tests. The panel is built with the fixture, before SetUp,
// and so before that configuration exists.
class GUIWinPanelTest : public uitest::GameInterfaceTest {
protected:
    void SetUp() override {
        auto config = std::make_shared<GameplayConfiguration>();
        config->FakeProgressCurve = Curve({{0, 0}, {0.5f, 0.8f}, {1, 1}});
        GameplayConfiguration::SetInstance(config);
    }
    void TearDown() override { GameplayConfiguration::SetInstance(nullptr); }

    GameManager& game = Game();
    GUIWinPanel& panel = MakePanel();
    GUIWinPanel& MakePanel() {
        GUIWinPanel& p = canvas.AddComponent<GUIWinPanel>();
        host::GameObject& bar = rt.scene().CreateObject("ProgressBar", &canvas.transform());
        bar.AddComponent<host::RectTransform>();
        p.ProgressBar = bar.AddComponent<host::Image>();
        return p;
    }
    // Takes the coins as a share of 20000 and looks that up on the curve: 7000 coins are read at
    // 0.35, and 20000 at 1, where the last key gives 1. The exact comparisons in the tests rely on
    // the panel arriving at the same float.
    static float TargetFor(int32_t coins) {
        return GameplayConfiguration::instance()->FakeProgressCurve.Evaluate(static_cast<float>(coins) /
                                                                             20000.0f);
    }
    float fill() const { return panel.ProgressBar->fillAmount(); }
    // Shows the panel with the stored progress and wallet, and runs until the bar has settled.
    std::vector<float> Show(float stored, int32_t coins) {
        game.Progress.prizeProgress = stored;
        game.Progress.coins = coins;
        panel.PreShowEvent();
        EXPECT_EQ(fill(), stored);
        panel.PostShowEvent();
        std::vector<float> fills;
        // Measured in game time: wait and fill take 0.8 s, and the rest leaves room for long
        // frames that overshoot both.
        const float until = host::Time().time() + 1.5f;
        while (host::Time().time() < until) {
            rt.RunFrame();
            fills.push_back(fill());
        }
        return fills;
    }
};

TEST_F(GUIWinPanelTest, TheBarEndsExactlyOnTheTargetWhateverTheFrameRate) {
    // Half a second is 30 or 15 frames at the first two rates, but 3.5 frames of 1/7 s and about
    // 4.07 of 0.123 s. In those the last step overshoots, so the bar must be held at the target.
    for (double frame : {1.0 / 60, 1.0 / 30, 1.0 / 7, 0.123}) {
        SCOPED_TRACE(frame);
        platform().frameSeconds = frame;
        auto fills = Show(0.1f, 7000);
        const float target = TargetFor(7000);
        EXPECT_EQ(fill(), target);
        EXPECT_EQ(game.Progress.prizeProgress, target) << "stored for the next save";
        for (std::size_t i = 1; i < fills.size(); ++i)
            EXPECT_GE(fills[i], fills[i - 1]) << "rises steadily";
    }
}

TEST_F(GUIWinPanelTest, WaitsBeforeFillingAndTakesHalfASecond) {
    auto fills = Show(0.1f, 7000);
    // Frames of 1/60 s: the wait of 0.3 s is 18 frames, the fill 30 more.
    EXPECT_EQ(fills[16], 0.1f);
    // Index 25 is the 26th frame, about 0.43 s in and past the wait. Index 40 is at about 0.68 s,
    // before the end at 0.8 s; index 49 is at about 0.83 s, two frames after it.
    EXPECT_GT(fills[25], 0.1f);
    EXPECT_LT(fills[40], TargetFor(7000));
    EXPECT_EQ(fills[18 + 31], TargetFor(7000));
}

TEST_F(GUIWinPanelTest, ALowerTargetRunsTheBarDown) {
    auto fills = Show(0.9f, 2000);
    const float target = TargetFor(2000);
    // Makes sure the curve really puts 2000 coins below the stored value; otherwise the bar would
    // not have to fall.
    ASSERT_LT(target, 0.9f);
    EXPECT_EQ(fill(), target);
    for (std::size_t i = 1; i < fills.size(); ++i)
        EXPECT_LE(fills[i], fills[i - 1]);
}

TEST_F(GUIWinPanelTest, WithFramesLongerThanTheFillTheSecondFillIsTheTarget) {
    platform().frameSeconds = 1.0 / 3;
    host::Time().SetTimeScale(2); // 0.67 s of game time a frame
    game.Progress.prizeProgress = 0.2f;
    game.Progress.coins = 15000;
    panel.PreShowEvent();
    panel.PostShowEvent();
    rt.RunFrame(); // the wait ends: first fill, at the start
    EXPECT_EQ(fill(), 0.2f);
    rt.RunFrame();
    EXPECT_EQ(fill(), TargetFor(15000));
}

TEST_F(GUIWinPanelTest, HidingThePanelStopsTheBar) {
    game.Progress.prizeProgress = 0;
    game.Progress.coins = 20000;
    panel.PreShowEvent();
    panel.PostShowEvent();
    Frames(30); // past the wait, part way up
    const float partWay = fill();
    // The panel is a component of the canvas object, so deactivating that object stops its running
    // fill. At 0.5 s the fill is 0.2 s old, and the bar stays there while the stored progress is
    // already at the target.
    canvas.SetActive(false);
    Frames(60);
    EXPECT_EQ(fill(), partWay);
    EXPECT_EQ(game.Progress.prizeProgress, TargetFor(20000)) << "the target was stored when the fill began";
}

} // namespace
