// The gameplay display: wallet text, objective, the rate-limited goal pulse and the coin icon's
// world point.
#include <gtest/gtest.h>

#include <vector>

#include "core/Layers.h"
#include "core/Messenger.h"
#include "core/Tags.h"
#include "gameplay/LevelManager.h"
#include "host/physics/Collider.h"
#include "host/render/Camera.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/GameTestSupport.h"

namespace {

// Drives the gameplay panel and checks the text it writes, how its goal pulse behaves over game
// time and which world point it gives for its coin icon. The main fixture puts a panel with two
// labels on the canvas of a shared interface fixture, and a second fixture adds a camera and the
// icon. Time moves by running frames, so the pulse tests ask for emphasis, run a number of frames
// and then look at the count of active tweens or at the label's scale.
TEST(WalletText, CentsWithTwoDecimalsAndAGreenDollar) {
    struct Case {
        int32_t coins;
        const char* text;
    };
    // The amount is in cents: 1234 splits into 12 and 34. The cents are padded to two digits, so 5
    // gives 0.05, and a negative amount has its sign once in front, as in -2.50.
    const Case cases[] = {
        {0, "0.00<color=green>$</color>"},       {5, "0.05<color=green>$</color>"},
        {1234, "12.34<color=green>$</color>"},   {100, "1.00<color=green>$</color>"},
        {99999, "999.99<color=green>$</color>"}, {-250, "-2.50<color=green>$</color>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUIGameplayPanel::WalletText(c.coins), c.text) << c.coins;
}

class GUIGameplayPanelTest : public uitest::GameInterfaceTest {
protected:
    // Initialised by MakePanel once the base fixture is complete, since it needs the base's canvas
    // and Label. Both labels are set before a test body runs.
    GUIGameplayPanel& panel = MakePanel();
    GUIGameplayPanel& MakePanel() {
        GUIGameplayPanel& p = canvas.AddComponent<GUIGameplayPanel>();
        p.CoinsCountText = Label("CoinsCountText");
        p.ObjectiveText = Label("ObjectiveText");
        return p;
    }
};

TEST_F(GUIGameplayPanelTest, ShowingWritesTheWalletAndTheObjectiveAndCoinUpdatesTheWalletOnly) {
    Game().Progress.coins = 1234;
    // A marker text: OnShow must replace it with the level's short objective, which shows that the
    // label is written on showing and not merely left alone.
    panel.UpdateLevelObjective("before");
    panel.OnShow();
    EXPECT_EQ(panel.CoinsCountText->text, "12.34<color=green>$</color>");
    EXPECT_EQ(panel.ObjectiveText->text, LevelManager::instance().GetShortLevelObjective());
    // A second marker, which the coin update has to leave in place while the wallet changes from
    // 12.34 to 0.05.
    panel.UpdateLevelObjective("Make 25c");
    Game().Progress.coins = 5;
    panel.OnCoinsUpdated();
    EXPECT_EQ(panel.CoinsCountText->text, "0.05<color=green>$</color>");
    EXPECT_EQ(panel.ObjectiveText->text, "Make 25c");
}

// Asks for a pulse in every frame, as the merge tray may.
struct Highlighter : host::Component {
    // Reaches the panel through its static instance, so the panel must exist before a frame runs
    // with this component.
    void OnUpdate() override { GUIGameplayPanel::instance().HighlightGoal(); }
};

TEST_F(GUIGameplayPanelTest, AskedEveryFrameTheGoalPulsesOnceASecond) {
    Highlighter& highlighter = canvas.AddComponent<Highlighter>();
    std::vector<float> pulseStarts;
    std::size_t running = 0;
    while (host::Time().time() < 2.5f) {
        rt.RunFrame();
        std::size_t now = host::Tweens().activeCount();
        // A pulse is recognised by the number of active tweens going up. This counts correctly
        // because a pulse is over before the next one starts; otherwise the number would stay at 1
        // and hide the new start.
        if (now > running) pulseStarts.push_back(host::Time().time());
        running = now;
        EXPECT_LE(now, 1u) << "pulses never overlap";
    }
    // In 2.5 seconds pulses are due at about 0, 1 and 2 seconds after the first.
    ASSERT_EQ(pulseStarts.size(), 3u);
    const float first = pulseStarts[0];
    EXPECT_FLOAT_EQ(first, static_cast<float>(host::HeadlessPlatform::kFrameSeconds)) << "the first frame";
    EXPECT_GE(pulseStarts[1] - first, 1.0f - 1e-4f);
    // Requests come once a frame, so a pulse may start up to a frame after the second is over; 1.5
    // frames leave room for rounding. The third pulse has the same margin measured from the first,
    // so the delays may not add up.
    EXPECT_LT(pulseStarts[1] - first, 1.0f + 1.5f / 60);
    EXPECT_GE(pulseStarts[2] - first, 2.0f - 1e-4f);
    EXPECT_LT(pulseStarts[2] - first, 2.0f + 1.5f / 60);
    // Without further requests the last pulse can run out, and 60 frames, one second, are enough
    // for that before the scale is compared.
    highlighter.SetEnabled(false);
    Frames(60);
    EXPECT_EQ(panel.ObjectiveText->transform().localScale(), host::Vector3(1)) << "each pulse springs back";
}

// Every emphasis of the objective punches its scale; whichever comes while another is swinging,
// the label is back at its own size once they are over.
TEST_F(GUIGameplayPanelTest, PunchesOfTheObjectiveOverEachOtherLeaveItsSizeAsItWas) {
    enum class Act { Highlight, Done, Beat };
    struct Step {
        float after; // seconds of game time since the step before
        Act act;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The last case asks for its second pulse 0.1 + 0.95 = 1.05 seconds after the first, just past
    // the limit of one a second, so that pulse really starts and the others swing around it.
    const Case cases[] = {
        {"a refused sum during the \"Complete!\" punch", {{0, Act::Done}, {0.2f, Act::Highlight}}},
        {"\"Complete!\" during a pulse", {{0, Act::Highlight}, {0.3f, Act::Done}}},
        {"a pulse during a countdown beat", {{0, Act::Beat}, {0.15f, Act::Highlight}}},
        {"pulses one second apart over beats",
         {{0, Act::Highlight}, {0.1f, Act::Beat}, {0.95f, Act::Highlight}, {0.05f, Act::Done}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float secondsLeft = 4.5f;
        for (const Step& step : c.steps) {
            // Adding a half rounds to the nearest frame. Plain truncation could lose one when a
            // product such as 0.15 * 60 falls just below 9.
            Frames(static_cast<int>(step.after * 60 + 0.5f));
            switch (step.act) {
            case Act::Highlight:
                panel.HighlightGoal();
                break;
            case Act::Done:
                panel.ShowObjectiveDone();
                break;
            case Act::Beat:
                panel.ShowCountdown("4", secondsLeft -= 1);
                break;
            }
        }
        // 90 frames are 1.5 seconds: time for the punches to finish, and more than the second that
        // must pass before the next case may pulse again. All cases share one panel, so a size
        // left wrong would carry over.
        Frames(90);
        const host::Vector3 scale = panel.ObjectiveText->transform().localScale();
        EXPECT_NEAR(scale.x, 1, 1e-5f);
        EXPECT_NEAR(scale.y, 1, 1e-5f);
        EXPECT_NEAR(scale.z, 1, 1e-5f);
    }
}

TEST_F(GUIGameplayPanelTest, AStoppedClockHoldsThePulseBack) {
    rt.RunFrame();
    panel.HighlightGoal();
    EXPECT_EQ(host::Tweens().activeCount(), 1u);
    host::Time().SetTimeScale(0);
    // Two seconds' worth of frames with the game clock stopped. A limit measured in real time
    // would have let the second request through by now, and a tween in real time would have ended.
    Frames(120);
    panel.HighlightGoal();
    EXPECT_EQ(host::Tweens().activeCount(), 1u) << "the first pulse is held, no second one starts";
}

TEST_F(GUIGameplayPanelTest, ListensToStateChangesOnceHoweverOftenItIsSwitchedOn) {
    // Reads the messenger's table directly. A message without an entry counts as no listeners, and
    // find is used so that looking doesn't create one.
    auto listeners = [] {
        auto& table = MessengerInternal::eventTable();
        auto entry = table.find(Message::PostGameStateChange);
        return entry == table.end() ? std::size_t{0} : entry->second.listeners.size();
    };
    const std::size_t withPanel = listeners();
    panel.SetEnabled(false);
    panel.SetEnabled(true);
    // Switching off and on must remove and add the same listener. If one of the two were missed,
    // the count would differ from the one taken at the start.
    EXPECT_EQ(listeners(), withPanel);
    // Destroying the canvas takes the panel on it along, which must remove exactly its one
    // listener. panel can't be used after this.
    host::DestroyImmediate(canvas);
    EXPECT_EQ(listeners(), withPanel - 1);
}

class CoinPanelPosTest : public GUIGameplayPanelTest {
protected:
    // Runs after the camera and the icon have been made by their initialisers. That is early
    // enough, because within this fixture it is Slab that puts objects on a layer, and it is
    // called from test bodies.
    void SetUp() override { RegisterGameLayers(); }
    host::Camera& camera = MakeCamera();
    host::RectTransform& icon = MakeIcon();

    host::Camera& MakeCamera() {
        host::GameObject& o = rt.scene().CreateObject("Main Camera");
        // Nothing here hands the camera to the panel; the tag is what marks it as the main one.
        o.tag = Tags::MAIN_CAMERA;
        o.transform().SetPositionAndRotation({0, 10, -6}, host::EulerDegrees({60, 0, 0}));
        return o.AddComponent<host::Camera>();
    }
    host::RectTransform& MakeIcon() {
        host::GameObject& o = rt.scene().CreateObject("CoinIcon", &canvas.transform());
        host::RectTransform& r = o.AddComponent<host::RectTransform>().Place({0, 1}, {150, -150}, {90, 90});
        panel.CoinIcon = r;
        return r;
    }
    host::GameObject& Slab(int layer, float top) {
        host::GameObject& o = rt.scene().CreateObject("slab");
        o.SetLayer(layer);
        // The collider is 1 thick and centred on the object, so half a unit is taken off to bring
        // its upper face to the height asked for: with top = 1 it reaches from 0 to 1.
        o.transform().SetPosition({0, top - 0.5f, 0});
        o.AddComponent<host::BoxCollider>(host::Vector3(60, 1, 60));
        return o;
    }
};

void ExpectNear(host::Vector2 actual, host::Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2) << what;
}

// Whatever lies under the icon (nothing, the floor, a wall on the default layer), paid coins fly to
// the same point: seen by the camera at the icon, at the authored depth in front of it.
TEST_F(CoinPanelPosTest, ThePointTheCameraShowsAtTheIconAtTheAuthoredDepthWhateverLiesUnderIt) {
    // 150 reference pixels are 100 on the screen: 100 from the left edge and 1280 - 100 = 1180 up
    // from the bottom.
    ExpectNear(icon.ScreenPosition(), {100, 1180}, "the icon's pixel position");
    panel.CoinIconDepth = 9;
    const host::Vector3 bare = panel.GetCoinPanelPos();
    // Projecting the point back checks both halves of the result: x and y must land on the icon,
    // and z, the distance in front of the camera, must be the depth set above.
    const host::Vector3 seen = camera.WorldToScreenPoint(bare);
    ExpectNear(host::Vector2(seen), icon.ScreenPosition(), "drawn at the icon");
    EXPECT_NEAR(seen.z, 9, 1e-3) << "in front of the camera";
    for (int layer : {Layers::FLOOR_INT, Layers::DEFAULT_INT}) {
        host::GameObject& slab = Slab(layer, 1);
        const host::Vector3 p = panel.GetCoinPanelPos();
        EXPECT_NEAR(glm::distance(p, bare), 0, 1e-4) << "layer " << layer;
        // Removed before the next round, so the two layers are tested one at a time.
        host::DestroyImmediate(slab);
    }
}

TEST_F(CoinPanelPosTest, WithoutAnIconThereIsNoPoint) {
    panel.CoinIcon = nullptr;
    // The camera is still there, so the missing icon alone leads to the zero vector.
    EXPECT_EQ(panel.GetCoinPanelPos(), host::Vector3(0));
}

} // namespace
