// What a player sees as screens give way to each other, with the real scene and a finger on the
// real buttons: the menu shows nothing left over from the level it replaced, the menu's settings
// button and the HUD's pause button (one place on the screen) never show over each other while the
// screens cross-fade, and the menu's title lies clear of the goal on the table at every screen size.
#include <gtest/gtest.h>

#include <string>

#include "content/GoalGhosts.h"
#include "flow/GameManager.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "support/ScreenFixture.h"

namespace {

class ScreenCrossingTest : public ScreenFixture {
protected:
    host::GameObject& Named(const std::string& name) {
        for (host::RectTransform* r : runtime->scene().FindObjectsOfType<host::RectTransform>(true))
            if (r->gameObject().name == name) return r->gameObject();
        throw std::runtime_error("no element " + name);
    }
    // How much of an element a player sees: 0 when it is not drawn.
    float Seen(const std::string& name) {
        host::GameObject& o = Named(name);
        return o.activeInHierarchy() ? host::CanvasGroup::AlphaAt(o) : 0.0f;
    }
    host::TextLabel& TrayLabel() { return *Named("TrayLabel").GetComponent<host::TextLabel>(); }
    // Every frame for `seconds`: the gear and the pause button are never both seen.
    void ExpectNeverBoth(float seconds, const char* when) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Frames(1);
            const float gear = Seen("SettingsButton"), pause = Seen("PauseButton");
            EXPECT_FALSE(gear > 0.02f && pause > 0.02f) << when << ", frame " << f << ": the gear at " << gear
                                                        << " over the pause button at " << pause;
        }
    }
};

TEST_F(ScreenCrossingTest, PauseThenMenuLeavesNoTraySumOnTheMenu) {
    Play(LevelType::GetCoins, {5, 5, 5, 5}, {20});
    BreakBank();
    DragIntoTray(*CoinsInPlay().front());
    ASSERT_EQ(TrayLabel().text, "5") << "a coin in the tray";
    Tap("PauseButton");
    Seconds(1);
    ASSERT_EQ(State(), GameState::Pause);
    Tap("MenuButton");
    Until([&] { return Shown(P::Menu); }, 3, "the menu comes up");
    EXPECT_EQ(TrayLabel().text, "") << "the torn-down level's sum is gone";
    Seconds(1);
    EXPECT_EQ(TrayLabel().text, "");

    // The next play starts with an empty tray and an empty label too.
    TapAt(Screen(host::Vector3(0, 1.2f, 0)));
    Until([&] { return State() == GameState::Gameplay; }, 2, "the level starts");
    EXPECT_EQ(TrayLabel().text, "");
}

TEST_F(ScreenCrossingTest, TheGearAndThePauseButtonNeverShowOverEachOtherWhileTheScreensCrossFade) {
    StartGame();
    Until([&] { return Shown(P::Menu); }, 3, "the menu");
    EXPECT_EQ(Seen("SettingsButton"), 1) << "the gear on the menu";
    // Menu to play: the tap on the bank.
    Frames(30);
    Pointer(host::PointerEvent::Kind::Down, Screen(host::Vector3(0, 1.2f, 0)));
    ExpectNeverBoth(0.1f, "the press that plays");
    Pointer(host::PointerEvent::Kind::Up, Screen(host::Vector3(0, 1.2f, 0)));
    ExpectNeverBoth(1.5f, "menu to play");
    ASSERT_TRUE(Shown(P::Gameplay));
    EXPECT_EQ(Seen("PauseButton"), 1);
    // Play to the menu through the pause popup.
    Tap("PauseButton");
    Seconds(1);
    Tap("MenuButton");
    ExpectNeverBoth(1.5f, "pause to the menu");
    ASSERT_TRUE(Shown(P::Menu));
    EXPECT_EQ(Seen("SettingsButton"), 1) << "the gear is back once the pause button is gone";
    // And it works: a tap opens the settings.
    Tap("SettingsButton");
    Until([&] { return Shown(P::Settings); }, 2, "the settings open");
}

// The goal pad at the back of the table and the menu's level number and objective (their label
// boxes, not only their letters) lie apart on the screen, for short and long objectives.
TEST_F(ScreenCrossingTest, TheMenusTitleLiesClearOfTheGoalAtEachScreenSize) {
    const host::Vector2 screens[] = {{540, 960}, {768, 1024}, {1080, 1920}, {390, 844}, {360, 800}};
    for (host::Vector2 size : screens) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        screen = size;
        StartGame(size);
        Seconds(0.5f);
        for (int32_t level : {0, 3, 31}) {
            SCOPED_TRACE("level " + std::to_string(level + 1));
            GameManager::instance().Progress.Level = level;
            GameManager::instance().GoToMenu();
            Until([&] { return Shown(P::Menu); }, 3, "the menu");
            host::Bounds pad;
            for (host::MeshRenderer* r : runtime->scene().FindObjectsOfType<host::MeshRenderer>())
                if (r->gameObject().name == "Stack Plate Visual") pad = r->worldBounds();
            // The pad's rectangle on the screen: its corners projected.
            host::Vector2 lo(1e9f), hi(-1e9f);
            for (int corner = 0; corner < 8; ++corner) {
                const host::Vector3 p((corner & 1) ? pad.max().x : pad.min().x,
                                      (corner & 2) ? pad.max().y : pad.min().y,
                                      (corner & 4) ? pad.max().z : pad.min().z);
                lo = glm::min(lo, Screen(p));
                hi = glm::max(hi, Screen(p));
            }
            ASSERT_GT(hi.y, lo.y);
            const host::ScreenRect gear =
                Named("SettingsButton").GetComponent<host::RectTransform>()->GetDrawnRect();
            for (const char* name : {"LevelText", "LevelObjective"}) {
                SCOPED_TRACE(name);
                const host::ScreenRect r = Named(name).GetComponent<host::RectTransform>()->GetDrawnRect();
                EXPECT_GE(r.min.y, hi.y) << "above the goal pad";
                EXPECT_LE(r.max().y, gear.min.y) << "below the settings button's row";
                EXPECT_GE(r.min.x, 0);
                EXPECT_LE(r.max().x, size.x);
            }
        }
    }
}

} // namespace
