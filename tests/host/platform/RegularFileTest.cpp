// The opening rule of the game's own files: regular files only, no symbolic link, no blocking, a
// size bound on reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/RegularFile.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder holding one entry of every kind the opening rule has to tell
// apart.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("breakbank-regular-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // A process id can come round again, and making the links would fail on leftovers of the
        // same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the five bytes are on disk
        // before a test reads them.
        std::ofstream(dir / "plain") << "12345";
        std::ofstream(dir / "outside") << "secret";
        fs::create_symlink(dir / "outside", dir / "link");
        // The target is never made; creating a file through this link would bring it into being.
        fs::create_symlink(dir / "nowhere", dir / "dangling");
        ::mkfifo((dir / "fifo").c_str(), 0600);
        fs::create_directories(dir / "folder");
    }
    // Removes the links themselves and does not follow them.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(RegularFileTest, OnlyARegularFileOpensAndNothingBlocks) {
    struct Case {
        const char* name;
        int flags;
        const char* why; // "" when it opens
    } cases[] = {
        {"plain", O_RDONLY, ""},
        {"plain", O_RDWR | O_APPEND, ""},
        {"link", O_RDONLY, "a symbolic link, which is not followed"},
        {"link", O_WRONLY | O_CREAT | O_APPEND, "a symbolic link, which is not followed"},
        {"dangling", O_WRONLY | O_CREAT | O_APPEND, "a symbolic link, which is not followed"},
        // No writer: a blocking open would wait for one for ever.
        {"fifo", O_RDONLY, "not a regular file"},
        // No reader: opening to write fails at once.
        {"fifo", O_WRONLY | O_CREAT | O_APPEND, "not a regular file"},
        {"folder", O_RDONLY, "not a regular file"},
        {"missing", O_RDONLY, "No such file or directory"},
    };
    for (const auto& c : cases) {
        // Names repeat in the table, so the flags are needed to tell the cases apart.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags));
        std::string error;
        const std::string path = (dir / c.name).string();
        const int fd = host::OpenRegularFile(path, c.flags, &error);
        if (*c.why == 0) {
            ASSERT_GE(fd, 0) << error;
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "blocking again once opened";
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            // The whole message is compared, so the path and the reason both have to be right.
            EXPECT_EQ(error, "cannot open " + path + ": " + c.why);
        }
    }
    std::ifstream outside(dir / "outside");
    std::string content;
    outside >> content;
    EXPECT_EQ(content, "secret") << "nothing was written through the link";
}

TEST_F(RegularFileTest, AFileOverTheBoundIsRefusedAndOneAtItIsRead) {
    std::string text = "untouched", error;
    // The file is exactly 5 bytes, so the bound itself is still allowed.
    EXPECT_TRUE(host::ReadRegularFile((dir / "plain").string(), 5, text, &error)) << error;
    EXPECT_EQ(text, "12345");
    // Set back so that the check after the refused read can show the text was left alone.
    text = "untouched";
    EXPECT_FALSE(host::ReadRegularFile((dir / "plain").string(), 4, text, &error));
    EXPECT_EQ(error, "cannot read " + (dir / "plain").string() + ": larger than 4 bytes");
    EXPECT_EQ(text, "untouched");
    // The target's 6 bytes are well under 100, so the refusal comes from the link and not the
    // size.
    EXPECT_FALSE(host::ReadRegularFile((dir / "link").string(), 100, text, &error));
}

TEST(ByteCountText, UsesTheLargestWholeUnit) {
    EXPECT_EQ(host::ByteCountText(100), "100 bytes");
    EXPECT_EQ(host::ByteCountText(64 * 1024), "64 KiB");
    // Also a whole 16384 KiB, but the larger unit wins.
    EXPECT_EQ(host::ByteCountText(16u << 20), "16 MiB");
    // Not a multiple of 1024, so it stays in bytes and is not rounded.
    EXPECT_EQ(host::ByteCountText(1500), "1500 bytes");
}

} // namespace
