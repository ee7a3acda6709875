// Bad data as the shipped program meets it: a broken data asset, preference file, save or input
// script. Each gives one line naming the file (and the line of a script) and exit status 2 — or,
// for a save, the game plays on with a new progress — never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "ProgramRun.h"
#include "flow/Encryptor.h"

namespace fs = std::filesystem;
using apptest::ReadFileText;
using apptest::RunProgram;

namespace {

// Runs the real program on damaged input and compares its exit status and output with what a
// player should see. Before each test the fixture builds a folder of its own with a copy of the
// shipped assets and an empty data folder; the test then damages one file there and starts the
// program with Options(), which points it at both. Two tables hold the refused assets and the
// refused script lines, one test per row. The single tests cover preferences, saves and scripts
// that don't fit a table, among them input that must be accepted.
void WriteAll(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the file. Binary mode keeps bytes such as \r\n and \xff as given, and a
    // file already there is overwritten.
    std::ofstream(p, std::ios::binary) << text;
}

// The first 5 is written with the bracket and the loop starts at 1, so no comma is left over:
// ManyFives(3) gives [5, 5, 5]. A count below 1 still gives [5].
std::string ManyFives(int count) {
    std::string list = "[5";
    for (int i = 1; i < count; ++i)
        list += ", 5";
    return list + "]";
}

// std::string can repeat a single character by itself but not a longer part; two repeats of {"a":
// give {"a":{"a": with nothing closed.
std::string Repeated(const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

class BadDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep tests that run at the same time out of each other's
        // files. A parameterized name holds a slash, as in .../TruncatedFile, so the path then has
        // one more level, which create_directories makes as well.
        dir = fs::temp_directory_path() /
              ("breakbank-baddata-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left; old files in data
        // would change what the program does at start.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // The copy lets a test break an asset without touching the shipped ones. The target
        // doesn't exist yet, so fs::copy creates it and puts the files straight into it.
        fs::copy(BREAKBANK_RESOURCES_DIR "/_Configuration", dir / "assets");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the first `from` in one asset of the copy by `to`.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = ReadFileText(dir / "assets" / file);
        const auto at = text.find(from);
        // A shipped asset whose wording has changed fails here with a clear message, where replace
        // at npos would throw. ASSERT returns from Edit only, so the calling test still goes on,
        // already marked as failed.
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        WriteAll(dir / "assets" / file, text.replace(at, from.size(), to));
    }
    // Both folders are always passed together: the first makes the program read the edited assets,
    // the second keeps its save and preferences inside the test's folder.
    std::string Options() const {
        return "--resources " + (dir / "assets").string() + " --data-dir " + (dir / "data").string();
    }

    // Holds assets, data and, in the script tests, script.txt. It is set anew for each test and
    // deleted with all its contents afterwards.
    fs::path dir;
};

// One change to one shipped asset and the line both the game and the level checker must stop on
// (after "<asset folder>/").
struct BadAsset {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest demands.
    const char* label;
    const char* file;
    // Must match the shipped text to the character, spaces included. Only the first match is
    // replaced, so it has to be specific enough to hit the intended field.
    const char* from;
    // An owned string, because some rows build their text with ManyFives or Repeated while the
    // table is initialized.
    std::string to;
    std::string line;
};

// GoogleTest finds this by argument type and prints the label for a row. Without it, it would dump
// the raw bytes of the struct.
void PrintTo(const BadAsset& c, std::ostream* out) {
    *out << c.label;
}

// Positions in the expected lines count from 1 and depend on the exact text. In the nesting rows
// the file's outer object is level 1, so the 64th added bracket is level 65 and is refused: 21
// characters stand before the first one, giving column 21 + 64 = 85. With the five characters of
// {"a": per level it is 23 + 63 * 5 + 1 = 339. A long text is quoted as 37 characters and "...".
// Changing a shipped asset's layout can therefore change these rows.
const BadAsset kBadAssets[] = {
    {"NumberBeyondADouble", "ThemeClassic.json", "\"Radius\": 0.525", "\"Radius\": 1e999",
     "ThemeClassic.json: not valid JSON: number overflow parsing '1e999'"},
    {"HugeIntegerForACount", "Assets.json", "\"ChangeColorThemeAfterLevels\": 5",
     "\"ChangeColorThemeAfterLevels\": 99999999999999999999999",
     "Assets.json: field \"ChangeColorThemeAfterLevels\": expected an integer, found 9.999999999999999e+22"},
    {"UnknownBankTemplate", "Assets.json", "\"PiggyBankTemplate\": \"PiggyBank\"",
     "\"PiggyBankTemplate\": \"PigyBank\"",
     "Assets.json: field \"PiggyBankTemplate\": expected \"PiggyBank\", the bank the game builds, found "
     "\"PigyBank\""},
    {"UnknownMergeTemplate", "Assets.json", "\"MergeParticle\": \"MergeBurst\"",
     "\"MergeParticle\": \"Sparkles\"",
     "Assets.json: field \"MergeParticle\": expected \"MergeBurst\", the effect the game builds, found "
     "\"Sparkles\""},
    {"TwoThousandCoins", "Level01.json", "\"CoinValuesOnLvl\": [5, 5]",
     "\"CoinValuesOnLvl\": " + ManyFives(2000),
     "Level01.json: field \"CoinValuesOnLvl\": expected from 1 to 200 coins, found 2000"},
    {"CountdownThatNeverEnds", "Level06.json", "\"TimeInSeconds\": 30", "\"TimeInSeconds\": 1e30",
     "Level06.json: field \"TimeInSeconds\": expected a number of seconds from 1 to 600, found 1e+30"},
    {"CollectLevelWithACountdownBeyondTheRange", "Level01.json", "\"CoinValuesToGet\": [10]",
     "\"CoinValuesToGet\": [10], \"TimeInSeconds\": -1e30",
     "Level01.json: field \"TimeInSeconds\": expected a number of seconds from 0 to 600, found -1e+30"},
    {"CoinTooLargeForTheTray", "ColorThemeSunset.json", "\"Radius\": 0.84", "\"Radius\": 1e30",
     "ColorThemeSunset.json: field \"CoinsTemplates[9].Radius\": expected a radius from 0.1 to 0.85, found "
     "1e+30"},
    {"TwoCoinsOfOneValue", "ThemeClassic.json", "\"Value\": 2,", "\"Value\": 1,",
     "ThemeClassic.json: field \"CoinsTemplates[1].Value\": expected a value that no other coin template of "
     "the theme has, but CoinsTemplates[0] has it too, found 1"},
    {"ObjectiveWithASecondPlaceholder", "Assets.json", "in {0} seconds", "in {0} seconds, {1} coins",
     "Assets.json: field \"LevelObjectives[1]\": expected a text whose only placeholder is {0}, but it has a "
     "stray \"{\" at character 39, found a string \"Make the biggest coin in {0} seconds,...\""},
    {"ObjectiveWithAnOpenBrace", "Assets.json", "\"Merge coins into {0}\"", "\"Merge coins into {0\"",
     "Assets.json: field \"LevelObjectives[0]\": expected a text whose only placeholder is {0}, but it has a "
     "stray \"{\" at character 18, found a string \"Merge coins into {0\""},
    {"FiftyThousandNestedArrays", "Level01.json", "\"CoinValuesOnLvl\": [5, 5]",
     "\"CoinValuesOnLvl\": " + std::string(50000, '[') + std::string(50000, ']'),
     "Level01.json: not valid JSON: nested deeper than 64 arrays and objects at line 5, column 85"},
    {"FiftyThousandUnclosedObjects", "Assets.json", "\"PiggyBankTemplate\": \"PiggyBank\"",
     "\"PiggyBankTemplate\": " + Repeated("{\"a\":", 50000),
     "Assets.json: not valid JSON: nested deeper than 64 arrays and objects at line 4, column 339"},
    {"TruncatedFile", "Level02.json", "}", "",
     "Level02.json: not valid JSON: parse error at line 7, column 1: syntax error while parsing object - "
     "unexpected end of input; expected '}'"},
};

// BadDataTest is already a GoogleTest fixture, so only the parameter interface is added; the
// folders and Edit work as in the plain tests.
class BadAssetTest : public BadDataTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(BadAssetTest, StopsTheGameAndTheCheckerWithOneLineAndStatus2) {
    const BadAsset& row = GetParam();
    Edit(row.file, row.from, row.to);
    const std::string expected = (dir / "assets").string() + "/" + row.line + "\n";
    // The game and the checker must refuse the same data with the same words. Both runs use the
    // one edited copy.
    for (const char* mode : {"--headless --frames 5", "--check-levels"}) {
        auto run = RunProgram(std::string(mode) + " " + Options());
        EXPECT_EQ(run.status, 2) << mode << "\n" << run.output;
        // Compares the whole output, so a second message or any log line before the refusal fails
        // the test.
        EXPECT_EQ(run.output, expected) << mode;
    }
    // A run that gets as far as quitting writes its save here, so a missing file shows that the
    // program stopped before play.
    EXPECT_FALSE(fs::exists(dir / "data" / "zqpp")) << "no game ran on half-read data";
}

INSTANTIATE_TEST_SUITE_P(Rows, BadAssetTest, ::testing::ValuesIn(kBadAssets),
                         [](const auto& info) { return std::string(info.param.label); });

// The player's own two switches, written by the game: a bad file is kept aside and the game plays
// with the default switches, here and at the next start alike.
TEST_F(BadDataTest, APreferenceFileThatIsNoJsonObjectIsKeptAsideAndTheGamePlays) {
    const fs::path prefs = dir / "data" / "prefs.json";
    // The rows share one data folder and their order matters: the first leaves prefs.json.bad
    // behind, so the second file must be kept as prefs.json.bad.2 and not replace it.
    const struct {
        const char* text;
        std::string line; // after "<prefs.json>"
        const char* keptAs;
    } rows[] = {
        {"{\"SfxOn\": 1e999}", ": not valid JSON: number overflow parsing '1e999'", "prefs.json.bad"},
        {"[0, 0]", ": expected a JSON object of preferences {\"key\": value, ...}", "prefs.json.bad.2"},
    };
    for (const auto& row : rows) {
        WriteAll(prefs, row.text);
        auto run = RunProgram("--headless --frames 30 " + Options());
        EXPECT_EQ(run.status, 0) << run.output;
        // Searched for, not compared whole, because the game plays on and logs more lines.
        EXPECT_NE(run.output.find("Preferences: " + prefs.string() + row.line + "; kept as " + row.keptAs +
                                  ", starting with the default settings\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("GameManager state change from Menu to Menu"), std::string::npos)
            << run.output;
        // Read back after the run, so the player's bad file must have been kept byte for byte.
        EXPECT_EQ(ReadFileText(dir / "data" / row.keptAs), row.text) << "kept as it was";
    }
}

TEST_F(BadDataTest, ASaveWithANumberBeyondADoubleIsAnUnreadableSave) {
    // Encrypted like a real save, so decoding succeeds and it is the number that makes the record
    // unreadable.
    const std::string bad = Encryptor::EncryptBase64("{\"Level\":1e999,\"coins\":5}");
    WriteAll(dir / "data" / "zqpp", bad);
    auto run = RunProgram("--headless --frames 5 " + Options());
    EXPECT_EQ(run.status, 0) << run.output;
    bool kept = false;
    // Looks for any name that begins with zqpp.bad and holds the same bytes, so the test doesn't
    // depend on a suffix.
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        kept = kept || (entry.path().filename().string().rfind("zqpp.bad", 0) == 0 &&
                        ReadFileText(entry.path()) == bad);
    EXPECT_TRUE(kept) << "the unreadable save is kept beside";
    // By now the program has written a new save under the old name; its record must begin at level
    // 0.
    const std::string record = Encryptor::DecryptBase64(ReadFileText(dir / "data" / "zqpp"));
    EXPECT_EQ(record.rfind("{\"Level\":0,", 0), 0u) << record;
}

// One script line the game must refuse, with the reason it gives.
struct BadScriptLine {
    const char* label;
    // The text of the whole file. Lines before the bad one are there to set up the case, such as
    // an earlier time to compare with.
    const char* script;
    const char* line; // after "<script>:"
};

void PrintTo(const BadScriptLine& c, std::ostream* out) {
    *out << c.label;
}

const BadScriptLine kBadScriptLines[] = {
    {"InfiniteSeconds", "10 down 1 2\ninfs up 1 2\n",
     "2: the first field must be a frame number or a time such as 2.5s: \"infs up 1 2\""},
    {"NotANumberOfSeconds", "nans down 1 2\n",
     "1: the first field must be a frame number or a time such as 2.5s: \"nans down 1 2\""},
    {"SecondsBeyondADay", "1e300s down 1 2\n",
     "1: the time must be from 0s to 86400s (a day): \"1e300s down 1 2\""},
    {"SecondsBeyondADouble", "1e999s down 1 2\n",
     "1: the time must be from 0s to 86400s (a day): \"1e999s down 1 2\""},
    {"FrameBeyondADay", "# late\n\n99999999999 down 1 2\n",
     "3: the frame must be from 0 to 5184000 (a day): \"99999999999 down 1 2\""},
    {"HexadecimalSeconds", "0x10s down 1 2\n",
     "1: the first field must be a frame number or a time such as 2.5s: \"0x10s down 1 2\""},
    {"TimeBeforeTheLineBefore", "2.0s down 1 2\n1.5s up 1 2\n",
     "2: the time is earlier than the 2s of a line before: \"1.5s up 1 2\""},
    {"FrameBeforeTheLineBefore", "30 down 1 2\n0.5s move 1 2\n29 up 1 2\n",
     "3: the frame is earlier than the frame 30 of a line before: \"29 up 1 2\""},
    {"BackKeyBeforeTheLineBefore", "40 back\n39 back\n",
     "2: the frame is earlier than the frame 40 of a line before: \"39 back\""},
    {"BackKeyAtInfiniteSeconds", "infs back\n",
     "1: the first field must be a frame number or a time such as 2.5s: \"infs back\""},
    {"InfiniteCoordinate", "30 down inf 2\n",
     "1: expected <frame or seconds>s <down|move|up> <x> <y>, or <frame or seconds>s back: \"30 down inf "
     "2\""},
    // A refused line is shown with what a terminal would act on escaped, and cut.
    {"TerminalEscapes", "30 down 1 2 \x1b[2J\x07\"\\\xff\n",
     "1: unexpected text after the event: \"30 down 1 2 \\x1b[2J\\x07\\\"\\\\\\xff\""},
    {"CoordinateBeyondAFloat", "30 down 1 1e300\n",
     "1: expected <frame or seconds>s <down|move|up> <x> <y>, or <frame or seconds>s back: \"30 down 1 "
     "1e300\""},
};

class BadScriptTest : public BadDataTest, public ::testing::WithParamInterface<BadScriptLine> {};

TEST_P(BadScriptTest, IsRefusedWithItsLineAndStatus2) {
    const BadScriptLine& row = GetParam();
    const fs::path script = dir / "script.txt";
    WriteAll(script, row.script);
    auto run = RunProgram("--headless --frames 5 " + Options() + " --input " + script.string());
    EXPECT_EQ(run.status, 2) << run.output;
    // The whole output again, so the refusal must be the only thing printed.
    EXPECT_EQ(run.output, script.string() + ":" + row.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, BadScriptTest, ::testing::ValuesIn(kBadScriptLines),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BadDataTest, ARefusedLineOfAMegabyteIsShownCutAfter80Bytes) {
    const fs::path script = dir / "script.txt";
    WriteAll(script, "# fine\n30 down 1 2 " + std::string(1 << 20, 'x') + "\n");
    auto run = RunProgram("--headless --frames 5 " + Options() + " --input " + script.string());
    EXPECT_EQ(run.status, 2);
    // The cut counts from the start of the line: "30 down 1 2 " takes 12 of the 80 bytes, which
    // leaves 68 of the x's before the dots.
    EXPECT_EQ(run.output, script.string() + ":2: unexpected text after the event: \"30 down 1 2 " +
                              std::string(80 - 12, 'x') + "...\"\n");
}

TEST_F(BadDataTest, AScriptSavedWithAByteOrderMarkIsPlayed) {
    const fs::path script = dir / "script.txt";
    // The literal is split because a hex escape takes in every hex digit after it: \xBF followed
    // directly by 30 would be read as one escape.
    WriteAll(script, "\xEF\xBB\xBF"
                     "30 down 360 640\r\n0.6s up 360 640\r\n");
    auto run = RunProgram("--headless --frames 60 " + Options() + " --input " + script.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("GameManager state change from Menu to PreGameplay"), std::string::npos)
        << run.output;
}

TEST_F(BadDataTest, AScriptOfEqualAndMixedTimesIsPlayed) {
    // Equal times are in order; frames and seconds are only compared with their own kind.
    const fs::path script = dir / "script.txt";
    // At 60 frames a second 0.6s is frame 36. The last line's 40 is checked against the frame 30
    // before it, not against the seconds in between.
    WriteAll(script, "30 down 360 640\n30 move 360 640\n0.6s up 360 640\n0.6s down 360 640\n40 up 360 640\n");
    auto run = RunProgram("--headless --frames 60 " + Options() + " --input " + script.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("GameManager state change from Menu to PreGameplay"), std::string::npos)
        << run.output;
}

} // namespace
