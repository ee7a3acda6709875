/*
 * Checks how the player's progress travels between memory and the save file, which holds JSON as
 * one line of Base64. Most tests put some content or file-system object at the save path, call the
 * read or the save, and then compare the returned record, the bytes on the disk, the names left in
 * the folder and the log. A read can write too: it creates a default record, moves an undecodable
 * file aside or completes a save that was cut short. Whether saving is allowed is remembered
 * between calls, so the order of reads and saves matters. The last tests cover the date arithmetic
 * without a folder.
 */
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FlowTestSupport.h"
#include "flow/Encryptor.h"
#include "flow/PlayerProgress.h"
#include "flow/PlayerProgressHelper.h"

namespace {

using flowtest::DataDirTest;
using flowtest::FileNames;
using flowtest::ReadText;
using flowtest::WriteText;

const char* kDefaultJson = "{\"Level\":0,\"globalLevelDoneCount\":0,\"tutorialDone\":false,\"coins\":0,"
                           "\"prizeProgress\":0.0,\"musicOn\":true,\"sfxOn\":true,\"hapticOn\":true,"
                           "\"appQuitTime\":0.0,\"finishedTutorials\":0}";

class SaveFile : public DataDirTest {
protected:
    std::string SavePath() const { return DataFile("zqpp"); }
    // Gives an empty string both for a missing file and for invalid Base64, so a comparison with
    // expected JSON fails in either case.
    std::string DecodedSave() const { return Encryptor::DecryptBase64(ReadText(SavePath())); }
};

TEST_F(SaveFile, LivesInTheDataFolder) {
    EXPECT_EQ(PlayerProgressHelper::SaveFilePath(), data_.path() + "/zqpp");
}

TEST_F(SaveFile, FirstRunWritesTheDefaultRecordAsOneLineOfBase64) {
    PlayerProgress progress = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(progress, PlayerProgress{});

    const std::string text = ReadText(SavePath());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(text, Encryptor::EncryptBase64(kDefaultJson));

    // The ordered variant keeps the keys as they stand in the file. The plain json type sorts
    // them, and the check of their order would then mean nothing.
    auto json = nlohmann::ordered_json::parse(DecodedSave());
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items())
        keys.push_back(key);
    const std::vector<std::string> expected = {
        "Level",    "globalLevelDoneCount", "tutorialDone",     "coins", "prizeProgress", "musicOn", "sfxOn",
        "hapticOn", "appQuitTime",          "finishedTutorials"};
    EXPECT_EQ(keys, expected);
    // The date is derived from appQuitTime in memory and has no key of its own.
    EXPECT_FALSE(json.contains("appQuitDateTime"));
}

TEST_F(SaveFile, SavedRecordReadsBackTheSame) {
    // Every field gets a value other than its default, so one that is lost on the way out or back
    // makes the comparison fail.
    PlayerProgress saved;
    saved.Level = 5;
    saved.globalLevelDoneCount = 9;
    saved.tutorialDone = true;
    saved.coins = 1234;
    saved.prizeProgress = 0.1f;
    saved.musicOn = false;
    saved.sfxOn = false;
    saved.hapticOn = false;
    // Seventeen significant digits, so a double written with less than its full precision would
    // not read back equal.
    saved.appQuitTime = 1065139277.3333333;
    saved.appQuitDateTime = DateTime{Minutes{42}}; // in memory only
    saved.finishedTutorials = 2;
    PlayerProgressHelper::SavePlayerProgress(saved);

    PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(read.Level, 5);
    EXPECT_EQ(read.GUILevel(), 6);
    EXPECT_EQ(read.NextGUILevel(), 7);
    // Reading fills in appQuitTime but leaves the date at its default. Deriving the date is a
    // separate step, done by FillData.
    EXPECT_EQ(read.appQuitDateTime, DateTime{});
    // Evens out the one field that is not saved, so the comparison below covers all the others.
    read.appQuitDateTime = saved.appQuitDateTime;
    EXPECT_EQ(read, saved);
    // Floats are written in their shortest form.
    EXPECT_NE(DecodedSave().find("\"prizeProgress\":0.1,"), std::string::npos) << DecodedSave();
}

TEST_F(SaveFile, SavingNothingWritesNothing) {
    PlayerProgressHelper::SavePlayerProgress(nullptr);
    EXPECT_FALSE(host::Storage::FileExists(SavePath()));
}

TEST_F(SaveFile, UnreadableFileIsKeptAsBadAndReplacedByTheDefaultRecord) {
    struct Case {
        const char* label;
        std::string text;
    };
    // The cases fail at successive stages: Base64, then JSON, then the type of a value. One value
    // of the wrong type rejects the whole record, so the sound Level 2 beside "musicOn":1 is lost
    // too. 1e999 fits no double and counts as unreadable, unlike 1e300, which is only out of
    // range.
    const Case cases[] = {
        {"not Base64", "this is not base64!"},
        {"empty", ""},
        {"Base64 of text that is not JSON", Encryptor::EncryptBase64("Level=5")},
        {"a JSON array", Encryptor::EncryptBase64("[5]")},
        {"a number as text", Encryptor::EncryptBase64(R"({"Level":"5"})")},
        {"a fraction for an integer", Encryptor::EncryptBase64(R"({"Level":5.5})")},
        {"a number for a switch", Encryptor::EncryptBase64(R"({"Level":2,"musicOn":1})")},
        {"text for a float", Encryptor::EncryptBase64(R"({"prizeProgress":"half"})")},
        {"a number beyond a double", Encryptor::EncryptBase64(R"({"Level":2,"prizeProgress":1e999})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteText(SavePath(), c.text);
        // Clears the file kept in the round before. With that name taken, this round's file would
        // go to another name, and the check below would read the old content.
        std::remove(DataFile("zqpp.bad").c_str());

        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
        // The read itself writes the new record; no save has been called.
        EXPECT_EQ(DecodedSave(), kDefaultJson);
        EXPECT_EQ(ReadText(DataFile("zqpp.bad")), c.text);
    }
}

TEST_F(SaveFile, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
    // The keys are not in the order in which a save writes them, so reading goes by name. The
    // date's name counts as an unknown key here.
    const std::string text =
        Encryptor::EncryptBase64(R"({"coins":250,"Level":3,"hapticOn":false,"appQuitDateTime":"2024-05-01",)"
                                 R"("bonus":{"x":1}})");
    WriteText(SavePath(), text);

    PlayerProgress expected;
    expected.Level = 3;
    expected.coins = 250;
    expected.hapticOn = false;
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), expected);
    // A readable file is left as it is.
    EXPECT_EQ(ReadText(SavePath()), text);
    EXPECT_FALSE(host::Storage::FileExists(DataFile("zqpp.bad")));
}

TEST_F(SaveFile, ValuesOutsideTheirRangeAreBroughtIntoItWithOneLineEachAndTheRestIsKept) {
    struct Case {
        const char* json;
        std::vector<std::string> lines; // after "<save file>: "
        PlayerProgress expected;
    };
    // Builds an expected record from the values that most of the JSON texts share, then applies
    // the one difference. Since those values differ from the defaults, they show that a corrected
    // field does not cost the player the rest.
    auto with = [](auto change) {
        PlayerProgress p;
        p.Level = 4;
        p.coins = 250;
        p.musicOn = false;
        change(p);
        return p;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, so the range is checked
    // before the value is narrowed. The highest Level, 2147483645, is two below the int32 maximum,
    // which leaves room for GUILevel to add 1 and NextGUILevel to add 2. Log lines follow the
    // record's field order, not that of the JSON: appQuitTime is reported before finishedTutorials
    // although it comes after it in the text.
    const Case cases[] = {
        {R"({"Level":-5,"coins":250,"musicOn":false})", {"Level -5 read as 0"}, with([](auto& p) {
             p.Level = 0;
         })},
        {R"({"Level":4,"coins":-1000,"musicOn":false})", {"coins -1000 read as 0"}, with([](auto& p) {
             p.coins = 0;
         })},
        {R"({"Level":4,"coins":250,"musicOn":false,"prizeProgress":3e38})",
         {"prizeProgress 3e+38 read as 1.0"},
         with([](auto& p) { p.prizeProgress = 1; })},
        {R"({"Level":4,"coins":250,"musicOn":false,"prizeProgress":1e300})",
         {"prizeProgress 1e+300 read as 1.0"},
         with([](auto& p) { p.prizeProgress = 1; })},
        {R"({"Level":4,"coins":250,"musicOn":false,"prizeProgress":-0.5})",
         {"prizeProgress -0.5 read as 0.0"},
         with([](auto& p) { p.prizeProgress = 0; })},
        {R"({"Level":4,"coins":4294967296,"musicOn":false})",
         {"coins 4294967296 read as 2147483647"},
         with([](auto& p) { p.coins = kMax; })},
        {R"({"Level":2147483647,"coins":250,"musicOn":false})",
         {"Level 2147483647 read as 2147483645"},
         with([](auto& p) { p.Level = PlayerProgress::kMaxLevel; })},
        {R"({"Level":-1e30,"coins":1e20,"musicOn":false})",
         {"Level -1e+30 read as 0", "coins 1e+20 read as 2147483647"},
         with([](auto& p) {
             // Both numbers are beyond even a 64-bit integer, so they have to be compared as
             // floating point. Converting such a double to an integer first is undefined in C++.
             p.Level = 0;
             p.coins = kMax;
         })},
        {R"({"Level":4,"coins":250,"musicOn":false,"globalLevelDoneCount":-3,"finishedTutorials":-1,"appQuitTime":-60})",
         {"globalLevelDoneCount -3 read as 0", "appQuitTime -60 read as 0.0",
          "finishedTutorials -1 read as 0"},
         with([](auto&) {})},
        // Whole numbers written as floats are numbers in range, not faults.
        {R"({"Level":4e0,"coins":2.5e2,"musicOn":false})", {}, with([](auto&) {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        host::ClearLogHistory();
        const std::string text = Encryptor::EncryptBase64(c.json);
        WriteText(SavePath(), text);

        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), c.expected);
        std::vector<std::string> expectedLines;
        for (const auto& line : c.lines)
            expectedLines.push_back("PlayerProgressHelper: " + SavePath() + ": " + line);
        // Compares the whole log, so a second line for the same value or a line for a value in
        // range fails too.
        EXPECT_EQ(host::LogHistory(), expectedLines);
        EXPECT_EQ(ReadText(SavePath()), text) << "the file waits for the next save";
        EXPECT_FALSE(host::Storage::FileExists(DataFile("zqpp.bad")));
    }
}

TEST_F(SaveFile, ResettingAnUndecodableSaveSaysSoInOneLineAndNoBadFileIsWrittenOver) {
    const std::string texts[] = {"first garbage", "", "third?"};
    // Each round takes the first free name. The earlier rounds' files are left in place on
    // purpose, and an empty save file is kept like any other.
    const std::string kept[] = {"zqpp.bad", "zqpp.bad.2", "zqpp.bad.3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        host::ClearLogHistory();
        // Replaces the default record that the previous round's read wrote.
        WriteText(SavePath(), texts[i]);
        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
        EXPECT_EQ(host::LogHistory(),
                  std::vector<std::string>{"PlayerProgressHelper: " + SavePath() +
                                           " cannot be decoded; kept as " + DataFile(kept[i]) +
                                           ", playing with a new progress"});
        // Once the old file has been kept under another name, saving stays allowed, unlike when no
        // name is free.
        EXPECT_TRUE(PlayerProgressHelper::CanSave());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadText(DataFile(kept[i])), texts[i]);
    EXPECT_EQ(DecodedSave(), kDefaultJson);
}

TEST_F(SaveFile, AnUndecodableSaveThatCannotBeKeptAsideIsNotReplacedEither) {
    // Every name for a kept file is taken.
    WriteText(DataFile("zqpp.bad"), "old");
    // Together with the plain name above this makes 1000 taken names, after which the helper gives
    // up looking for a free one.
    for (int n = 2; n <= 1000; ++n)
        WriteText(DataFile("zqpp.bad." + std::to_string(n)), "old");
    WriteText(SavePath(), "garbage");

    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
    EXPECT_FALSE(PlayerProgressHelper::CanSave());
    EXPECT_TRUE(flowtest::LogHas("cannot be kept aside")) << "no log line";
    PlayerProgress progress;
    progress.Level = 9;
    // The undecodable file is the only copy of what the player had, so the save is refused rather
    // than written over it.
    PlayerProgressHelper::SavePlayerProgress(progress);
    EXPECT_EQ(ReadText(SavePath()), "garbage");
    EXPECT_TRUE(PlayerProgressHelper::LastSaveFailed());
}

// A save that exists but cannot be read is never written over in that run, and the run says so once.
TEST_F(SaveFile, AnUnreadableSaveIsNeverWrittenOverAndSaidOnce) {
    struct Case {
        const char* label;
        // Has to return void, because an ASSERT inside it returns from the lambda. It does not end
        // the test body.
        std::function<void(const std::string&)> make;
        std::filesystem::file_type type;
    };
    // A plain blocking open of a FIFO for reading waits until someone opens it for writing, so the
    // kind of file has to be found out without such an open, or the test would hang.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         std::filesystem::file_type::directory},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         std::filesystem::file_type::fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the previous round's folder or FIFO, since the new object can only be made where
        // nothing exists.
        std::filesystem::remove_all(SavePath());
        c.make(SavePath());
        host::ClearLogHistory();

        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
        EXPECT_FALSE(PlayerProgressHelper::CanSave());
        ASSERT_EQ(host::LogHistory().size(), 1u);
        EXPECT_NE(host::LogHistory()[0].find("not a regular file"), std::string::npos)
            << host::LogHistory()[0];
        EXPECT_NE(host::LogHistory()[0].find("cannot be saved"), std::string::npos) << host::LogHistory()[0];

        PlayerProgress progress;
        progress.Level = 3;
        PlayerProgressHelper::SavePlayerProgress(progress);
        // The second save is there for the log: the refusal was already reported by the read, and
        // neither save may add a line.
        PlayerProgressHelper::SavePlayerProgress(progress);
        EXPECT_TRUE(PlayerProgressHelper::LastSaveFailed());
        EXPECT_EQ(host::LogHistory().size(), 1u) << "said once";
        EXPECT_EQ(FileNames(data_.path()), std::vector<std::string>{"zqpp"})
            << "nothing kept, nothing written";
        EXPECT_EQ(std::filesystem::status(SavePath()).type(), c.type);
    }
    // Another data folder is another save file.
    flowtest::TempDir other;
    // The refusal belongs to the folder in which the unreadable file was found. Changing the
    // folder lifts it, even before anything is read there.
    ASSERT_TRUE(host::Storage::SetDataDir(other.path()));
    EXPECT_TRUE(PlayerProgressHelper::CanSave());
}

TEST_F(SaveFile, TheLastSaveDecidesWhetherSavingFailed) {
    PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_FALSE(PlayerProgressHelper::LastSaveFailed());
    // A folder in the file's place makes the rename fail.
    std::filesystem::remove(SavePath());
    std::filesystem::create_directory(SavePath());
    PlayerProgress progress;
    PlayerProgressHelper::SavePlayerProgress(progress);
    EXPECT_TRUE(PlayerProgressHelper::LastSaveFailed());
    std::filesystem::remove(SavePath());
    // With the folder gone the rename succeeds, and that success clears the failure left by the
    // save before it.
    PlayerProgressHelper::SavePlayerProgress(progress);
    EXPECT_FALSE(PlayerProgressHelper::LastSaveFailed());
}

// A kill between a save's temporary file and its rename leaves ".zqpp.tmp-XXXXXX" behind.
TEST_F(SaveFile, TemporaryFilesOfASaveCutShortAreRemovedAndAWholeNewerRecordIsKept) {
    // Gives the exact text of a complete save, from which the cases below also cut their broken
    // ones.
    auto record = [](int level) {
        PlayerProgress p;
        p.Level = level;
        return Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(p));
    };
    struct Case {
        const char* label;
        std::optional<std::string> save;    // the save file, none when missing
        std::vector<std::string> leftovers; // oldest first, all newer than the save
        // When set, the save is dated now and the leftovers 120 s earlier. Otherwise the save is
        // 60 s old and the leftovers are 50, 49 and 48 s old.
        bool leftoversOlder;
        int32_t level;
    };
    const std::string whole5 = record(5), whole6 = record(6);
    // The texts are cut at multiples of four characters, so they are still valid Base64 and only
    // the JSON shows that they are incomplete. In the second case the newest leftover is such a
    // cut one, so the one before it wins with level 6. In the last case an older leftover is used
    // all the same, because the save itself yields no record.
    const Case cases[] = {
        {"a whole newer record", record(4), {whole5}, false, 5},
        {"the newest whole one of several", record(4), {whole5, whole6, whole5.substr(0, 20)}, false, 6},
        {"a record cut short", record(4), {whole5.substr(0, whole5.size() - 8)}, false, 4},
        {"an empty file", record(4), {""}, false, 4},
        {"a whole record older than the save", record(4), {whole5}, true, 4},
        {"no save file", std::nullopt, {whole6}, false, 6},
        {"an undecodable save", std::string("garbage"), {whole6}, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The listing leaves out the lock file, so that stays in place between rounds while
        // everything else goes.
        for (const auto& name : FileNames(data_.path()))
            std::filesystem::remove(DataFile(name));
        const auto now = std::filesystem::file_time_type::clock::now();
        if (c.save) {
            WriteText(SavePath(), *c.save);
            // Sets the times explicitly, since files written in quick succession can end up with
            // equal ones.
            std::filesystem::last_write_time(SavePath(),
                                             now - std::chrono::seconds(c.leftoversOlder ? 0 : 60));
        }
        int n = 0;
        for (const auto& content : c.leftovers) {
            // Counting from 100 keeps the suffix at six characters, as in "abc100", the length a
            // save's temporary name has. The suffix "notours" has seven, so that file has to
            // survive.
            const std::string name = DataFile(".zqpp.tmp-abc" + std::to_string(100 + n));
            WriteText(name, content);
            std::filesystem::last_write_time(name,
                                             now - std::chrono::seconds(c.leftoversOlder ? 120 : 50 - n));
            ++n;
        }
        WriteText(DataFile(".zqpp.tmp-notours"), "x"); // not a name a save makes

        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().Level, c.level);
        EXPECT_EQ(nlohmann::json::parse(DecodedSave())["Level"], c.level) << "on the disk too";
        // The bad name is allowed for the case whose save cannot be decoded. Any leftover with a
        // proper temporary name has to be gone, whether or not it was used.
        for (const auto& name : FileNames(data_.path()))
            EXPECT_TRUE(name == "zqpp" || name == "zqpp.bad" || name == ".zqpp.tmp-notours") << name;
    }
}

TEST_F(SaveFile, FileSystemErrorsAreLoggedAndLeaveTheProgressAlone) {
    // A folder where the save file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(SavePath());

    PlayerProgress progress;
    progress.Level = 7;
    // Nothing has been read in this folder yet, so the failure has to come from the save itself
    // and not from an earlier read.
    PlayerProgressHelper::SavePlayerProgress(progress);
    EXPECT_TRUE(flowtest::LogHas("cannot save the progress")) << "no log line";
    EXPECT_EQ(progress.Level, 7);

    host::ClearLogHistory();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
    EXPECT_TRUE(flowtest::LogHas("PlayerProgressHelper: cannot open " + SavePath() + ": not a regular file"))
        << "no log line";
    // Only a regular file is moved aside. Anything else at the path stays where it is.
    EXPECT_TRUE(std::filesystem::is_directory(SavePath()));
    EXPECT_FALSE(host::Storage::FileExists(DataFile("zqpp.bad")));
}

// Uses the same conversion as a save, so the result can be compared byte for byte with the file.
// The fields not given keep their defaults.
std::string Record(int32_t level, int32_t coins = 0) {
    PlayerProgress p;
    p.Level = level;
    p.coins = coins;
    return Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(p));
}

// Another copy of the game holds the folder's lock (an open file of its own, as another process
// would) while it is in the middle of a save: its temporary file holds a whole newer record.
TEST_F(SaveFile, AnotherCopysFolderIsReadAsItStandsAndNeverWrittenUntilThatCopyHasEnded) {
    WriteText(SavePath(), Record(3, 40));
    const std::string underWay = DataFile(".zqpp.tmp-abc123");
    // This record is whole and newer than the save, so in a free folder the read would adopt it.
    // Only the lock tells the game to leave it alone.
    WriteText(underWay, Record(7, 90));
    // Opened and locked before the first read, so that the game finds the folder already taken.
    const int otherCopy = ::open(DataFile(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(otherCopy, 0);
    ASSERT_EQ(::flock(otherCopy, LOCK_EX | LOCK_NB), 0);
    host::ClearLogHistory();

    const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_EQ(read.Level, 3) << "the save as it stands, not the other copy's write under way";
    EXPECT_EQ(read.coins, 40);
    EXPECT_TRUE(std::filesystem::exists(underWay)) << "the other copy's temporary file is left to it";
    EXPECT_EQ(ReadText(SavePath()), Record(3, 40));
    EXPECT_FALSE(PlayerProgressHelper::CanSave());
    EXPECT_EQ(PlayerProgressHelper::SaveWarning(), "Game open elsewhere: progress not saved");
    EXPECT_EQ(host::LogHistory(),
              std::vector<std::string>{"PlayerProgressHelper: another copy of the game is using " +
                                       data_.path() + "; playing on from its progress without saving"});

    PlayerProgress mine = read;
    mine.Level = 4;
    // Level 4 is more than the 3 on the disk, so the refusal is due to the lock and not to the
    // rule about won levels.
    PlayerProgressHelper::SavePlayerProgress(mine);
    EXPECT_TRUE(PlayerProgressHelper::LastSaveFailed());
    EXPECT_EQ(ReadText(SavePath()), Record(3, 40)) << "nothing written while the other copy runs";

    // The other copy finishes its save and ends: this one saves from its next save on.
    std::filesystem::rename(underWay, SavePath());
    ::close(otherCopy);
    // The finished save of the other copy holds level 7, and a record with fewer won levels would
    // be refused. Level 8 gets past that rule. The 40 coins are still those of this run's first
    // read, not the other copy's 90.
    mine.Level = 8;
    // The save tries for the lock again by itself; no new read is needed.
    PlayerProgressHelper::SavePlayerProgress(mine);
    EXPECT_FALSE(PlayerProgressHelper::LastSaveFailed());
    EXPECT_TRUE(PlayerProgressHelper::CanSave());
    EXPECT_EQ(ReadText(SavePath()), Record(8, 40));
    EXPECT_TRUE(flowtest::LogHas("the other copy of the game has let go of " + data_.path() +
                                 "; this one saves from now on"));
}

// The file is read again before each save: what another copy saved since is never lost to a record
// with fewer won levels; deleting the file (a reset) lets any record be written.
TEST_F(SaveFile, ASaveNeverReplacesARecordWithMoreWonLevels) {
    struct Case {
        const char* label;
        std::optional<std::string> onDisk; // none: the file was deleted
        int32_t savedLevel;
        std::string after;
        bool refused;
    };
    // Equal levels have to let the save through even with fewer coins, here 10 over 70. Otherwise
    // coins spent between two wins could not be saved.
    const Case cases[] = {
        {"more wins on the disk", Record(5, 70), 3, Record(5, 70), true},
        {"as many wins: the newer record", Record(5, 70), 5, Record(5, 10), false},
        {"fewer wins on the disk", Record(2, 70), 3, Record(3, 10), false},
        {"a reset: no file", std::nullopt, 0, Record(0, 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Read first and change the file afterwards, so that the change happens unknown to the
        // running game, as a save by another copy would.
        PlayerProgressHelper::ReadPlayerProgress();
        std::filesystem::remove(SavePath());
        if (c.onDisk) WriteText(SavePath(), *c.onDisk);
        host::ClearLogHistory();
        PlayerProgress mine;
        mine.Level = c.savedLevel;
        mine.coins = 10;
        PlayerProgressHelper::SavePlayerProgress(mine);
        // Repeats the save to show that a refusal is logged once, while the outcome on the disk
        // stays the same.
        PlayerProgressHelper::SavePlayerProgress(mine);
        EXPECT_EQ(ReadText(SavePath()), c.after);
        EXPECT_EQ(PlayerProgressHelper::LastSaveFailed(), c.refused);
        const std::vector<std::string> said =
            c.refused
                ? std::vector<std::string>{"PlayerProgressHelper: " + SavePath() +
                                           " holds more won levels (5) than this run's progress (3); kept it"}
                : std::vector<std::string>{};
        EXPECT_EQ(host::LogHistory(), said) << "said once";
    }
}

// A save far larger than a record, or nested far deeper, is moved aside unread (the same file under
// the bad name, not a copy) and replaced by a new progress.
TEST_F(SaveFile, ASaveTooLargeOrTooDeepIsKeptAsideByItsNameAndReplaced) {
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
        std::string said;
    };
    const std::string path = SavePath();
    // The nested text has 40000 characters, which make 53336 in Base64. That is under the 64 KiB
    // limit, so it gets past the size check and has to be turned down while decoding, without the
    // depth of 20000 bringing the parser down.
    const Case cases[] = {
        {"200 MB",
         [](const std::string& p) {
             WriteText(p, "");
             std::filesystem::resize_file(p, 200u << 20); // sparse: no disk used
         },
         path + " is larger than 64 KiB, more than a save can be; kept as " + path +
             ".bad, playing with a new progress"},
        {"just over the limit",
         [](const std::string& p) {
             WriteText(p, std::string(PlayerProgressHelper::kMaxSaveBytes + 1, 'A'));
         },
         path + " is larger than 64 KiB, more than a save can be; kept as " + path +
             ".bad, playing with a new progress"},
        {"JSON nested 20000 deep",
         [](const std::string& p) {
             WriteText(p, Encryptor::EncryptBase64(std::string(20000, '[') + std::string(20000, ']')));
         },
         path + " cannot be decoded; kept as " + path + ".bad, playing with a new progress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& name : FileNames(data_.path()))
            std::filesystem::remove(DataFile(name));
        c.make(path);
        // Taken before the read, because the file has its new name afterwards. A rename keeps the
        // inode number, while a copy would be a new file with another one.
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        host::ClearLogHistory();

        EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress(), PlayerProgress{});
        EXPECT_EQ(host::LogHistory(), std::vector<std::string>{"PlayerProgressHelper: " + c.said});
        struct stat kept {};
        ASSERT_EQ(::stat((path + ".bad").c_str(), &kept), 0);
        EXPECT_EQ(kept.st_ino, before.st_ino) << "moved, not copied";
        EXPECT_EQ(kept.st_size, before.st_size);
        EXPECT_EQ(DecodedSave(), kDefaultJson);
        EXPECT_TRUE(PlayerProgressHelper::CanSave());
    }
}

TEST(PlayerProgress, FillDataCountsMinutesFromTheZeroDate) {
    PlayerProgress progress;
    // The fraction .25 is exact in binary, so the results can be compared for equality without a
    // tolerance.
    progress.appQuitTime = 1065139277.25;
    progress.FillData();
    EXPECT_EQ(progress.appQuitDateTime.time_since_epoch().count(), 1065139277.25);
    EXPECT_EQ(progress.appQuitDateTime - DateTime{}, Minutes{1065139277.25});
}

TEST(PlayerProgress, NowCountsDaysFromYearOne) {
    // 2020-01-01 is day 737424 after 0001-01-01 and 2100-01-01 is day 766644.
    const double days = ZeroDateClock::now().time_since_epoch().count() / (24 * 60);
    // A clock counting from 1970 would give only some tens of thousands of days and fail here. The
    // bounds are wide, so the test depends on the machine's date only to the extent that it lies
    // between 2020 and 2100.
    EXPECT_GT(days, 737424);
    EXPECT_LT(days, 766644);
}

} // namespace
