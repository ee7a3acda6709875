// The texts of every shipped level fit their labels on the screens players have: the menu's level
// number and objective, the HUD's level number and objective, each measured with the interface's
// own font the way the window draws them, at a size a player can still read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/MainScene.h"
#include "flow/GameManager.h"
#include "flow/LevelsConfiguration.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/TextFit.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/GuiMenuPanel.h"
#include "support/GameFixture.h"

namespace {

// Screens players have: the window's sizes, a tablet, and tall phones (19.5:9, 20:9).
const host::Vector2 kScreens[] = {{540, 960}, {768, 1024}, {1080, 1920}, {390, 844}, {360, 800}};

// Below this share of its authored size a label's text has been squeezed past easy reading.
constexpr float kLegibleShare = 0.6f;

class ShippedTextsFitTest : public GameFixture {
protected:
    host::TextAtlas atlas;

    void StartOn(host::Vector2 screen) {
        StartGame(screen);
        Seconds(0.5f);
    }
    const host::RectTransform& ElementNamed(const std::string& name) {
        for (host::RectTransform* rect : runtime->scene().FindObjectsOfType<host::RectTransform>(true))
            if (rect->gameObject().name == name) return *rect;
        throw std::runtime_error("no element " + name);
    }
    host::TextLabel& LabelNamed(const std::string& name) {
        for (host::TextLabel* label : runtime->scene().FindObjectsOfType<host::TextLabel>(true))
            if (label->gameObject().name == name) return *label;
        throw std::runtime_error("no label " + name);
    }
    // The label's text as the window draws it: inside its rectangle, the rectangle on the screen,
    // and the text no smaller than a player reads.
    void ExpectFits(const std::string& name, const std::string& expectedText = {}) {
        const host::TextLabel& label = LabelNamed(name);
        SCOPED_TRACE(name + ": \"" + label.text + "\"");
        if (!expectedText.empty()) {
            EXPECT_EQ(label.PlainText(), expectedText);
        }
        ASSERT_FALSE(label.PlainText().empty());
        const host::FittedText fitted = host::FitLabel(atlas, label, label.Runs());
        const host::ScreenRect rect = label.rectTransform()->GetDrawnRect();
        EXPECT_LE(fitted.size.x, rect.size.x);
        EXPECT_LE(fitted.size.y, rect.size.y);
        const host::Vector2 screen = runtime->screenSize();
        EXPECT_GE(rect.min.x, 0);
        EXPECT_GE(rect.min.y, 0);
        EXPECT_LE(rect.max().x, screen.x);
        EXPECT_LE(rect.max().y, screen.y);
        const float authored = label.fontSize * label.rectTransform()->scaleFactor();
        EXPECT_GE(fitted.height, authored * kLegibleShare)
            << "drawn at " << fitted.height << " px of " << authored << " in " << fitted.lines << " line(s)";
    }
};

TEST_F(ShippedTextsFitTest, EveryLevelsNumberAndObjectiveFitTheMenuAndTheHudAtEachScreenSize) {
    ASSERT_TRUE(atlas.ok()) << atlas.error();
    for (host::Vector2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        StartOn(screen);
        GameManager& game = GameManager::instance();
        const int count = static_cast<int>(LevelsConfiguration::instance()->AllLevels.size());
        ASSERT_GT(count, 30);
        // Every shipped level, and level numbers far into the repeats.
        std::vector<int32_t> counters;
        for (int32_t i = 0; i < count; ++i)
            counters.push_back(i);
        counters.push_back(998);
        counters.push_back(99998);
        for (int32_t counter : counters) {
            SCOPED_TRACE("level counter " + std::to_string(counter));
            game.Progress.Level = counter;
            game.GoToMenu();
            Frames(3);
            ASSERT_EQ(game.GameState(), GameState::Menu);
            const std::string number = "Level " + std::to_string(counter + 1);
            ExpectFits("LevelText", number);
            ExpectFits("LevelObjective");
            game.StartFirstLevel();
            Frames(3);
            ASSERT_EQ(game.GameState(), GameState::Gameplay);
            ExpectFits("LevelNumber", number);
            ExpectFits("Objective");
        }
        runtime->Quit();
        runtime.reset();
    }
}

// The HUD's pills and buttons lie side by side, none over another, and all on the screen.
TEST_F(ShippedTextsFitTest, TheHudsPillsAndButtonsNeverOverlapAtEachScreenSize) {
    const char* const elements[] = {"WalletBack", "LevelBack", "RestartButton", "PauseButton",
                                    "ObjectiveBack"};
    for (host::Vector2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        StartOn(screen);
        GameManager::instance().StartFirstLevel();
        Frames(3);
        ASSERT_EQ(GameManager::instance().GameState(), GameState::Gameplay);
        for (std::size_t a = 0; a < std::size(elements); ++a) {
            const host::ScreenRect ra = ElementNamed(elements[a]).GetScreenRect();
            EXPECT_GE(ra.min.x, 0) << elements[a];
            EXPECT_LE(ra.max().x, screen.x) << elements[a];
            for (std::size_t b = a + 1; b < std::size(elements); ++b) {
                const host::ScreenRect rb = ElementNamed(elements[b]).GetScreenRect();
                const bool apart = ra.max().x <= rb.min.x || rb.max().x <= ra.min.x ||
                                   ra.max().y <= rb.min.y || rb.max().y <= ra.min.y;
                EXPECT_TRUE(apart) << elements[a] << " overlaps " << elements[b];
            }
        }
        ExpectFits("LevelNumber");
        runtime->Quit();
        runtime.reset();
    }
}

// The first level says the rule once, in its own objective: a needed coin counts only when merged;
// the later ones say what to make.
TEST_F(ShippedTextsFitTest, ObjectivesSayTheCoinsAreMadeByMergingAndKeepTheShortListInTheHud) {
    StartOn({720, 1280});
    struct Case {
        int32_t level;
        const char* menu;
        const char* hud;
    };
    const Case cases[] = {
        {0, "Merge coins into 10¢: only merged coins count", "10¢"},
        {3, "Merge coins into 1x10¢ 1x20¢", "1x10¢ 1x20¢"},
        {5, "Make the biggest coin in 30 seconds: it is paid", "30s"},
        {31, "Merge coins into 1x2¢ 1x5¢ 1x10¢ 1x25¢ 1x50¢", "1x2¢ 1x5¢ 1x10¢ 1x25¢ 1x50¢"},
    };
    GameManager& game = GameManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        game.Progress.Level = c.level;
        game.GoToMenu();
        Frames(3);
        EXPECT_EQ(GuiMenuPanel::instance().LevelObjective->text, c.menu);
        game.StartFirstLevel();
        Frames(3);
        EXPECT_EQ(GUIGameplayPanel::instance().ObjectiveText->text, c.hud);
    }
}

} // namespace
