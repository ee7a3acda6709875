// The program as a player or a script starts it: headless runs, the save file it leaves, bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "flow/Encryptor.h"

namespace fs = std::filesystem;
using apptest::ProgramRun;
using apptest::ReadFileText;
using apptest::RunProgram;

namespace {

// Starts the program as a shell would and judges each run by its exit status, its log and the
// files it leaves. The fixture gives every test an empty folder that serves as data folder and
// also holds its scripts, edited assets and dumps; saves are read back by decrypting and then
// parsing them. StateDumpTest builds on this: it plays a script for a set number of frames and
// reads the state written at the end. Because its runs share one seed, the coin positions of one
// run can aim the presses of the next.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("breakbank-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        // Removing first guarantees that no save from an earlier process with the same id is
        // picked up as the player's progress.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(CommandLineTest, ThirtyHeadlessFramesEnterTheMenuQuitCleanlyAndLeaveTheDefaultRecord) {
    ProgramRun run = RunProgram("--headless --frames 30 --seed 7 --data-dir " + dir.string());
    EXPECT_EQ(run.status, 0) << run.output;
    // The first entry into the menu is logged as a change from Menu to itself.
    EXPECT_NE(run.output.find("GameManager state change from Menu to Menu\n"), std::string::npos)
        << run.output;
    std::string saved = ReadFileText(dir / "zqpp");
    EXPECT_EQ(saved.find('\n'), std::string::npos) << "one line, no line break";
    // The ordered variant keeps the keys as they stand in the file. The plain json type sorts them
    // by name, and the comparison below could then not check their order.
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(Encryptor::DecryptBase64(saved));
    std::vector<std::string> keys;
    for (auto& [key, value] : record.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Level", "globalLevelDoneCount", "tutorialDone", "coins",
                                              "prizeProgress", "musicOn", "sfxOn", "hapticOn", "appQuitTime",
                                              "finishedTutorials"}));
    EXPECT_EQ(record["Level"], 0);
    EXPECT_EQ(record["coins"], 0);
    EXPECT_GT(record["appQuitTime"].get<double>(), 0) << "the quit saved the quit time";
}

TEST_F(CommandLineTest, AGarbledSaveStartsOnTheDefaultRecordAndIsKeptAside) {
    { std::ofstream(dir / "zqpp") << "this is not base64 at all!!"; }
    ProgramRun run = RunProgram("--headless --frames 5 --data-dir " + dir.string());
    EXPECT_EQ(run.status, 0) << run.output;
    // The kept file must hold the original bytes, while a fresh record takes over the usual name.
    EXPECT_EQ(ReadFileText(dir / "zqpp.bad"), "this is not base64 at all!!");
    auto record = nlohmann::json::parse(Encryptor::DecryptBase64(ReadFileText(dir / "zqpp")));
    EXPECT_EQ(record["Level"], 0);
}

TEST_F(CommandLineTest, ABrokenAssetStopsStartUpWithOneLineNamingFileAndField) {
    fs::path assets = dir / "assets";
    fs::copy(BREAKBANK_RESOURCES_DIR "/_Configuration", assets);
    std::string level = ReadFileText(assets / "Level01.json");
    // Parsing in order and writing back changes the layout but keeps the sequence of fields, so
    // the one real difference is the field set next.
    auto json = nlohmann::ordered_json::parse(level);
    // The result is still valid JSON with a string where a list belongs, so it is the check of the
    // field that has to refuse it and not the parser.
    json["CoinValuesOnLvl"] = "five and five";
    { std::ofstream(assets / "Level01.json") << json.dump(2); }
    ProgramRun run =
        RunProgram("--headless --frames 5 --resources " + assets.string() + " --data-dir " + dir.string());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("Level01.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("CoinValuesOnLvl"), std::string::npos) << run.output;
    // One line break in the whole output: the error is not accompanied by log lines or follow-up
    // errors.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_FALSE(fs::exists(dir / "zqpp")) << "no half-read game ran";
}

TEST_F(CommandLineTest, HelpListsEveryOption) {
    ProgramRun run = RunProgram("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--headless", "--frames", "--seed", "--data-dir", "--input", "--autoplay", "--screenshot",
          "--check-levels", "--dump-state", "--screen", "--full-resolution"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

} // namespace

namespace {

TEST_F(CommandLineTest, AScriptedTapBreaksTheBankAndAHeldPressStartsTheLevel) {
    // The bank stands at the middle of the screen; a tap there in the menu both starts the level
    // and breaks the bank.
    { std::ofstream(dir / "tap.txt") << "# tap the bank\n30 down 360 640\n0.6s up 360 640\n"; }
    // The press lasts from frame 30 to 0.6s, which is frame 36, and the rest of the 90 frames
    // leaves time for both changes of state.
    ProgramRun run = RunProgram("--headless --frames 90 --data-dir " + dir.string() + " --input " +
                                (dir / "tap.txt").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("GameManager state change from Menu to PreGameplay"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("GameManager state change from PreGameplay to Gameplay"), std::string::npos);
}

TEST_F(CommandLineTest, ABadInputScriptIsNamedWithItsLine) {
    { std::ofstream(dir / "bad.txt") << "10 down 1 2\n11 wiggle 3 4\n"; }
    ProgramRun run = RunProgram("--headless --frames 5 --data-dir " + dir.string() + " --input " +
                                (dir / "bad.txt").string());
    EXPECT_NE(run.status, 0);
    // The first line of the script is valid, so the reported number must be that of the second.
    EXPECT_NE(run.output.find("bad.txt:2"), std::string::npos) << run.output;
}

// About one level play in a hundred the bot loses to chance (a coin it pushes slides into the tray and
// makes a merge that strands the level; it wins on the retry), and which seed meets that moves with
// any change to the physics: this seed is one that meets none with the physics as it stands.
TEST_F(CommandLineTest, AutoplayWinsTheFirstThirtyLevelsAndTheSaveHoldsTheProgress) {
    ProgramRun run =
        RunProgram("--headless --autoplay --autoplay-levels 30 --seed 4 --data-dir " + dir.string());
    EXPECT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    int won = 0;
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("autoplay: level ", 0) != 0) continue;
        ++won;
        EXPECT_NE(line.find("autoplay: level " + std::to_string(won) + " "), std::string::npos) << line;
        EXPECT_NE(line.find("GameOverWin"), std::string::npos) << line;
        last = line;
    }
    EXPECT_EQ(won, 30) << run.output;
    EXPECT_EQ(run.output.find("GameOverLose"), std::string::npos) << "no level is lost on the way";
    auto record = nlohmann::json::parse(Encryptor::DecryptBase64(ReadFileText(dir / "zqpp")));
    EXPECT_EQ(record["Level"], 30);
    // The last line names the wallet in dollars.
    const double dollars = std::stod(last.substr(last.rfind(' ') + 1));
    EXPECT_EQ(record["coins"].get<int>(), static_cast<int>(dollars * 100 + 0.5));
}

} // namespace

namespace {

TEST_F(CommandLineTest, SigtermAndSigintQuitLikeTheEndOfTheRunAndSaveTheProgress) {
    for (std::string signal : {"TERM", "INT"}) {
        // Without this the second pass could read the save left by the first and succeed although
        // its own quit wrote nothing.
        fs::remove(dir / "zqpp");
        // No --frames: the game runs until the signal comes a second later.
        ProgramRun run = RunProgram("--headless --data-dir " + dir.string(),
                                    "timeout --preserve-status -s " + signal + " 1");
        // With --preserve-status, timeout hands on the program's own status instead of 124. A
        // process killed by the signal would give a nonzero one, so 0 means that it caught the
        // signal and ended normally.
        EXPECT_EQ(run.status, 0) << signal << ": " << run.output;
        auto record = nlohmann::json::parse(Encryptor::DecryptBase64(ReadFileText(dir / "zqpp")));
        EXPECT_GT(record["appQuitTime"].get<double>(), 0) << signal << ": the quit hooks ran";
    }
}

} // namespace

namespace {

// The state dump a run leaves: what is on screen, and coins whose screen points a script can press.
class StateDumpTest : public CommandLineTest {
protected:
    // Plays `script` (after the tap that breaks the bank and starts level 1) for `frames` frames
    // and reads the dump written at the end.
    nlohmann::json PlayAndDump(const std::string& script, int frames, bool tapBank = true,
                               const std::string& more = "") {
        {
            // The tap comes first in the file, so frame numbers in `script` must not be below 31
            // when it is used. The block closes the stream before the program reads the file.
            std::ofstream(dir / "script.txt")
                << (tapBank ? "30 down 360 700\n31 up 360 700\n" : "") << script;
        }
        // Each call starts from a new record on the first level. With the same seed, two calls
        // then run alike up to the first input in which they differ, which the tests rely on to
        // aim at coins.
        fs::remove(dir / "zqpp");
        ProgramRun run =
            RunProgram("--headless --seed 3 --frames " + std::to_string(frames) + " --data-dir " +
                       dir.string() + " --input " + (dir / "script.txt").string() + " --dump-state " +
                       (dir / "dump.json").string() + more);
        EXPECT_EQ(run.status, 0) << run.output;
        return nlohmann::json::parse(ReadFileText(dir / "dump.json"));
    }
    static std::vector<std::string> Where(const nlohmann::json& dump) {
        std::vector<std::string> where;
        for (const auto& coin : dump["coins"])
            where.push_back(coin["where"]);
        return where;
    }
    // Gives the coin's screen point as "x y", the form in which a script line ends, so it can be
    // appended to an action directly.
    static std::string At(const nlohmann::json& coin) {
        return std::to_string(coin["screen"][0].get<float>()) + " " +
               std::to_string(coin["screen"][1].get<float>());
    }
};

TEST_F(StateDumpTest, TheMenuShowsAWholeBankAndNoCoins) {
    // The tap on the bank is left out, so nothing starts the level and the dump shows the menu.
    const nlohmann::json dump = PlayAndDump("", 30, false);
    EXPECT_EQ(dump["state"], "Menu");
    EXPECT_EQ(dump["level"], 0);
    // The progress counts from 0 while the asset names count from 1, so level 0 is Level01.
    EXPECT_EQ(dump["levelName"], "Level01");
    EXPECT_EQ(dump["wallet"], 0);
    EXPECT_EQ(dump["bankWhole"], true);
    EXPECT_EQ(dump["trayLabel"], "");
    EXPECT_EQ(dump["screens"], nlohmann::json::array({"Menu"}));
    EXPECT_EQ(dump["popups"], nlohmann::json::array());
    EXPECT_EQ(dump["coins"], nlohmann::json::array()) << "the coins are still in the bank";
}

TEST_F(StateDumpTest, APressAtACoinsScreenPointHoldsItAndADragIntoTheTrayShowsItThere) {
    const nlohmann::json played = PlayAndDump("", 150);
    EXPECT_EQ(played["state"], "Gameplay");
    EXPECT_EQ(played["bankWhole"], false);
    EXPECT_EQ(played["screens"], nlohmann::json::array({"Gameplay"}));
    EXPECT_EQ(Where(played), (std::vector<std::string>{"field", "field"}));
    for (const auto& coin : played["coins"]) {
        EXPECT_EQ(coin["value"], 5);
        EXPECT_EQ(coin["world"].size(), 3u);
    }

    // The dump was taken after 150 frames, and the next scripts press at frame 150 after an
    // identical start, so the coin is still at this point.
    const std::string coin = At(played["coins"][0]);
    // The script has no release, so the coin is still in the hand when the dump is written at
    // frame 160.
    const nlohmann::json holding = PlayAndDump("150 down " + coin + "\n", 160);
    std::vector<std::string> where = Where(holding);
    EXPECT_EQ(std::count(where.begin(), where.end(), "held"), 1) << holding.dump();

    // The tray lies at the bottom of the screen, a single coin in it shows its value.
    const nlohmann::json dropped =
        PlayAndDump("150 down " + coin + "\n160 move 360 300\n220 up 360 300\n", 320);
    where = Where(dropped);
    // Screen y grows upward, so the drag to 300 of 1280 goes to the lower part of the screen. The
    // release at frame 220 leaves 100 frames for the coin to come to rest before the dump.
    EXPECT_EQ(std::count(where.begin(), where.end(), "tray"), 1) << dropped.dump();
    EXPECT_EQ(dropped["trayLabel"], "5");
}

// The first level's hand: gone in the frames after the tap that breaks the bank, then pressing a
// coin on the table (its fingertip on the coin's rim).
TEST_F(StateDumpTest, TheTutorialHandShowsWherePlayersSeeItOnlyWhileItIsDrawn) {
    EXPECT_TRUE(PlayAndDump("", 20, false)["hand"].is_null()) << "not on the menu";
    EXPECT_TRUE(PlayAndDump("", 40)["hand"].is_null()) << "not over the breaking bank";
    const nlohmann::json pressing = PlayAndDump("", 95);
    ASSERT_TRUE(pressing["hand"].is_object()) << pressing.dump();
    EXPECT_EQ(pressing["hand"]["pressing"], true);
    EXPECT_EQ(pressing["hand"]["opacity"], 1.0);
    const float x = pressing["hand"]["screen"][0], y = pressing["hand"]["screen"][1];
    float nearest = 1e9f;
    for (const auto& coin : pressing["coins"]) {
        EXPECT_EQ(coin["where"], "field");
        nearest = std::min(
            nearest, std::hypot(coin["screen"][0].get<float>() - x, coin["screen"][1].get<float>() - y));
    }
    EXPECT_LT(nearest, 45) << "on a coin's rim: " << pressing.dump();
}

TEST_F(StateDumpTest, TheScreenOptionSizesTheVirtualScreenThatScriptsPress) {
    // Where the menu's settings button sits on a 768 x 1024 screen: in the middle of the right
    // edge of the default 720 x 1280 one, where nothing takes the tap.
    const std::string tap = "60 down 713 969\n61 up 713 969\n";
    // On this screen the tap lies 55 pixels from both the right and the top edge (768 - 713 and
    // 1024 - 969).
    const nlohmann::json sized = PlayAndDump(tap, 120, false, " --screen 768x1024");
    EXPECT_EQ(sized["popups"], nlohmann::json::array({"Settings"}));
    EXPECT_EQ(sized["screens"], nlohmann::json::array({"Menu"}));
    // The same tap on the default size is the counter-check: without it, a popup that opened for
    // some other reason would pass as well.
    const nlohmann::json plain = PlayAndDump(tap, 120, false);
    EXPECT_EQ(plain["popups"], nlohmann::json::array());
}

TEST_F(StateDumpTest, ADumpThatCannotBeWrittenFailsTheRun) {
    ProgramRun run = RunProgram("--headless --frames 5 --data-dir " + dir.string() + " --dump-state " +
                                (dir / "no-such-folder" / "dump.json").string());
    // Status 1 stands for a failed run, as opposed to 2 for bad data: the game itself ran, but its
    // result could not be stored.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Cannot write the state dump"), std::string::npos) << run.output;
}

} // namespace

namespace {

TEST_F(StateDumpTest, ACoinFlungAlongTheFloorAtTheBackWallStaysOnTheTable) {
    // A drag that ends in a hard flick toward the top of the screen: the coin races along the floor
    // into the back wall, where it once slipped under it and fell for ever.
    {
        // After the press at frame 195 the pointer rises from 550 to 1270 in nine frames, about 80
        // pixels a frame, and is released while still moving, which gives the coin its speed.
        std::ofstream(dir / "flick.txt")
            << "30 down 360 700\n31 up 360 700\n195 down 240 550\n196 move 255 640\n"
               "199 move 300 910\n204 up 360 1270\n";
    }
    // The 400 frames leave more than three seconds after the release at frame 204, so a coin that
    // had left the table would by then have fallen far below it.
    ProgramRun run =
        RunProgram("--headless --seed 9 --frames 400 --data-dir " + dir.string() + " --input " +
                   (dir / "flick.txt").string() + " --dump-state " + (dir / "dump.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json dump = nlohmann::json::parse(ReadFileText(dir / "dump.json"));
    // This has to stop the test: with coins missing, the loop below would check fewer of them and
    // could pass on an empty list.
    ASSERT_EQ(dump["coins"].size(), 2u) << dump.dump();
    for (const auto& coin : dump["coins"]) {
        EXPECT_EQ(coin["value"], 5);
        const float x = coin["world"][0], y = coin["world"][1], z = coin["world"][2];
        // The limits on x and z keep the coin within the table's sides, and the check of y catches
        // one that lies inside them but has sunk through the floor.
        EXPECT_LE(std::abs(x), 4.5f) << dump.dump();
        EXPECT_LE(std::abs(z), 6.5f) << dump.dump();
        EXPECT_NEAR(y, 0, 0.3f) << "on the table: " << dump.dump();
    }
}

} // namespace
