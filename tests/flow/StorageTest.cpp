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
    EXPECT_EQ(Storage::DataDir(), root / "a/b/c");
}

TEST(Storage, SetDataDirReportsAFolderItCannotCreate) {
    host::Runtime runtime;
    TempDir root;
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
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"save"});

    std::string text;
    ASSERT_TRUE(Storage::ReadFile(path, text));
    EXPECT_EQ(text, "short");
}

TEST(Storage, FailuresComeBackAsFalseWithTheReasonAndLeaveNoTemporaryFile) {
    TempDir dir;
    std::string error, text = "unchanged";

    EXPECT_FALSE(Storage::WriteFileAtomic(dir / "missing/save", "x", &error));
    EXPECT_NE(error.find(dir / "missing/save"), std::string::npos) << error;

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

TEST(Storage, AFileLargerThanTheLimitIsRefusedBeforeAnythingIsRead) {
    TempDir dir;
    const struct {
        const char* label;
        std::size_t size, limit;
        bool read;
    } cases[] = {{"at the limit", 10, 10, true},
                 {"one byte over", 11, 10, false},
                 {"200 MB", 200u << 20, 1024, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteText(dir / "file", "");
        std::filesystem::resize_file(dir / "file", c.size);
        std::string text = "unchanged", error;
        bool tooLarge = !c.read;
        EXPECT_EQ(Storage::ReadFile(dir / "file", text, &error, c.limit, &tooLarge), c.read);
        EXPECT_EQ(tooLarge, !c.read);
        EXPECT_EQ(text, c.read ? std::string(c.size, '\0') : "unchanged");
        if (!c.read) {
            EXPECT_EQ(error, (dir / "file") + " is larger than " + std::to_string(c.limit) + " bytes");
        }
    }
}

TEST(Storage, AMoveNeverReplacesWhatIsThere) {
    TempDir dir;
    WriteText(dir / "a", "first");
    WriteText(dir / "b", "second");
    std::string error;
    bool existed = false;
    EXPECT_FALSE(Storage::MoveToNewName(dir / "a", dir / "b", &error, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(ReadText(dir / "a"), "first");
    EXPECT_EQ(ReadText(dir / "b"), "second");
    EXPECT_TRUE(Storage::MoveToNewName(dir / "a", dir / "c", &error, &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_EQ(ReadText(dir / "c"), "first");
}

TEST(Storage, ANewFileNeverReplacesWhatIsThere) {
    TempDir dir;
    std::string error;
    bool existed = true;
    ASSERT_TRUE(Storage::WriteNewFile(dir / "kept", "first", &error, &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(Storage::WriteNewFile(dir / "kept", "second", &error, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(ReadText(dir / "kept"), "first");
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
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetString("name", "Penny 5\xC2\xA2");
    ASSERT_TRUE(Preferences::Save());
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
    EXPECT_EQ(nlohmann::json::parse(ReadText(DataFile("prefs.json"))), nlohmann::json::object());
}

TEST_F(PreferencesTest, EachDataFolderHasItsOwnStore) {
    Preferences::SetInt("here", 1);
    ASSERT_TRUE(Preferences::Save());
    TempDir other;
    ASSERT_TRUE(Storage::SetDataDir(other.path()));
    EXPECT_FALSE(Preferences::HasKey("here"));
    ASSERT_TRUE(Storage::SetDataDir(data_.path()));
    EXPECT_EQ(Preferences::GetInt("here"), 1);
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    std::filesystem::create_directory(DataFile("prefs.json"));
    WriteText(DataFile("prefs.json/inside"), "kept");
    Preferences::Reload();
    EXPECT_TRUE(flowtest::LogHas("settings changed now are not saved"));
    Preferences::SetInt("SfxOn", 0);
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(Preferences::LastSaveFailed());
    EXPECT_EQ(ReadText(DataFile("prefs.json/inside")), "kept");
    EXPECT_EQ(FileNames(data_.path()), std::vector<std::string>{"prefs.json"});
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
    std::filesystem::last_write_time(DataFile("prefs.json"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    WriteText(DataFile(".prefs.json.tmp-a1b2c3"), R"({"SfxOn": 0})");
    WriteText(DataFile(".prefs.json.tmp-d4e5f6"), R"({"SfxOn": )");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("SfxOn", -1), 0);
    EXPECT_EQ(FileNames(data_.path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferencesTest, ABrokenFileIsLoggedAndReadsAsEmpty) {
    WriteText(DataFile("prefs.json"), "{\"a\": 1,");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(flowtest::LogHas("prefs.json: not valid JSON: "));
}

// Load() is what the app asks at start: the fault in one line naming the file, or true.
TEST_F(PreferencesTest, LoadNamesAFileThatIsNoJsonObject) {
    const struct {
        const char* text;
        const char* fault; // "" when the file loads
    } rows[] = {
        {"{\"SfxOn\": 1}", ""},
        {"{\"SfxOn\": 1e999}", "prefs.json: not valid JSON: number overflow parsing '1e999'"},
        {"{\"SfxOn\": 1,", "prefs.json: not valid JSON: parse error at line 1, column 13"},
        {"[1, 2]", "prefs.json: expected a JSON object of preferences"},
        {"", "prefs.json: not valid JSON: "},
    };
    for (const auto& row : rows) {
        WriteText(DataFile("prefs.json"), row.text);
        std::string fault;
        const bool loaded = Preferences::Load(&fault);
        EXPECT_EQ(loaded, *row.fault == 0) << row.text;
        if (*row.fault) {
            EXPECT_EQ(fault.rfind(DataFile("prefs.json") + ": ", 0), 0u) << fault;
            EXPECT_NE(fault.find(row.fault), std::string::npos) << fault;
            EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
            EXPECT_FALSE(Preferences::HasKey("SfxOn")) << row.text;
        } else {
            EXPECT_EQ(Preferences::GetInt("SfxOn"), 1);
        }
    }
    std::filesystem::remove(DataFile("prefs.json"));
    std::string fault;
    EXPECT_TRUE(Preferences::Load(&fault)) << "no file is no fault: " << fault;
}

} // namespace
