// What a runtime keeps of the host's state is its own: a new runtime starts clean, and the one
// it replaced gets its own back when it ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <unistd.h>

#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Preferences.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

// Runtimes nest like a stack here: Log and LogHistory work on the runtime in force, and the end of
// each block hands them back to the runtime outside it. With none in force, no line is kept and
// the history reads as empty.
TEST(RuntimeServices, EachRuntimeKeepsTheLinesLoggedWhileItRuns) {
    SetLogEcho(false);
    Log("before any runtime");
    EXPECT_EQ(LogHistory(), Lines{}) << "printed only";
    {
        Runtime first;
        EXPECT_EQ(LogHistory(), Lines{}) << "a new runtime starts with an empty log";
        Log("first");
        {
            Runtime second;
            Log("second");
            EXPECT_EQ(LogHistory(), Lines{"second"});
        }
        EXPECT_EQ(LogHistory(), Lines{"first"}) << "the outer runtime's log comes back";
        // The clear reaches the current runtime's log, which is `first`'s again, so the next line
        // is the only one first.log() still holds.
        ClearLogHistory();
        Log("after the clear");
        EXPECT_EQ(first.log().Lines(), Lines{"after the clear"});
    }
    Runtime next;
    EXPECT_EQ(LogHistory(), Lines{});
}

// A headless platform whose own data folder is given, and that counts what was written there.
class PlatformWithFolder : public HeadlessPlatform {
public:
    // The counter is borrowed, not owned, so it must outlive the platform; the test declares it
    // outside the block that holds the runtimes.
    PlatformWithFolder(std::string folder, int* changes)
        : folder_(std::move(folder))
        , changes_(changes) {}
    // The added slash lets the test show that Storage::DataDir() strips a trailing separator.
    std::string DataFolder() const override { return folder_ + "/"; }
    void DataFolderChanged() override { ++*changes_; }

private:
    std::string folder_;
    int* changes_;
};

TEST(RuntimeServices, EachRuntimeHasItsOwnDataFolderThePlatformsUnlessOneIsChosen) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders;
    // remove_all clears what an earlier run with the same id left.
    const fs::path root = fs::temp_directory_path() / ("breakbank-runtime-" + std::to_string(::getpid()));
    fs::remove_all(root);
    int platformChanges = 0;
    {
        Runtime outer(std::make_unique<PlatformWithFolder>((root / "platform").string(), &platformChanges));
        EXPECT_EQ(Storage::DataDir(), (root / "platform").string()) << "without its separator";
        EXPECT_TRUE(fs::is_directory(root / "platform")) << "made on first use";
        ASSERT_TRUE(Storage::WriteFileAtomic(Storage::DataDir() + "/file", "x"));
        EXPECT_EQ(platformChanges, 1) << "the platform hears of each write";
        {
            // This runtime must choose its folder before anything asks for DataDir(): a platform
            // folder is made on first use, so asking first would create "other" and fail the check
            // after the block.
            Runtime inner(std::make_unique<PlatformWithFolder>((root / "other").string(), &platformChanges));
            ASSERT_TRUE(Storage::SetDataDir((root / "chosen").string()));
            EXPECT_EQ(Storage::DataDir(), (root / "chosen").string());
        }
        EXPECT_EQ(Storage::DataDir(), (root / "platform").string()) << "the choice was the inner runtime's";
    }
    EXPECT_FALSE(fs::exists(root / "other")) << "a chosen folder leaves the platform's alone";
    EXPECT_THROW(Storage::DataDir(), std::logic_error) << "no runtime, no data folder";
    fs::remove_all(root);
}

TEST(RuntimeServices, EachRuntimeReadsThePreferencesAfreshAndKeepsItsUnsavedChanges) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("breakbank-prefs-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        Runtime first;
        ASSERT_TRUE(Storage::SetDataDir(folder.string()));
        Preferences::SetInt("SfxOn", 0);
        ASSERT_TRUE(Preferences::Save());
        // Set after the save, so this value lives only in the first runtime's memory and a second
        // reader of the same folder must not find it.
        Preferences::SetInt("VibrationOn", 0);
        {
            Runtime second;
            ASSERT_TRUE(Storage::SetDataDir(folder.string()));
            // The default is the opposite of the stored value, so a 0 can only come from the file.
            EXPECT_EQ(Preferences::GetInt("SfxOn", 1), 0) << "saved, so on the disk";
            EXPECT_FALSE(Preferences::HasKey("VibrationOn")) << "the first runtime's unsaved change";
            Preferences::SetInt("SfxOn", 1);
        }
        EXPECT_EQ(Preferences::GetInt("SfxOn", 1), 0) << "the second runtime's change, never saved";
        EXPECT_EQ(Preferences::GetInt("VibrationOn", 1), 0);
    }
    EXPECT_THROW(Preferences::HasKey("SfxOn"), std::logic_error) << "no runtime, no store";
    fs::remove_all(folder);
}

TEST(RuntimeServices, ARuntimeEndedBeforeTheOneMadeAfterItLeavesThatOneCurrent) {
    auto replaced = std::make_unique<Runtime>();
    auto replacement = std::make_unique<Runtime>();
    // The older runtime ends first, out of stacking order. It must not take the current place away
    // from the newer one, and the newer one must not hand that place back to it later.
    replaced.reset();
    ASSERT_TRUE(Runtime::HasCurrent());
    EXPECT_EQ(&Runtime::Current(), replacement.get());
    replacement.reset();
    EXPECT_FALSE(Runtime::HasCurrent());
}

TEST(RuntimeServices, TheLogKeepsItsMostRecentLines) {
    LogBook book;
    // Two lines too many: "0" and "1" drop off the front, leaving "2" first and kKeptLines + 1
    // last.
    for (std::size_t i = 0; i < LogBook::kKeptLines + 2; ++i)
        book.Add(std::to_string(i));
    const Lines lines = book.Lines();
    ASSERT_EQ(lines.size(), LogBook::kKeptLines);
    EXPECT_EQ(lines.front(), "2");
    EXPECT_EQ(lines.back(), std::to_string(LogBook::kKeptLines + 1));
}

} // namespace
} // namespace host
