/*
 * Checks file storage and the preferences store built on it against a real file system, in folders
 * made for each test. The first tests call Storage with full paths and look at return values,
 * error text and the names left in the folder. The later ones run on the DataDirTest fixture and
 * drive one cycle: set values in memory, save them to prefs.json in the data folder, then reload
 * and compare. Several plant a damaged or unusual prefs.json before the load, so the order of
 * planting, loading and saving decides what each one proves.
 */
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "FlowTestSupport.h"
#include "host/platform/Preferences.h"
#include "host/platform/Storage.h"

namespace {

using flowtest::DataDirTest;
using flowtest::FileNames;
using flowtest::ReadText;
using flowtest::TempDir;
using flowtest::WriteText;
using host::Preferences;
using host::Storage;

TEST(Storage, SetDataDirCreatesTheFolder) {
    host::Runtime runtime;
    TempDir root;
    const std::string folder = root / "a/b/c/";
    ASSERT_TRUE(Storage::SetDataDir(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The path is given with a trailing slash and reported without it, so names can be joined onto
    // DataDir() in one way only.
    EXPECT_EQ(Storage::DataDir(), root / "a/b/c");
}

TEST(Storage, SetDataDirReportsAFolderItCannotCreate) {
    host::Runtime runtime;
    TempDir root;
    // A regular file stands where a parent folder is needed, so no folder can be created below it,
    // whatever the permissions.
    WriteText(root / "file", "x");
    std::string error;
    EXPECT_FALSE(Storage::SetDataDir(root / "file/data", &error));
    EXPECT_NE(error.find(root / "file/data"), std::string::npos) << error;
}

TEST(Storage, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "save";
    ASSERT_TRUE(Storage::WriteFileAtomic(path, "a long first content"));
    ASSERT_TRUE(Storage::WriteFileAtomic(path, "short"));
    EXPECT_EQ(ReadText(path), "short");
    // The listing must equal exactly one name, so a temporary file left by either write would fail
    // here as an extra entry.
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"save"});

    std::string text;
    ASSERT_TRUE(Storage::ReadFile(path, text));
    EXPECT_EQ(text, "short");
}

TEST(Storage, FailuresComeBackAsFalseWithTheReasonAndLeaveNoTemporaryFile) {
    TempDir dir;
    // The text starts filled so that the failed read at the end can be seen to leave the caller's
    // string alone.
    std::string error, text = "unchanged";

    EXPECT_FALSE(Storage::WriteFileAtomic(dir / "missing/save", "x", &error));
    EXPECT_NE(error.find(dir / "missing/save"), std::string::npos) << error;

    // A folder at the target lets the new content be written beside it but makes the final replace
    // fail. This reaches the later failure path, where a temporary file already exists and has to
    // be removed.
    std::filesystem::create_directory(dir / "folder");
    error.clear();
    EXPECT_FALSE(Storage::WriteFileAtomic(dir / "folder", "x", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"folder"});

    error.clear();
    EXPECT_FALSE(Storage::ReadFile(dir / "absent", text, &error));
    EXPECT_NE(error.find(dir / "absent"), std::string::npos) << error;
    EXPECT_EQ(text, "unchanged");
}

TEST(Storage, OnlyRegularFilesAreReadAndOpeningNeverBlocks) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); // no writer: a blocking open would wait for ever
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        std::string text = "unchanged", error;
        EXPECT_FALSE(Storage::ReadFile(dir / name, text, &error));
        EXPECT_EQ(error, "cannot read " + (dir / name) + ": not a regular file");
        EXPECT_EQ(text, "unchanged");
    }
}

TEST(Storage, ANewFileNeverReplacesWhatIsThere) {
    TempDir dir;
    std::string error;
    // Starts as true, the opposite of what the first call must report, so the check proves that a
    // successful call sets the flag.
    bool existed = true;
    ASSERT_TRUE(Storage::WriteNewFile(dir / "kept", "first", &error, &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(Storage::WriteNewFile(dir / "kept", "second", &error, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(ReadText(dir / "kept"), "first");
    // The flag is still true from the refused second write. A missing parent folder must reset it,
    // so that callers can tell "already there" from other failures.
    EXPECT_FALSE(Storage::WriteNewFile(dir / "missing/kept", "x", &error, &existed));
    EXPECT_FALSE(existed) << "a failure of another kind";
}

TEST(Storage, DeletingAFileThatIsNotThereSucceeds) {
    TempDir dir;
    WriteText(dir / "f", "x");
    EXPECT_TRUE(Storage::DeleteFile(dir / "f"));
    EXPECT_FALSE(Storage::FileExists(dir / "f"));
    EXPECT_TRUE(Storage::DeleteFile(dir / "f"));
}

using PreferencesTest = DataDirTest;

TEST_F(PreferencesTest, ValuesSurviveSaveAndReload) {
    Preferences::SetInt("level", -12);
    // 0.1 has no exact binary form, so the exact comparison after the reload holds only if the
    // saved text has enough digits to give back the same float.
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetString("name", "Penny 5\xC2\xA2");
    ASSERT_TRUE(Preferences::Save());
    // Set after the save, so it exists in memory only and the reload must drop it.
    Preferences::SetInt("unsaved", 1);
    Preferences::Reload();

    EXPECT_EQ(Preferences::GetInt("level"), -12);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
    EXPECT_EQ(Preferences::GetString("name"), "Penny 5\xC2\xA2");
    EXPECT_FALSE(Preferences::HasKey("unsaved"));
    EXPECT_EQ(Preferences::GetInt("unsaved", 99), 99);
    EXPECT_TRUE(nlohmann::json::parse(ReadText(DataFile("prefs.json"))).is_object());
}

TEST_F(PreferencesTest, AValueOfAnotherKindReadsAsTheDefault) {
    Preferences::SetString("s", "7");
    Preferences::SetFloat("f", 2.5f);
    Preferences::SetInt("i", 3);
    // Nothing is converted on these reads: the text "7" is not parsed and 2.5 is not cut to 2. The
    // one widening allowed is an integer read as a float, 3 to 3.0.
    EXPECT_EQ(Preferences::GetInt("s", -1), -1);
    EXPECT_EQ(Preferences::GetInt("f", -1), -1);
    EXPECT_EQ(Preferences::GetString("i", "none"), "none");
    EXPECT_EQ(Preferences::GetFloat("i"), 3.0f);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::DeleteKey("a");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));

    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("b"));
    // An emptied store is still written as {}, not as null, which keeps the file a JSON object
    // that the next load accepts.
    EXPECT_EQ(nlohmann::json::parse(ReadText(DataFile("prefs.json"))), nlohmann::json::object());
}

TEST_F(PreferencesTest, EachDataFolderHasItsOwnStore) {
    Preferences::SetInt("here", 1);
    ASSERT_TRUE(Preferences::Save());
    TempDir other;
    ASSERT_TRUE(Storage::SetDataDir(other.path()));
    // No Reload() is called after either switch: changing the data folder is enough to change
    // which store answers.
    EXPECT_FALSE(Preferences::HasKey("here"));
    ASSERT_TRUE(Storage::SetDataDir(data_.path()));
    EXPECT_EQ(Preferences::GetInt("here"), 1);
}

TEST_F(PreferencesTest, AFileThatCanNeitherBeReadNorMovedAsideIsNeverWrittenOver) {
    std::filesystem::create_directory(DataFile("prefs.json"));
    WriteText(DataFile("prefs.json/inside"), "kept");
    // Every name a kept file could take is taken.
    WriteText(DataFile("prefs.json.bad"), "");
    // The first kept name has no number and the numbered ones start at 2, so .bad plus .bad.2 to
    // .bad.1000 makes the 1000 names the log message counts.
    for (int n = 2; n <= 1000; ++n)
        WriteText(DataFile("prefs.json.bad." + std::to_string(n)), "");
    Preferences::Reload();
    EXPECT_TRUE(flowtest::LogHas("prefs.json: not a regular file; starting with the default settings, which "
                                 "cannot be saved (1000 files are kept beside"));
    Preferences::SetInt("SfxOn", 0);
    // The setting still works in memory, but the save must be refused, since writing would destroy
    // content that was neither read nor kept elsewhere.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(Preferences::LastSaveFailed());
    EXPECT_EQ(ReadText(DataFile("prefs.json/inside")), "kept");
}

TEST_F(PreferencesTest, TheLastSaveDecidesWhetherSavingFailed) {
    Preferences::SetInt("SfxOn", 0);
    EXPECT_FALSE(Preferences::LastSaveFailed()) << "nothing saved yet";
    // A folder that appears in the file's place makes the rename fail.
    std::filesystem::create_directory(DataFile("prefs.json"));
    WriteText(DataFile("prefs.json/inside"), "x");
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(Preferences::LastSaveFailed());
    std::filesystem::remove_all(DataFile("prefs.json"));
    EXPECT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::LastSaveFailed());
}

TEST_F(PreferencesTest, ASaveCutShortLeavesNoTemporaryFileAfterTheNextReadAndAWholeNewerOneIsKept) {
    WriteText(DataFile("prefs.json"), R"({"SfxOn": 1})");
    // Dated a minute back so that both temporary files are clearly newer, even where file times
    // are coarse.
    std::filesystem::last_write_time(DataFile("prefs.json"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    WriteText(DataFile(".prefs.json.tmp-a1b2c3"), R"({"SfxOn": 0})");
    // Cut off before the value, so it does not parse and must be passed over although it is also
    // newer than prefs.json.
    WriteText(DataFile(".prefs.json.tmp-d4e5f6"), R"({"SfxOn": )");
    Preferences::Reload();
    // Each outcome has its own number: 0 comes from the whole temporary file, 1 from the older
    // prefs.json, and -1 would mean that nothing was loaded.
    EXPECT_EQ(Preferences::GetInt("SfxOn", -1), 0);
    EXPECT_EQ(FileNames(data_.path()), std::vector<std::string>{"prefs.json"});
}

// Load() is what the app asks at start: the fault in one line naming the file, or true. A file
// not taken is moved aside under the next free name and a new store starts; nothing is lost.
TEST_F(PreferencesTest, AFileThatIsNoJsonObjectIsKeptAsideAndTheDefaultsAreUsed) {
    const std::string prefs = DataFile("prefs.json");
    // Columns count from 1. The cut text has 12 characters, so its error is at column 13, just
    // past the end. In the nested row the object is level 1 and 10 characters precede the
    // brackets, so the 64th bracket opens level 65, at column 10 + 64 = 74.
    const struct {
        const char* label;
        std::string text;
        std::string fault; // "" when the file loads
    } rows[] = {
        {"object", "{\"SfxOn\": 1}", ""},
        {"beyond a double", "{\"SfxOn\": 1e999}",
         prefs + ": not valid JSON: number overflow parsing '1e999'"},
        {"cut short", "{\"SfxOn\": 1,", prefs + ": not valid JSON: parse error at line 1, column 13"},
        {"array", "[1, 2]", prefs + ": expected a JSON object of preferences"},
        {"empty", "", prefs + ": not valid JSON: "},
        {"nested 10000 deep", "{\"SfxOn\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
         prefs + ": not valid JSON: nested deeper than 64 arrays and objects at line 1, column 74"},
        {"over a MiB", "{\"SfxOn\": \"" + std::string(1 << 20, 'x') + "\"}",
         "cannot read " + prefs + ": larger than 1 MiB"},
    };
    // Counts the files moved aside so far, since they pile up across rows: the first faulty row is
    // kept as prefs.json.bad, the second as prefs.json.bad.2, and the sixth as prefs.json.bad.6.
    int kept = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        WriteText(prefs, row.text);
        std::string fault;
        const bool loaded = Preferences::Load(&fault);
        EXPECT_EQ(loaded, row.fault.empty());
        if (row.fault.empty()) {
            EXPECT_EQ(Preferences::GetInt("SfxOn"), 1);
            continue;
        }
        // Compared as a prefix, because the parser's own wording may follow the part given in the
        // row.
        EXPECT_EQ(fault.rfind(row.fault, 0), 0u) << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
        // Earlier rows left SfxOn in memory, so this also shows that a failed load clears the old
        // values instead of keeping them.
        EXPECT_FALSE(Preferences::HasKey("SfxOn"));
        const std::string keptAs =
            "prefs.json.bad" + (++kept == 1 ? std::string() : "." + std::to_string(kept));
        EXPECT_TRUE(flowtest::LogHas("; kept as " + keptAs + ", starting with the default settings"));
        EXPECT_EQ(ReadText(DataFile(keptAs)), row.text) << "kept as it was";
        EXPECT_FALSE(std::filesystem::exists(prefs));
        // The first setting saved starts a small new file.
        Preferences::SetInt("SfxOn", 0);
        ASSERT_TRUE(Preferences::Save());
        // Under 100 bytes means none of the rejected text, over a MiB in the last row, was carried
        // into the new file.
        EXPECT_LT(std::filesystem::file_size(prefs), 100u);
        EXPECT_FALSE(Preferences::LastSaveFailed());
    }
    std::filesystem::remove(prefs);
    std::string fault;
    EXPECT_TRUE(Preferences::Load(&fault)) << "no file is no fault: " << fault;
}

TEST_F(PreferencesTest, WhatIsNoRegularFileIsMovedAsideUnreadAndNoLinkIsFollowed) {
    const std::string prefs = DataFile("prefs.json");
    TempDir elsewhere;
    WriteText(elsewhere / "target", "{\"SfxOn\": 1}");
    std::filesystem::create_symlink(elsewhere / "target", prefs);
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("SfxOn")) << "the link was not followed";
    EXPECT_TRUE(flowtest::LogHas("cannot open " + prefs +
                                 ": a symbolic link, which is not followed; kept as "
                                 "prefs.json.bad, starting with the default settings"));
    Preferences::SetInt("SfxOn", 0);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(ReadText(elsewhere / "target"), "{\"SfxOn\": 1}") << "nothing written through the link";
    // The link itself was renamed, not its target, which is why the save above could create a
    // regular file at the old path.
    EXPECT_TRUE(std::filesystem::is_symlink(DataFile("prefs.json.bad")));

    // A FIFO with no writer: read, it would hold up the start for good.
    std::filesystem::remove(prefs);
    ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0);
    Preferences::Reload();
    // The link already holds prefs.json.bad, so the FIFO takes the next free name.
    EXPECT_TRUE(flowtest::LogHas("cannot open " + prefs + ": not a regular file; kept as prefs.json.bad.2"));
    EXPECT_TRUE(std::filesystem::is_fifo(DataFile("prefs.json.bad.2")));
}

} // namespace
