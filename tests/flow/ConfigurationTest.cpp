// Configuration assets: finding them by type, the shared instances, and the start-up check that
// names the file and field of every kind of bad data. Most tests read a copy of the small folder
// in tests/data/flow/config, whose file names deliberately differ from the asset types.
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FlowTestSupport.h"
#include "flow/AssetsConfiguration.h"
#include "flow/AudioConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/EditorConfiguration.h"
#include "flow/GUIConfiguration.h"
#include "flow/GameplayConfiguration.h"
#include "flow/LevelSO.h"
#include "flow/LevelsConfiguration.h"

namespace {

namespace fs = std::filesystem;
using flowtest::ReadText;
using flowtest::TempDir;
using flowtest::WriteText;

// The macro has to be a string literal, since it is joined to the rest of the path by placing the
// two side by side. Tests change only copies of this folder.
const std::string kFixture = BREAKBANK_TEST_DATA "/flow/config";

// Each test works on its own copy of the fixture folder: SetUp fills it, the test spoils or
// removes files through File and Patch, and then either LoadAll reads the whole folder or
// SetFolder points Configuration at it so that assets are read on request. One test's damage
// therefore never shows up in the next.
class ConfigFolder : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetLogEcho(false);
        // The copy is flat and copy_file refuses a directory, so the fixture folder may hold files
        // only.
        for (const auto& entry : fs::directory_iterator(kFixture))
            fs::copy_file(entry.path(), folder_ / entry.path().filename().string());
    }
    // The folder is set through static calls and would carry over into later tests, so it goes
    // back to the default while folder_ still exists.
    void TearDown() override { Configuration::SetFolder(Configuration::DefaultFolder()); }

    // Gives the full path as text, in the form in which error messages begin with it, so tests can
    // compare the two directly.
    std::string File(const std::string& name) const { return folder_ / name; }
    // Applies a JSON merge patch to one file of the copy (null removes a field).
    void Patch(const std::string& name, const std::string& patch) {
        // ordered_json keeps the fields in the order of the file, where plain json would sort them
        // by name.
        auto json = nlohmann::ordered_json::parse(ReadText(File(name)));
        // A merge patch goes into objects key by key but replaces an array as a whole.
        // {"BackgroundMaterial": {"color": null}} removes the colour and leaves the rest of the
        // material, while {"CoinValuesOnLvl": [2, 0]} puts a list of two in place of the old one.
        // This is why a row that spoils one coin field writes out the whole CoinsTemplates list.
        json.merge_patch(nlohmann::ordered_json::parse(patch));
        WriteText(File(name), json.dump());
    }
    // The message of the error LoadAll raises, or "" when it loads.
    std::string LoadAllError() {
        // Only a ConfigurationError becomes text. An exception of another type, such as a parse
        // error thrown straight from the JSON library, leaves this helper and fails the test.
        try {
            // A load that succeeds also has a lasting effect: the folder and the shared instances
            // are then those of the copy, which the tests go on to read.
            Configuration::LoadAll(folder_.path());
        } catch (const ConfigurationError& e) {
            return e.what();
        }
        return "";
    }

    // A member rather than a local of SetUp, so the folder exists before the files are copied and
    // outlives TearDown.
    TempDir folder_;
};

// SetFolder alone is enough here: Load looks for the asset whose "type" field matches, without a
// LoadAll before it. The type can be given as a template argument or as text.
TEST_F(ConfigFolder, AssetsAreFoundByTheirTypeNeverByFileName) {
    Configuration::SetFolder(folder_.path());
    auto gameplay = Configuration::Load<GameplayConfiguration>();
    ASSERT_TRUE(gameplay);
    // The name is the file name without its extension. It tells assets apart and lets them refer
    // to one another, but plays no part in finding a configuration by type.
    EXPECT_EQ(gameplay->name, "gameplay");
    EXPECT_EQ(gameplay->file, File("gameplay.json"));
    EXPECT_TRUE(gameplay->DEBUG_LEVEL);
    EXPECT_EQ(gameplay->DEBUG_LevelNumber, 1);

    // Loading by text returns a pointer to a common base, so the cast is what proves that the
    // object really is a GUIConfiguration.
    EXPECT_TRUE(std::dynamic_pointer_cast<GUIConfiguration>(Configuration::Load("GUIConfiguration")));
    EXPECT_EQ(Configuration::Load("LevelSO"), nullptr) << "a level is not a configuration";
    // An unknown type name gives null rather than an exception, so callers of the text form have
    // to check the result.
    EXPECT_EQ(Configuration::Load("NoSuchConfiguration"), nullptr);
}

// Reading on request is more lenient than LoadAll: a missing type gives a null instance here,
// while LoadAll stops with an error, as AMissingConfigurationTypeNamesTheFolder shows. The missing
// GUI asset does not keep the levels from loading.
TEST_F(ConfigFolder, AFolderWithoutTheTypeHasNoInstance) {
    fs::remove(File("gui.json"));
    Configuration::SetFolder(folder_.path());
    EXPECT_EQ(GUIConfiguration::instance(), nullptr);
    EXPECT_NE(LevelsConfiguration::instance(), nullptr);
}

// The first call to instance reads the asset and later calls return the same pointer. SetInstance
// puts another object in its place, which lets a test supply a configuration built in code, with
// no file behind it.
TEST_F(ConfigFolder, TheInstanceIsLoadedOnceAndCanBeReplaced) {
    Configuration::SetFolder(folder_.path());
    auto first = GameplayConfiguration::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(GameplayConfiguration::instance(), first);

    auto replacement = std::make_shared<GameplayConfiguration>();
    GameplayConfiguration::SetInstance(replacement);
    EXPECT_EQ(GameplayConfiguration::instance(), replacement);
}

// Reads back one complete load of the fixture: the links between assets, the fields the files
// give, the defaults for those they leave out, and the objects that stay null until the content
// code builds them.
TEST_F(ConfigFolder, LoadAllServesEveryInstanceFromWhatItLoaded) {
    // Comparing with the empty text, rather than only asking whether the load worked, prints the
    // load error when there is one.
    ASSERT_EQ(LoadAllError(), "");
    EXPECT_EQ(Configuration::Folder(), folder_.path());

    auto levels = LevelsConfiguration::instance();
    ASSERT_TRUE(levels);
    // Stops the test here if the count is wrong, because the lines below index the list. Two
    // levels also make 1 the highest repeat index allowed, which is why the broken rows for that
    // field speak of 0 to 1.
    ASSERT_EQ(levels->AllLevels.size(), 2u);
    EXPECT_EQ(levels->AllLevels[0]->name, "level-one");
    EXPECT_EQ(levels->AllLevels[1]->Type, LevelType::Timed);
    EXPECT_EQ(levels->AllLevels[1]->TimeInSeconds, 30.0f);
    EXPECT_EQ(levels->LevelRepeatStartIndex, 1);
    // A level named by a configuration is the same object as the asset itself.
    EXPECT_EQ(levels->AllLevels[0], Configuration::FindAsset("level-one"));

    auto assets = AssetsConfiguration::instance();
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->PiggyBankTemplateName, "PiggyBank");
    EXPECT_EQ(assets->MergeParticleName, "MergeBurst");
    EXPECT_FALSE(assets->PiggyBankTemplate) << "built by the content code, not read";
    EXPECT_EQ(assets->PiggyBankPos, host::Vector3(0, 0.5f, 2));
    EXPECT_EQ(assets->PiggyBankRot, host::Vector3(0, 90, 0));
    ASSERT_EQ(assets->ColorThemes.size(), 2u);

    // A reference into the theme, valid because the local assets pointer keeps the configuration
    // and its themes alive.
    const auto& cool = *assets->ColorThemes[1];
    EXPECT_EQ(cool.BackgroundMaterial->name, "Cool");
    // Colours are compared exactly: the decimal in the file has to end up as the same float as the
    // literal here.
    EXPECT_EQ(cool.BackgroundMaterial->color, host::Color(0.2f, 0.4f, 0.8f, 1));
    EXPECT_EQ(cool.BackgroundMaterial->metallic, 0.5f);
    EXPECT_EQ(cool.PigColor, host::Color(0.6f, 0.7f, 1, 1));
    EXPECT_TRUE(cool.CoinsTemplates.empty()) << "filled by the content code";
    ASSERT_EQ(cool.CoinDescriptions.size(), 4u);
    EXPECT_EQ(cool.CoinDescriptions[3].DisplayName, "1¢");
    // The 1¢ coin stands last in this theme, so the list need not be sorted by value, and without
    // an Index of its own it gets position 3.
    EXPECT_EQ(cool.CoinDescriptions[3].Index, 3) << "Index defaults to the position in the list";
    // The lookup goes by coin value, not by position. The list has four entries, yet 5 finds the
    // 5¢ coin; 3 is a valid position but no coin's value, so the next line gets null.
    EXPECT_EQ(cool.FindCoinDescription(5)->DisplayName, "5¢");
    EXPECT_EQ(cool.FindCoinDescription(3), nullptr);

    // The theme's set: what the file gives, and the plain room's defaults for what it leaves out.
    const ThemeSet& set = cool.Set;
    EXPECT_EQ(set.TablePattern, SurfacePattern::Felt);
    EXPECT_EQ(set.WallPattern, SurfacePattern::Panels);
    ASSERT_TRUE(set.WallMaterial);
    EXPECT_EQ(set.WallMaterial->name, "CoolWall");
    EXPECT_EQ(set.WallMaterial->color, host::Color(0.5f, 0.6f, 0.7f, 1));
    EXPECT_EQ(set.BackdropTop, host::Color(0.1f, 0.2f, 0.4f, 1));
    EXPECT_EQ(set.BackdropShapes, host::Color(1, 0.9f, 0.6f, 0.25f));
    EXPECT_EQ(set.Vignette, 0.5f);
    // The direction is scaled to length 1 while loading, which rounds its parts, so this check and
    // the next allow a small tolerance where the other fields are compared exactly.
    EXPECT_NEAR(glm::length(set.LightDirection), 1.0f, 1e-5f) << "made unit length";
    EXPECT_NEAR(set.LightDirection.x, set.LightDirection.y, 1e-5f);
    EXPECT_EQ(set.LightColor, host::Color(0.9f, 0.8f, 0.7f, 1));
    // A default-made set is the yardstick for fields the file leaves out, so a changed default
    // needs no change in this test.
    const ThemeSet plain;
    EXPECT_EQ(set.TrimColor, plain.TrimColor);
    EXPECT_EQ(set.AmbientColor, plain.AmbientColor);
    const ThemeSet& warm = assets->ColorThemes[0]->Set;
    EXPECT_EQ(warm.TablePattern, SurfacePattern::Plain);
    EXPECT_EQ(warm.WallPattern, SurfacePattern::Plain);
    ASSERT_TRUE(warm.WallMaterial) << "a wall material of the theme's own even when the file has none";
    // Compares pointers: each theme needs a material object of its own, or recolouring the wall of
    // one would recolour the other.
    EXPECT_NE(warm.WallMaterial, set.WallMaterial);
    EXPECT_EQ(warm.BackdropTop, plain.BackdropTop);
    // The fourth part of a colour is its opacity, so 0 makes the shapes invisible whatever their
    // colour is.
    EXPECT_EQ(warm.BackdropShapes.w, 0.0f) << "no lights on a sky that names none";
    EXPECT_EQ(warm.LightDirection, plain.LightDirection);
    EXPECT_FALSE(cool.SetObject) << "built by the content code";

    auto gui = GUIConfiguration::instance();
    ASSERT_TRUE(gui);
    EXPECT_FALSE(gui->GuiVisible);
    EXPECT_EQ(gui->showPopupTime, 0.25f);
    EXPECT_EQ(gui->hidePopusTime, 0.7f) << "a field left out keeps its default";
    EXPECT_TRUE(EditorConfiguration::instance());
    EXPECT_TRUE(AudioConfiguration::instance());
    EXPECT_TRUE(GameplayConfiguration::instance());
}

// A load that fails must not disturb a running game. The first load succeeds, the copy is then
// spoilt with a repeat index of 9 where only 0 and 1 are allowed, and the second load has to raise
// an error without replacing the levels.
TEST_F(ConfigFolder, AFailedLoadAllKeepsWhatWasLoadedBefore) {
    ASSERT_EQ(LoadAllError(), "");
    auto levels = LevelsConfiguration::instance();
    Patch("levels.json", R"({"LevelRepeatStartIndex": 9})");
    EXPECT_NE(LoadAllError(), "");
    // The same pointer, not merely equal content: levels already handed out stay the shared ones.
    EXPECT_EQ(LevelsConfiguration::instance(), levels);
    EXPECT_EQ(Configuration::Folder(), folder_.path());
}

// Numbers 0 to 19 pick the field _clipsArray_ with that number, and numbers outside that range
// give null. A sound that exists but has no clips gives an empty list instead, so callers have two
// cases to tell apart: no such sound, and a sound with nothing to play.
TEST_F(ConfigFolder, SoundArraysAreAddressedBySoundNumber) {
    ASSERT_EQ(LoadAllError(), "");
    auto audio = AudioConfiguration::instance();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio->GetSoundArray(0));
    EXPECT_EQ(*audio->GetSoundArray(0), std::vector<std::string>{"zero"});
    // The address is that of the field itself, not of a copy, so the returned pointer is good only
    // as long as the configuration lives.
    EXPECT_EQ(audio->GetSoundArray(Sound::Move), &audio->_clipsArray_1);
    EXPECT_EQ(audio->GetSoundArray(19), &audio->_clipsArray_19);
    EXPECT_EQ(*audio->GetSoundArray(19), std::vector<std::string>{"last"});
    ASSERT_TRUE(audio->GetSoundArray(Sound::Watering));
    EXPECT_TRUE(audio->GetSoundArray(Sound::Watering)->empty());
    EXPECT_EQ(audio->GetSoundArray(20), nullptr);
    EXPECT_EQ(audio->GetSoundArray(-1), nullptr);
}

// FieldError returns the error instead of throwing it, so code that runs after the load can report
// a bad field in the same form as the loader. The asset remembers which file it came from, and the
// caller gives only the field and what was expected.
TEST_F(ConfigFolder, FieldErrorNamesTheAssetsFile) {
    ASSERT_EQ(LoadAllError(), "");
    // As the content code reports a template name it has no builder for.
    auto error =
        AssetsConfiguration::instance()->FieldError("PiggyBankTemplate", "a template the game builds");
    EXPECT_STREQ(
        error.what(),
        (File("assets.json") + ": field \"PiggyBankTemplate\": expected a template the game builds").c_str());
}

// One broken copy of the fixture per row: what was changed, and what the one-line error must name.
struct BrokenAsset {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* label;
    // The file to change; with `replace` it may also be a new one, as gui-copy.json is.
    const char* file;
    // A JSON merge patch, or the whole new text of the file when `replace` is set.
    std::string change;
    // Needed when the text is not valid JSON or not an object, since Patch parses its argument and
    // merges it into what the file already holds.
    bool replace;
    // The file the error names ("" for the folder itself) and parts of the rest of the line.
    const char* errorFile;
    // The path to the field inside the asset, with list positions counted from 0, as in
    // CoinsTemplates[0].Radius. Left empty when the error concerns the file as a whole.
    const char* field;
    // Any part of the error line will do, so a row can stop before text it does not want to pin
    // down, such as the exact digits of a large number.
    const char* expected;
};

// GoogleTest finds this function by its parameter's type, so it has to stay in the struct's
// namespace. Without it a failure would print the raw bytes of the row.
void PrintTo(const BrokenAsset& c, std::ostream* out) {
    *out << c.label;
}

// "[value, value, ...]" of `count` entries.
std::string ArrayOf(int count, int value) {
    // Starting from array() makes a count of 0 give "[]"; a default-made json would give "null".
    nlohmann::json array = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        array.push_back(value);
    return array.dump();
}

// Each row breaks one thing in an otherwise good copy, so the error can have only one cause. Some
// rows break a link between assets: a level coin of 3 is a legal value, but no theme has it, and
// the level's file is blamed. Stray braces are counted from 1: in "{0} s, {1} coins" the second
// "{" is character 8. The light [1, 0.2, 0] is about 1.02 long, so its y is only 0.2 of the
// length, below the 0.4 required. A new check in the loader needs a row here.
const BrokenAsset kBrokenAssets[] = {
    {"LevelValuesAsText", "level-one.json", R"({"CoinValuesOnLvl": "2, 2, 1"})", false, "level-one.json",
     "CoinValuesOnLvl", "expected an array of integers, found a string \"2, 2, 1\""},
    {"LevelValueNotAnInteger", "level-one.json", R"({"CoinValuesOnLvl": [2, 2.5]})", false, "level-one.json",
     "CoinValuesOnLvl[1]", "expected an integer, found 2.5"},
    {"LevelValuesMissing", "level-one.json", R"({"CoinValuesOnLvl": null})", false, "level-one.json",
     "CoinValuesOnLvl", "the field is missing"},
    {"LevelWithoutCoins", "level-one.json", R"({"CoinValuesOnLvl": []})", false, "level-one.json",
     "CoinValuesOnLvl", "expected from 1 to 200 coins, found 0"},
    {"LevelValueZero", "level-one.json", R"({"CoinValuesOnLvl": [2, 0]})", false, "level-one.json",
     "CoinValuesOnLvl[1]", "expected a coin value from 1 to 1000000, found 0"},
    {"LevelUnknownKind", "level-one.json", R"({"Type": "Collect"})", false, "level-one.json", "Type",
     "expected \"GetCoins\" or \"Timed\", found a string \"Collect\""},
    {"LevelKindAsNumber", "level-one.json", R"({"Type": 0})", false, "level-one.json", "Type",
     "expected \"GetCoins\" or \"Timed\", found 0"},
    {"CollectLevelWithoutGoal", "level-one.json", R"({"CoinValuesToGet": null})", false, "level-one.json",
     "CoinValuesToGet", "the field is missing"},
    {"TimedLevelWithoutTime", "level-two.json", R"({"TimeInSeconds": null})", false, "level-two.json",
     "TimeInSeconds", "expected a number"},
    {"TimedLevelWithNoTime", "level-two.json", R"({"TimeInSeconds": 0})", false, "level-two.json",
     "TimeInSeconds", "expected a number of seconds from 1 to 600, found 0"},
    {"LevelValueNoThemeHas", "level-two.json", R"({"CoinValuesOnLvl": [1, 3]})", false, "level-two.json",
     "CoinValuesOnLvl[1]", "found 3, but theme \"theme-warm\""},
    {"GoalValueNoThemeHas", "level-one.json", R"({"CoinValuesToGet": [5, 20]})", false, "level-one.json",
     "CoinValuesToGet[1]", "the value of a coin of every colour theme"},
    {"MisspeltField", "level-one.json", R"({"CoinValueOnLvl": [1]})", false, "level-one.json",
     "CoinValueOnLvl", "expected no such field; LevelSO has Type, CoinValuesToGet"},
    {"LevelNameThatIsNoAsset", "levels.json", R"({"AllLevels": ["level-one", "level-three"]})", false,
     "levels.json", "AllLevels[1]", "found \"level-three\", which is no asset of the folder"},
    {"LevelNameOfATheme", "levels.json", R"({"AllLevels": ["theme-warm"]})", false, "levels.json",
     "AllLevels[0]", "expected the name of a LevelSO asset, found \"theme-warm\", which is a ColorThemeSO"},
    {"NoLevels", "levels.json", R"({"AllLevels": [], "LevelRepeatStartIndex": 0})", false, "levels.json",
     "AllLevels", "one or more LevelSO"},
    {"RepeatIndexPastTheEnd", "levels.json", R"({"LevelRepeatStartIndex": 2})", false, "levels.json",
     "LevelRepeatStartIndex", "from 0 to 1, found 2"},
    {"RepeatIndexNegative", "levels.json", R"({"LevelRepeatStartIndex": -1})", false, "levels.json",
     "LevelRepeatStartIndex", "from 0 to 1, found -1"},
    {"ThemeEveryLevel0", "assets.json", R"({"ChangeColorThemeAfterLevels": 0})", false, "assets.json",
     "ChangeColorThemeAfterLevels", "expected a number of levels from 1 to 1000, found 0"},
    {"NoThemes", "assets.json", R"({"ColorThemes": []})", false, "assets.json", "ColorThemes",
     "one or more ColorThemeSO"},
    {"ThemeNameThatIsNoAsset", "assets.json", R"({"ColorThemes": ["theme-warm", "theme-hot"]})", false,
     "assets.json", "ColorThemes[1]", "\"theme-hot\", which is no asset"},
    {"OneObjective", "assets.json", R"({"LevelObjectives": ["Make {0}"]})", false, "assets.json",
     "LevelObjectives", "two or more objective texts"},
    {"BankPositionOfTwo", "assets.json", R"({"PiggyBankPos": [0, 1]})", false, "assets.json", "PiggyBankPos",
     "expected an array of three numbers [x, y, z], found [0,1]"},
    {"NoMergeEffect", "assets.json", R"({"MergeParticle": null})", false, "assets.json", "MergeParticle",
     "the field is missing"},
    {"CoinRadiusAsText", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Radius": "big", "Thickness": 0.1,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].Radius", "expected a number, found a string \"big\""},
    {"CoinWithoutValue", "theme-cool.json",
     R"({"CoinsTemplates": [{"DisplayName": "1¢", "Radius": 0.3, "Thickness": 0.1,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].Value", "the field is missing"},
    {"CoinColourAbove1", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Radius": 0.3, "Thickness": 0.1,
         "FaceColor": [255, 128, 0, 255], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].FaceColor", "four numbers from 0 to 1"},
    {"CoinRingOfThree", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Radius": 0.3, "Thickness": 0.1,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1], "RingColor": [1, 0.8, 0.2]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].RingColor", "four numbers from 0 to 1"},
    {"CoinInkAbove1", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Radius": 0.3, "Thickness": 0.1,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1], "InkColor": [0, 0, 0, 2]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].InkColor", "four numbers from 0 to 1"},
    {"ThemeWithoutCoins", "theme-cool.json", R"({"CoinsTemplates": []})", false, "theme-cool.json",
     "CoinsTemplates", "expected from 1 to 50 coin templates, found 0"},
    {"PigColourOfThree", "theme-warm.json", R"({"PigColor": [1, 0.5, 0.5]})", false, "theme-warm.json",
     "PigColor", "four numbers from 0 to 1"},
    {"FloorWithoutColour", "theme-warm.json", R"({"BackgroundMaterial": {"color": null}})", false,
     "theme-warm.json", "BackgroundMaterial.color", "the field is missing"},
    {"TablePatternUnknown", "theme-warm.json", R"({"TablePattern": "Marble"})", false, "theme-warm.json",
     "TablePattern",
     "expected \"Plain\", \"Wood\", \"Felt\", \"Tiles\" or \"Panels\", found a string \"Marble\""},
    {"WallPatternAsNumber", "theme-warm.json", R"({"WallPattern": 2})", false, "theme-warm.json",
     "WallPattern", "expected \"Plain\", \"Wood\""},
    {"WallMaterialWithoutColour", "theme-warm.json", R"({"WallMaterial": {"name": "Brick"}})", false,
     "theme-warm.json", "WallMaterial.color", "the field is missing"},
    {"WallMaterialTooShiny", "theme-warm.json",
     R"({"WallMaterial": {"name": "Brick", "color": [1, 1, 1, 1], "smoothness": 4}})", false,
     "theme-warm.json", "WallMaterial.smoothness", "a number from 0 to 1"},
    {"WallMaterialMisspelt", "theme-warm.json",
     R"({"WallMaterial": {"name": "Brick", "color": [1, 1, 1, 1], "colour": [1, 0, 0, 1]}})", false,
     "theme-warm.json", "WallMaterial.colour", "expected no such field"},
    {"TrimColourOfThree", "theme-warm.json", R"({"TrimColor": [1, 1, 1]})", false, "theme-warm.json",
     "TrimColor", "four numbers from 0 to 1"},
    {"BackdropAbove1", "theme-warm.json", R"({"BackdropTop": [2, 1, 1, 1]})", false, "theme-warm.json",
     "BackdropTop", "four numbers from 0 to 1"},
    {"BackdropShapesOfThree", "theme-warm.json", R"({"BackdropShapes": [1, 0.9, 0.6]})", false,
     "theme-warm.json", "BackdropShapes", "four numbers from 0 to 1"},
    {"VignetteAboveBlack", "theme-warm.json", R"({"Vignette": 1.5})", false, "theme-warm.json", "Vignette",
     "expected a share from 0 to 1, found 1.5"},
    {"LightColourAsText", "theme-warm.json", R"({"LightColor": "warm"})", false, "theme-warm.json",
     "LightColor", "four numbers from 0 to 1"},
    {"LightFromBelow", "theme-warm.json", R"({"LightDirection": [0, -1, 0]})", false, "theme-warm.json",
     "LightDirection", "a direction towards the light from above the table"},
    {"LightAlongTheTable", "theme-warm.json", R"({"LightDirection": [1, 0.2, 0]})", false, "theme-warm.json",
     "LightDirection", "its y at least 0.4 of its length, found [1"},
    {"LightOfNoDirection", "theme-warm.json", R"({"LightDirection": [0, 0, 0]})", false, "theme-warm.json",
     "LightDirection", "a direction towards the light"},
    {"CurveGoingBack", "gameplay.json",
     R"({"FakeProgressCurve": [{"time": 0, "value": 0}, {"time": 0, "value": 1}]})", false, "gameplay.json",
     "FakeProgressCurve[1].time", "later than the key before"},
    {"CurveEmpty", "gameplay.json", R"({"FakeProgressCurve": []})", false, "gameplay.json",
     "FakeProgressCurve", "at least one key"},
    {"DebugLevelOutOfRange", "gameplay.json", R"({"DEBUG_LevelNumber": 2})", false, "gameplay.json",
     "DEBUG_LevelNumber", "from 0 to 1 while DEBUG_LEVEL is on, found 2"},
    {"DebugSwitchAsNumber", "gameplay.json", R"({"DEBUG_LEVEL": 1})", false, "gameplay.json", "DEBUG_LEVEL",
     "expected true or false, found 1"},
    {"PopupTimeAsText", "gui.json", R"({"showPopupTime": "fast"})", false, "gui.json", "showPopupTime",
     "expected a number"},
    {"GuiFieldMisspelt", "gui.json", R"({"winPanelDelayy": 2})", false, "gui.json", "winPanelDelayy",
     "no such field; GUIConfiguration has"},
    {"ClipsAsText", "audio.json", R"({"_clipsArray_3": "boom"})", false, "audio.json", "_clipsArray_3",
     "expected an array of strings"},
    {"NumberBeyondADouble", "theme-cool.json",
     "{\"type\": \"ColorThemeSO\", \"PigColor\": [1, 1, 1, 1], \"Radius\": 1e999}", true, "theme-cool.json",
     "", "not valid JSON: number overflow parsing '1e999'"},
    {"TwoThousandCoins", "level-two.json", "{\"CoinValuesOnLvl\": " + ArrayOf(2000, 1) + "}", false,
     "level-two.json", "CoinValuesOnLvl", "expected from 1 to 200 coins, found 2000"},
    {"CoinValueBeyondTheLadder", "level-one.json", R"({"CoinValuesOnLvl": [2, 2000000]})", false,
     "level-one.json", "CoinValuesOnLvl[1]", "expected a coin value from 1 to 1000000, found 2000000"},
    {"SixtyCoinsToMake", "level-one.json", "{\"CoinValuesToGet\": " + ArrayOf(60, 5) + "}", false,
     "level-one.json", "CoinValuesToGet", "expected from 1 to 50 coin values to make, found 60"},
    {"CountdownThatNeverEnds", "level-two.json", R"({"TimeInSeconds": 1e30})", false, "level-two.json",
     "TimeInSeconds", "expected a number of seconds from 1 to 600, found 1e+30"},
    {"CoinLargerThanTheTray", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Radius": 1e30, "Thickness": 0.1,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].Radius", "expected a radius from 0.1 to 0.85, found 1e+30"},
    {"CoinTooThin", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Radius": 0.3, "Thickness": 0.001,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].Thickness",
     "expected a thickness from 0.01 to 0.3, found 0.001"},
    {"CoinIndexNegative", "theme-cool.json",
     R"({"CoinsTemplates": [{"Value": 1, "DisplayName": "1¢", "Index": -3, "Radius": 0.3, "Thickness": 0.1,
         "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[0].Index", "expected an index from 0 to 49, found -3"},
    {"TwoCoinsOfOneValue", "theme-cool.json",
     R"({"CoinsTemplates": [
         {"Value": 1, "DisplayName": "1¢", "Radius": 0.3, "Thickness": 0.1, "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]},
         {"Value": 2, "DisplayName": "2¢", "Radius": 0.3, "Thickness": 0.1, "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]},
         {"Value": 1, "DisplayName": "one", "Radius": 0.3, "Thickness": 0.1, "FaceColor": [1, 1, 1, 1], "RimColor": [1, 1, 1, 1]}]})",
     false, "theme-cool.json", "CoinsTemplates[2].Value",
     "expected a value that no other coin template of the theme has, but CoinsTemplates[0] has it too, found "
     "1"},
    {"ObjectiveWithASecondPlaceholder", "assets.json",
     R"({"LevelObjectives": ["Make {0}", "{0} s, {1} coins"]})", false, "assets.json", "LevelObjectives[1]",
     "expected a text whose only placeholder is {0}, but it has a stray \"{\" at character 8"},
    {"ObjectiveWithAnOpenBrace", "assets.json", R"({"LevelObjectives": ["Make {0", "Merge in {0} s"]})",
     false, "assets.json", "LevelObjectives[0]", "but it has a stray \"{\" at character 6"},
    {"LevelObjectiveWithASecondPlaceholder", "level-one.json", R"({"Objective": "Merge {0} and {1}"})", false,
     "level-one.json", "Objective", "but it has a stray \"{\" at character 15"},
    {"ObjectiveWithAClosingBrace", "assets.json", R"({"LevelObjectives": ["Make {0}", "Merge} in {0} s"]})",
     false, "assets.json", "LevelObjectives[1]", "but it has a stray \"}\" at character 6"},
    {"BankOutsideTheRoom", "assets.json", R"({"PiggyBankPos": [0, 0, 40]})", false, "assets.json",
     "PiggyBankPos",
     "expected a position in the room: x from -4.5 to 4.5, y from 0 to 7, z from -6.5 to 6.5"},
    {"BankTurnedTooFar", "assets.json", R"({"PiggyBankRot": [0, 1e20, 0]})", false, "assets.json",
     "PiggyBankRot", "expected three angles in degrees from -360 to 360, found ["},
    {"ThemeForAMillionLevels", "assets.json", R"({"ChangeColorThemeAfterLevels": 1000000})", false,
     "assets.json", "ChangeColorThemeAfterLevels", "from 1 to 1000, found 1000000"},
    {"PopupShownForAnAge", "gui.json", R"({"showPopupTime": 1e9})", false, "gui.json", "showPopupTime",
     "expected a number of seconds from 0 to 10, found 1"},
    {"PanelDelayNegative", "gui.json", R"({"losePanelDelay": -1})", false, "gui.json", "losePanelDelay",
     "expected a number of seconds from 0 to 10, found -1"},
    {"CurveAboveFull", "gameplay.json",
     R"({"FakeProgressCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 3}]})", false, "gameplay.json",
     "FakeProgressCurve[1].value", "expected a prize progress from 0 to 1, found 3"},
    {"CurveBeforeTheStart", "gameplay.json", R"({"FakeProgressCurve": [{"time": -1, "value": 0}]})", false,
     "gameplay.json", "FakeProgressCurve[0].time", "expected a time from 0 to 1000000, found -1"},
    {"ClipNameThatIsAPath", "audio.json", R"({"_clipsArray_3": ["boom", "../../secret"]})", false,
     "audio.json", "_clipsArray_3[1]",
     "expected a clip name of 1 to 64 letters, digits, \"_\" or \"-\", found a string \"../../secret\""},
    {"NotJson", "level-two.json", "{\"type\": \"LevelSO\",\n \"Type\": Timed}", true, "level-two.json", "",
     "not valid JSON: parse error at line 2"},
    {"NotAnObject", "level-two.json", "[1, 2]", true, "level-two.json", "", "expected a JSON object"},
    {"NoType", "level-two.json", R"({"Type": "Timed", "TimeInSeconds": 3, "CoinValuesOnLvl": [1]})", true,
     "level-two.json", "type", "expected the asset's type name as a string"},
    {"UnknownType", "level-two.json", R"({"type": "LevelSo"})", true, "level-two.json", "type",
     "expected one of AssetsConfiguration, "},
    {"SecondGuiAsset", "gui-copy.json", R"({"type": "GUIConfiguration"})", true, "gui.json", "type",
     "expected one GUIConfiguration asset in the folder, but "},
};

// Adds a table row to the fixture, so each row runs as a test of its own, with a fresh copy of the
// folder.
class BrokenAssetTest : public ConfigFolder, public ::testing::WithParamInterface<BrokenAsset> {};

// Applies the row's change, loads the folder and takes the error line apart: the file comes first,
// then the quoted field if the row names one, and the expected text somewhere in the line.
TEST_P(BrokenAssetTest, StopsTheLoadWithOneLineNamingFileAndField) {
    const BrokenAsset& row = GetParam();
    if (row.replace) {
        // Overwrites the file or creates it, so this branch can also add an asset to the folder.
        WriteText(File(row.file), row.change);
    } else {
        Patch(row.file, row.change);
    }
    const std::string error = LoadAllError();
    // An assertion that ends the test, because the checks below make no sense on an empty text.
    ASSERT_NE(error, "") << "loaded without an error";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Usually the changed file, but not in the SecondGuiAsset row: it adds gui-copy.json, and the
    // error begins with gui.json.
    const std::string file = File(row.errorFile);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
    // Looks at the first character, which is the terminating zero when the row names no field;
    // such errors have no field part to check.
    if (*row.field) {
        // The quotes and the colon are part of the search, so a longer field name that merely
        // contains this one does not pass.
        EXPECT_NE(error.find(std::string("field \"") + row.field + "\": "), std::string::npos) << error;
    }
    EXPECT_NE(error.find(row.expected), std::string::npos) << error;
}

// Names each test after its label instead of its position, so a single row can be picked with a
// test filter, and adding a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Rows, BrokenAssetTest, ::testing::ValuesIn(kBrokenAssets),
                         [](const auto& info) { return std::string(info.param.label); });

// No file can be blamed for an asset that is not there, so the line begins with the folder and
// names the "type" field. The whole text is compared here, unlike in the table, which looks only
// for parts of it.
TEST_F(ConfigFolder, AMissingConfigurationTypeNamesTheFolder) {
    fs::remove(File("audio.json"));
    EXPECT_EQ(LoadAllError(),
              folder_.path() +
                  ": field \"type\": expected an asset of type AudioConfiguration in the folder, "
                  "found none");
}

TEST_F(ConfigFolder, AFileThatCannotBeReadIsNamed) {
    // A link to a target that does not exist is listed with the folder but fails to open. Unlike a
    // file with its read permission removed, it also fails for a user with root rights.
    fs::create_symlink(folder_ / "nowhere.json", File("dangling.json"));
    const std::string error = LoadAllError();
    EXPECT_EQ(error.rfind(File("dangling.json") + ": cannot open", 0), 0u) << error;
}

TEST_F(ConfigFolder, AMissingFolderIsNamed) {
    // This path is only put together and never created. The test calls LoadAll itself because the
    // helper always loads folder_.
    const std::string missing = folder_ / "absent";
    try {
        Configuration::LoadAll(missing);
        // Reached only if no exception came; without it a load that wrongly succeeded would pass
        // unnoticed.
        FAIL() << "loaded a folder that is not there";
    } catch (const ConfigurationError& e) {
        // Only the start of the message is checked, which leaves the wording after "cannot list"
        // open.
        EXPECT_EQ(std::string(e.what()).rfind(missing + ": cannot list", 0), 0u) << e.what();
    }
}

// Runs on the game's real data folder, not on the fixture copy, so an edit to a shipped asset that
// breaks a rule of the loader fails here. The checks after the load cover what the loader would
// accept but the shipped game must not have, such as a debug level left on.
TEST(ShippedConfiguration, LoadsCleanly) {
    host::SetLogEcho(false);
    ASSERT_NO_THROW(Configuration::LoadAll(Configuration::DefaultFolder()));
    auto levels = LevelsConfiguration::instance();
    auto assets = AssetsConfiguration::instance();
    auto gameplay = GameplayConfiguration::instance();
    // Stops the test before the lines below use a null pointer, and covers the three
    // configurations that are not looked at further.
    ASSERT_TRUE(levels && assets && gameplay && GUIConfiguration::instance() &&
                AudioConfiguration::instance() && EditorConfiguration::instance());

    EXPECT_FALSE(gameplay->DEBUG_LEVEL) << "a debug level must not ship";
    // The next line takes the first level, so an empty list has to end the test here.
    ASSERT_FALSE(levels->AllLevels.empty());
    const auto& first = *levels->AllLevels[0];
    EXPECT_TRUE(first._isGetCoins());
    // Indexes 0 and 1 exist because the loader refuses fewer than two objective texts. It checks
    // that braces are well formed, while this asks that the placeholder is there at all.
    EXPECT_EQ(assets->LevelObjectives[0].find("{0}") != std::string::npos, true);
    EXPECT_EQ(assets->LevelObjectives[1].find("{0}") != std::string::npos, true);
    EXPECT_EQ(assets->PiggyBankTemplateName, "PiggyBank");
    EXPECT_EQ(assets->MergeParticleName, "MergeBurst");

    // The prize bar: empty for an empty wallet, full from 20000 on, never falling in between.
    const Curve& curve = gameplay->FakeProgressCurve;
    EXPECT_EQ(curve.Evaluate(0), 0.0f);
    EXPECT_EQ(curve.Evaluate(1), 1.0f);
    // Starting from 0 also makes a negative first value fail.
    float previous = 0;
    for (int i = 0; i <= 100; ++i) {
        // The division is by a float: i / 100 in integers would stay 0 until the last step.
        // Working from i, instead of adding 0.01 each time, keeps rounding errors from building up
        // and makes the last point exactly 1.
        float value = curve.Evaluate(i / 100.0f);
        // Equal neighbours pass, so the curve may have flat stretches but must not drop from one
        // sample to the next.
        EXPECT_GE(value, previous);
        previous = value;
    }
}

// The loader lets a theme have from 1 to 50 coins of differing values; the shipped themes have to
// be stricter and carry the same ten coins in the same order, so a change of theme never changes
// which coins exist.
TEST(ShippedConfiguration, EveryThemeCarriesTheCoinLadder) {
    host::SetLogEcho(false);
    Configuration::LoadAll(Configuration::DefaultFolder());
    // Value and label in rising order. Amounts from 100 up are written in dollars, so 200 is "$2"
    // and not "200¢". A new coin has to be added here and in each shipped theme.
    const std::vector<std::pair<int, std::string>> ladder = {
        {1, "1¢"},   {2, "2¢"},   {5, "5¢"},   {10, "10¢"}, {20, "20¢"},
        {25, "25¢"}, {50, "50¢"}, {100, "$1"}, {200, "$2"}, {500, "$5"}};
    for (const auto& theme : AssetsConfiguration::instance()->ColorThemes) {
        // Adds the theme's name to a failure inside the loop, which would otherwise show only the
        // numbers.
        SCOPED_TRACE(theme->name);
        const auto& coins = theme->CoinDescriptions;
        // Has to end the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(coins.size(), ladder.size());
        for (std::size_t i = 0; i < coins.size(); ++i) {
            EXPECT_EQ(coins[i].Value, ladder[i].first);
            EXPECT_EQ(coins[i].DisplayName, ladder[i].second);
            // The first coin has no smaller neighbour to compare with. For the others the radius
            // has to grow strictly; two coins of the same size fail.
            if (i > 0) {
                EXPECT_GT(coins[i].Radius, coins[i - 1].Radius) << "coins grow with their value";
            }
        }
        // The smallest coin may be from 0.495 to 0.555 in radius. For the largest the tolerance
        // would reach 0.87, but the loader already refuses a radius above 0.85.
        EXPECT_NEAR(coins.front().Radius, 0.525f, 0.03f);
        EXPECT_NEAR(coins.back().Radius, 0.84f, 0.03f);
    }
    Configuration::SetFolder(Configuration::DefaultFolder());
}

// The path is "_Configuration/" followed by the type's name with the word taken out wherever it
// stands, not only at the end: ConfigurationOfConfiguration leaves just "Of". The test sets no
// folder and loads nothing first, since the path depends on the name alone.
TEST(Configuration, LoadAsyncPathDropsTheWordConfiguration) {
    EXPECT_EQ(Configuration::LoadAsync<LevelsConfiguration>(), "_Configuration/Levels");
    EXPECT_EQ(Configuration::LoadAsync<GUIConfiguration>(), "_Configuration/GUI");
    EXPECT_EQ(Configuration::LoadAsync<AudioConfiguration>(), "_Configuration/Audio");
    EXPECT_EQ(Configuration::LoadAsyncPath("ConfigurationOfConfiguration"), "_Configuration/Of");
}

} // namespace
