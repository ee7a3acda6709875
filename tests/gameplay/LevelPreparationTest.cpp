// Building a level from its definition: the theme, the bank, the hidden heap, the needed values and
// the objective texts; and tearing it down again.
#include <gtest/gtest.h>

#include "feedback/EnviroManager.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "gameplay/DestroyableObstacle.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "interface/GuiMenuPanel.h"
#include "support/LevelFixture.h"

namespace {

using host::Vector3;

// Builds levels from small definitions and checks what the game's singletons hold afterwards.
// Apart from the countdown test, the tests start the game, let 0.3 seconds pass and then swap in a
// definition through ReplaceLevel. They read the result from LevelManager, the menu panel,
// EnviroManager and the main light and camera. Those managers are shared, so a test that loops
// over several levels also checks that each new level overwrites what the one before it left
// there.
class LevelPreparationTest : public LevelFixture {
protected:
    // Copies the values in the order the level holds them, so comparing the result with a vector
    // checks the sorting as well as the contents.
    std::vector<int32_t> NeededValues() {
        std::vector<int32_t> v;
        for (auto& c : LevelManager::instance().CoinsNeeded())
            v.push_back(c->Value);
        return v;
    }
};

TEST_F(LevelPreparationTest, NeededValuesSortAndReadAsRunsOfEqualCoins) {
    StartGame();
    Seconds(0.3f);
    LevelManager& level = LevelManager::instance();
    // Values come back ascending, and each run of equal coins becomes one "count x coin" entry:
    // {500, 1, 1, 1} sorts to 1, 1, 1, 500 and reads "3x1¢ 1x$5". A lone coin drops its count, so
    // {25} is "25¢", while a single coin next to others keeps it, as in "1x10¢". Nothing needed
    // gives an empty text.
    struct Case {
        std::vector<int32_t> needed;
        std::vector<int32_t> sorted;
        std::string shortObjective;
    } cases[] = {
        {{5, 10, 5}, {5, 5, 10}, "2x5¢ 1x10¢"},        {{25}, {25}, "25¢"}, {{100, 100}, {100, 100}, "2x$1"},
        {{500, 1, 1, 1}, {1, 1, 1, 500}, "3x1¢ 1x$5"}, {{}, {}, ""},
    };
    for (const Case& c : cases) {
        ReplaceLevel(MakeLevel(LevelType::GetCoins, {1}, c.needed));
        EXPECT_EQ(NeededValues(), c.sorted);
        EXPECT_EQ(level.GetShortLevelObjective(), c.shortObjective);
        EXPECT_EQ(GuiMenuPanel::instance().LevelObjective->text, "Merge coins into " + c.shortObjective);
    }
}

TEST_F(LevelPreparationTest, TimedObjectivesShowTheSecondsRoundedUp) {
    StartGame();
    Seconds(0.3f);
    LevelManager& level = LevelManager::instance();
    ReplaceLevel(MakeLevel(LevelType::Timed, {1, 2}, {}, 30));
    EXPECT_EQ(GuiMenuPanel::instance().LevelObjective->text,
              "Make the biggest coin in 30 seconds: it is paid");
    EXPECT_EQ(level.TimeLeft(), 30);
    // Only the short objective rounds up: 2.1 seconds reads "3s". The menu sentence keeps the
    // fraction, as the 12.5 second level below shows.
    ReplaceLevel(MakeLevel(LevelType::Timed, {1, 2}, {}, 2.1f));
    EXPECT_EQ(level.GetShortLevelObjective(), "3s");
    ReplaceLevel(MakeLevel(LevelType::Timed, {1, 2}, {}, 12.5f));
    EXPECT_EQ(GuiMenuPanel::instance().LevelObjective->text,
              "Make the biggest coin in 12.5 seconds: it is paid");
}

TEST_F(LevelPreparationTest, TheCountdownStopsAtZeroWhenTheClockRunsOut) {
    // A clock that is no whole number of frames: its last frame takes it below zero.
    Play(LevelType::Timed, {1, 2}, {}, 0.56f);
    BreakBank(0.1f);
    LevelManager& level = LevelManager::instance();
    // The limit of 120 frames makes a clock that never ends the level fail at the assertion below
    // instead of looping forever.
    for (int i = 0; i < 120 && !level.LevelEnded(); ++i)
        Frames(1);
    ASSERT_TRUE(level.LevelEnded()) << "the clock has run out";
    EXPECT_EQ(level.TimeLeft(), 0) << "the countdown is clamped at 0";
    EXPECT_EQ(level.GetShortLevelObjective(), "0s");
}

TEST_F(LevelPreparationTest, HiddenCoinsFormANarrowingHeapAndAppearWhenTheBankBreaks) {
    StartGame();
    Seconds(0.3f);
    LevelManager& level = LevelManager::instance();
    ReplaceLevel(MakeLevel(LevelType::GetCoins, {5}, {5}));
    ASSERT_EQ(level.CoinsOnLevel().size(), 1u);
    Vector3 p = level.CoinsOnLevel()[0]->transform().position();
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_LE(glm::length(Vector3(p.x, 0, p.z)), 2.0f);
    // The coin already has its place in the heap while it is still inactive, so positions can be
    // read before the bank is broken.
    EXPECT_FALSE(level.CoinsOnLevel()[0]->gameObject().activeSelf());

    std::vector<int32_t> values(20, 1);
    ReplaceLevel(MakeLevel(LevelType::GetCoins, values, {20}));
    for (std::size_t i = 0; i < level.CoinsOnLevel().size(); ++i) {
        Vector3 q = level.CoinsOnLevel()[i]->transform().position();
        // Height rises evenly with the index, from 0.5 up to just under 2. Coin 10 of 20 lies at
        // 10 / 20 * 1.5 + 0.5 = 1.25.
        const float y = static_cast<float>(i) / 20 * 1.5f + 0.5f;
        EXPECT_NEAR(q.y, y, 1e-5);
        // The allowed distance from the axis shrinks by as much as the height grows: 2 for coin 0,
        // 1.25 for coin 10 and 0.575 for coin 19. It is an upper bound, so a coin may lie anywhere
        // within that circle; the 1e-4 absorbs float rounding.
        EXPECT_LE(glm::length(Vector3(q.x, 0, q.z)), 2 - (y - 0.5f) / 1.5f * 1.5f + 1e-4f);
    }
    GameManager::instance().StartFirstLevel();
    Frames(2);
    BreakBank(0.1f);
    EXPECT_TRUE(level.IsPiggyBankDestroyed);
    // activeInHierarchy also needs every parent to be active, so this fails if the coins are
    // switched on under a hidden object.
    for (auto& coin : level.CoinsOnLevel())
        EXPECT_TRUE(coin->gameObject().activeInHierarchy());
}

TEST_F(LevelPreparationTest, ALevelWithoutCoinsMakesOnlyTheBankAndTeardownLeavesNothing) {
    StartGame();
    Seconds(0.3f);
    LevelManager& level = LevelManager::instance();
    ReplaceLevel(MakeLevel(LevelType::GetCoins, {}, {5}));
    EXPECT_EQ(level.transform().childCount(), 1);
    EXPECT_NE(level.transform().GetChild(0).gameObject().GetComponent<DestroyableObstacle>(), nullptr);
    // An unbroken bank with hidden coins: teardown takes the coins too.
    ReplaceLevel(MakeLevel(LevelType::GetCoins, {5, 5}, {10}));
    // Two hidden coins and one bank. A bank left over from the level before would make it four.
    EXPECT_EQ(level.transform().childCount(), 3);
    GameManager::instance().DestroyCurrentLevel();
    // The count is read a frame after the teardown, so the objects need not be gone the moment the
    // call returns.
    Frames(1);
    EXPECT_EQ(level.transform().childCount(), 0);
}

TEST_F(LevelPreparationTest, TheThemeFollowsTheLevelCounterAndTintsFloorAndBank) {
    StartGame();
    Seconds(0.3f);
    auto assets = AssetsConfiguration::instance();
    LevelManager& level = LevelManager::instance();
    // The counters sit on the edges of the five-level blocks: 0 and 4 share the first theme, 5 and
    // 10 open the second and third, and 15 wraps round to the first.
    for (int counter : {0, 4, 5, 10, 15}) {
        // The counter has to be set before the level is built, because the build picks the theme
        // from it.
        GameManager::instance().Progress.Level = counter;
        ReplaceLevel(MakeLevel(LevelType::GetCoins, {5}, {5}));
        auto expected = assets->GetColorTheme(counter);
        EXPECT_EQ(level.CurrentTheme, expected) << counter;
        EXPECT_EQ(EnviroManager::instance().Floor->sharedMaterial, expected->BackgroundMaterial);
        EXPECT_EQ(EnviroManager::instance().PigMaterial->color, expected->PigColor);
    }
    EXPECT_EQ(assets->GetColorTheme(15), assets->ColorThemes[0])
        << "three themes of five levels each, then again";
}

TEST_F(LevelPreparationTest, EachThemeIsAPlaceItsLevelsArePlayedIn) {
    StartGame();
    Seconds(0.3f);
    auto assets = AssetsConfiguration::instance();
    EnviroManager& enviro = EnviroManager::instance();
    // These counters select the second, third, first and third theme, so each step changes the
    // theme and must hide the room shown by the step before.
    for (int counter : {5, 10, 0, 14}) {
        SCOPED_TRACE(counter);
        GameManager::instance().Progress.Level = counter;
        ReplaceLevel(MakeLevel(LevelType::GetCoins, {5}, {5}));
        const auto theme = assets->GetColorTheme(counter);
        // Its own room shows, and no other theme's.
        for (const auto& other : assets->ColorThemes) {
            // Stops the test here if a theme has no room, since the next line dereferences it.
            ASSERT_TRUE(other->SetObject) << other->name;
            EXPECT_EQ(other->SetObject->activeInHierarchy(), other == theme) << other->name;
        }
        ASSERT_TRUE(theme->TableMesh);
        EXPECT_EQ(enviro.Floor->mesh, theme->TableMesh) << "the table's surface";
        // The light and the sky take the theme's mood: the renderer's main light and camera.
        host::Light* light = host::Light::main();
        ASSERT_NE(light, nullptr);
        // The light being tinted must be the very one the renderer uses as its main light;
        // otherwise the mood would be set on a light that is not the main one.
        EXPECT_EQ(light, enviro.SceneLight.get());
        EXPECT_EQ(light->color, host::Vector3(theme->Set.LightColor));
        EXPECT_EQ(light->ambient, host::Vector3(theme->Set.AmbientColor));
        EXPECT_EQ(light->toLight, theme->Set.LightDirection);
        host::Camera* camera = host::Camera::main();
        ASSERT_NE(camera, nullptr);
        // These comparisons are exact, so a backdrop still blending from the previous theme would
        // fail.
        EXPECT_EQ(camera->backgroundTop, theme->Set.BackdropTop);
        EXPECT_EQ(camera->backgroundBottom, theme->Set.BackdropBottom);
        EXPECT_EQ(camera->vignette, theme->Set.Vignette);
        EXPECT_EQ(camera->backgroundShapes, theme->Set.BackdropShapes);
    }
}

} // namespace
