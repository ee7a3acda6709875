// The operations that belong to the data: a level's sum, the theme of a level, the progress curve,
// clearing stored data and the interface visibility hook.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/Curve.h"
#include "flow/GUIConfiguration.h"
#include "flow/GameplayConfiguration.h"
#include "flow/LevelSO.h"
#include "flow/PlayerProgressHelper.h"
#include "host/platform/Preferences.h"
#include "host/platform/Storage.h"

namespace {

using flowtest::LogHas;
using host::Preferences;

TEST(LevelSO, SumAddsTheHiddenCoins) {
    struct Case {
        std::vector<int32_t> values;
        int32_t sum;
    };
    // An empty list adds up to 0, so a level without coins needs no special treatment by the
    // caller.
    const Case cases[] = {{{1, 2, 2, 5}, 10}, {{}, 0}, {{500}, 500}, {{200, 200, 100, 25, 25, 50}, 600}};
    for (const auto& c : cases) {
        LevelSO level;
        level.CoinValuesOnLvl = c.values;
        EXPECT_EQ(level.Sum(), c.sum);
    }
}

TEST(LevelSO, KindFlags) {
    // A new level is of the coin-collecting kind until Type is set, and the two flags exclude each
    // other for both kinds.
    LevelSO level;
    EXPECT_TRUE(level._isGetCoins());
    EXPECT_FALSE(level._isTimed());
    level.Type = LevelType::Timed;
    EXPECT_FALSE(level._isGetCoins());
    EXPECT_TRUE(level._isTimed());
    // Pins the number behind the enumerator, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int32_t>(LevelType::Timed), 1);
}

// Builds a configuration with separately allocated themes, so comparing pointers is enough to tell
// which index was chosen. With 0 themes the list stays empty.
std::shared_ptr<AssetsConfiguration> WithThemes(int themes, int32_t changeAfter) {
    auto assets = std::make_shared<AssetsConfiguration>();
    for (int i = 0; i < themes; ++i) {
        auto theme = std::make_shared<ColorThemeSO>();
        theme->name = "theme" + std::to_string(i);
        assets->ColorThemes.push_back(theme);
    }
    assets->ChangeColorThemeAfterLevels = changeAfter;
    return assets;
}

TEST(AssetsConfiguration, GetColorThemeCyclesThroughTheThemes) {
    struct Case {
        int themes;
        int32_t changeAfter;
        std::vector<int> expected; // theme index for level counters 0, 1, 2, ...
    };
    const Case cases[] = {
        // Five levels per theme: 0-4 theme 0, 5-9 theme 1, 10-14 theme 2, 15-19 theme 0 again.
        {3, 5, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 1}},
        // A new theme every level, wrapping after the last one.
        {3, 1, {0, 1, 2, 0, 1, 2, 0}},
        {1, 1, {0, 0, 0}},
        {2, 3, {0, 0, 0, 1, 1, 1, 0}},
    };
    // The expected index equals level / changeAfter, rounded down, modulo the number of themes.
    // With 3 themes of 5 levels, level 20 gives 20 / 5 = 4 and 4 % 3 = 1.
    for (const auto& c : cases) {
        auto assets = WithThemes(c.themes, c.changeAfter);
        for (std::size_t level = 0; level < c.expected.size(); ++level)
            EXPECT_EQ(assets->GetColorTheme(static_cast<int32_t>(level)),
                      assets->ColorThemes[c.expected[level]])
                << c.themes << " themes, " << c.changeAfter << " levels each, level " << level;
    }
}

TEST(AssetsConfiguration, NoThemeCanBeChosenFromBadData) {
    host::SetLogEcho(false);
    host::Runtime runtime;
    // An empty theme list and a change after 0 levels would both lead to a division by zero in the
    // cycle. The result is null instead, so callers have to expect it.
    EXPECT_EQ(WithThemes(0, 1)->GetColorTheme(0), nullptr);
    EXPECT_EQ(WithThemes(2, 0)->GetColorTheme(3), nullptr);
    EXPECT_TRUE(LogHas("AssetsConfiguration: no colour theme for level 3"));
}

TEST(Curve, PassesThroughItsKeysAndIsFlatOutsideThem) {
    // The keys are unevenly spaced, which makes the slopes on the two sides of a key differ.
    Curve curve({{0, 0}, {0.05f, 0.3f}, {0.2f, 0.6f}, {0.5f, 0.85f}, {1, 1}});
    for (const auto& key : curve.keys())
        EXPECT_FLOAT_EQ(curve.Evaluate(key.time), key.value) << key.time;
    // Outside the keys the nearest end value holds: -3 gives the first value and 1.5 the last,
    // with no extrapolation.
    EXPECT_EQ(curve.Evaluate(-3), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.5f), 1.0f);
    // Smooth and rising between rising keys: never below the key before or above the key after.
    float previous = curve.Evaluate(0);
    // Steps of 0.001 put about 50 samples even into the narrowest stretch, 0 to 0.05, so a small
    // dip there would be seen.
    for (int i = 1; i <= 1000; ++i) {
        float value = curve.Evaluate(i / 1000.0f);
        EXPECT_GE(value, previous) << i;
        previous = value;
    }
    // 0.125 is midway between the keys at 0.05 and 0.2, so the value has to lie strictly between
    // theirs, 0.3 and 0.6.
    EXPECT_GT(curve.Evaluate(0.125f), 0.3f);
    EXPECT_LT(curve.Evaluate(0.125f), 0.6f);
}

TEST(Curve, NeverOvershootsAPeakOrAFlatStretch) {
    Curve peak({{0, 0}, {1, 1}, {2, 0}});
    Curve flat({{0, 0}, {1, 1}, {2, 1}, {3, 2}});
    // A slow rise before a steep one: a plain average of the slopes would swing far above 0.01.
    Curve steep({{0, 0}, {1, 0.01f}, {2, 1}});
    // One sweep serves three curves: peak ends at 2, only the first stretch of steep is of
    // interest, and flat is level just between 1 and 2. The conditions keep each check within its
    // stretch.
    for (int i = 0; i <= 300; ++i) {
        float t = i / 100.0f;
        if (t <= 2) {
            EXPECT_LE(peak.Evaluate(t), 1.0f) << t;
            EXPECT_GE(peak.Evaluate(t), 0.0f) << t;
        }
        if (t <= 1) {
            EXPECT_LE(steep.Evaluate(t), 0.01f) << t;
            EXPECT_GE(steep.Evaluate(t), 0.0f) << t;
        }
        if (t >= 1 && t <= 2) {
            EXPECT_FLOAT_EQ(flat.Evaluate(t), 1.0f) << t;
        }
    }
    // Between two keys the curve is not a straight line: it eases into the peak.
    EXPECT_GT(peak.Evaluate(0.5f), 0.5f);
}

// No keys give 0, a single key gives its value at any time, and two keys give a straight line: 1 +
// 0.5 * (3 - 1) / 2 = 1.5.
TEST(Curve, FewKeys) {
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    Curve one({{2, 0.4f}});
    EXPECT_EQ(one.Evaluate(-1), 0.4f);
    EXPECT_EQ(one.Evaluate(5), 0.4f);
    Curve line({{0, 1}, {2, 3}});
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.5f);
}

class ClearAllGameFiles : public flowtest::DataDirTest {};

TEST_F(ClearAllGameFiles, DeletesTheSaveFileAndEveryPreference) {
    struct Case {
        const char* label;
        bool saveFile;
    };
    for (const Case c : {Case{"with a save file", true}, Case{"without a save file", false}}) {
        SCOPED_TRACE(c.label);
        host::ClearLogHistory();
        if (c.saveFile) PlayerProgressHelper::SavePlayerProgress(PlayerProgress{});
        // Confirms the starting point of both cases, so that the later check for a missing file
        // means something when there was one.
        ASSERT_EQ(host::Storage::FileExists(PlayerProgressHelper::SaveFilePath()), c.saveFile);
        Preferences::SetInt("a", 1);
        Preferences::SetString("b", "x");
        ASSERT_TRUE(Preferences::Save());

        GameplayConfiguration::ClearAllGameFiles();

        EXPECT_FALSE(host::Storage::FileExists(PlayerProgressHelper::SaveFilePath()));
        // Reads the preferences again from storage. Without this, keys removed just in memory
        // would pass as deleted.
        Preferences::Reload();
        EXPECT_FALSE(Preferences::HasKey("a"));
        EXPECT_FALSE(Preferences::HasKey("b"));
        // The log is the same with and without a save file, so a file that is already missing is
        // not reported as an error.
        EXPECT_EQ(host::LogHistory(), std::vector<std::string>{"All data cleared!"});
    }
}

TEST(GUIConfiguration, VisibilityChangeIsLoggedAndApplied) {
    host::SetLogEcho(false);
    host::Runtime runtime;
    GUIConfiguration gui;
    EXPECT_NO_THROW(gui.OnGuiVisibleValueChanged()) << "no screen flow yet";

    int applied = 0;
    // The hook is static and the lambda holds a reference to a local variable, so it has to be
    // cleared before this test returns.
    GUIConfiguration::ApplyGuiVisible = [&] { ++applied; };
    gui.OnGuiVisibleValueChanged();
    GUIConfiguration::ApplyGuiVisible = nullptr;
    EXPECT_EQ(applied, 1);
    // Two calls give two lines although the hook ran once: the change is logged even while no hook
    // is set.
    EXPECT_EQ(host::LogHistory(),
              (std::vector<std::string>{"OnGuiVisibleValueChanged", "OnGuiVisibleValueChanged"}));
}

TEST(GUIConfiguration, CodeDefaults) {
    GUIConfiguration gui;
    EXPECT_EQ(gui.CoinAnimTime, 1.0f);
    EXPECT_EQ(gui.winPanelDelay, 1.5f);
    EXPECT_EQ(gui.losePanelDelay, 1.5f);
    EXPECT_TRUE(gui.GuiVisible);
    EXPECT_FALSE(gui.DebugGuiVisible);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // of the address.
    EXPECT_EQ(gui.privacyPolicyURL.rfind("https://", 0), 0u);
    EXPECT_TRUE(gui.physicalBackButtonEnable);
    for (float time : {gui.showScreenTime, gui.hideScreenTime, gui.showPopupTime, gui.hidePopusTime})
        EXPECT_EQ(time, 0.7f);
}

} // namespace
