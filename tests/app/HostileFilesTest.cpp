// The game's own files and signals as a hostile machine serves them: FIFOs, links and devices in a
// file's place, files too large, a disk that fills in mid-line, signals at the first instant of a
// start. Each case runs the program itself with a deadline; none may hang, crash or write where it
// should not.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ChildRun.h"
#include "ProgramRun.h"
#include "app/App.h"
#include "flow/Encryptor.h"
#include "host/render/TextAtlas.h"

namespace fs = std::filesystem;
using apptest::ReadFileText;
using apptest::RunChild;

namespace {

// A tap on the bank at the middle of the screen: it starts the level (an analytics event) and
// breaks the bank.
constexpr const char* kTapTheBank = "30 down 360 640\n0.6s up 360 640\n";

class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("breakbank-hostile-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "tap.txt") << kTapTheBank;
        std::ofstream(dir / "outside") << "outside the data folder\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Headless(int frames, const std::string& script = "") const {
        std::vector<std::string> arguments = {"--headless", "--frames", std::to_string(frames), "--data-dir",
                                              (dir / "data").string()};
        if (!script.empty()) arguments.insert(arguments.end(), {"--input", script});
        return arguments;
    }
    fs::path dir;
};

bool Has(const std::string& output, const std::string& part) {
    return output.find(part) != std::string::npos;
}

// Something else than a regular file where the game keeps a file of its own.
TEST_F(HostileFilesTest, NoFileOfTheDataFolderHoldsTheGameUpOrSendsAWriteElsewhere) {
    const fs::path data = dir / "data";
    struct Case {
        const char* name;
        std::function<void()> plant;
        fs::path file;
        std::string line;
    } cases[] = {
        {"analytics FIFO", [&] { ::mkfifo((data / "analytics.jsonl").c_str(), 0600); },
         data / "analytics.jsonl",
         "Analytics: cannot open " + (data / "analytics.jsonl").string() + ": not a regular file"},
        {"analytics link", [&] { fs::create_symlink(dir / "outside", data / "analytics.jsonl"); },
         data / "analytics.jsonl",
         "Analytics: cannot open " + (data / "analytics.jsonl").string() +
             ": a symbolic link, which is not followed"},
        {"analytics dangling link",
         [&] { fs::create_symlink(dir / "made-outside", data / "analytics.jsonl"); },
         data / "analytics.jsonl", ": a symbolic link, which is not followed"},
        {"preferences FIFO", [&] { ::mkfifo((data / "prefs.json").c_str(), 0600); }, data / "prefs.json",
         "Preferences: cannot open " + (data / "prefs.json").string() +
             ": not a regular file; kept as prefs.json.bad, starting with the default settings"},
        {"preferences link", [&] { fs::create_symlink(dir / "outside", data / "prefs.json"); },
         data / "prefs.json", ": a symbolic link, which is not followed; kept as prefs.json.bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        c.plant();
        const auto run = RunChild(Headless(90, (dir / "tap.txt").string()), 60);
        EXPECT_FALSE(run.timedOut) << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Has(run.output, "GameManager state change from PreGameplay to Gameplay")) << run.output;
        EXPECT_TRUE(Has(run.output, c.line)) << run.output;
        EXPECT_EQ(ReadFileText(dir / "outside"), "outside the data folder\n");
        EXPECT_FALSE(fs::exists(dir / "made-outside"));
    }
}

TEST_F(HostileFilesTest, AnInputScriptThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
    ::mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_symlink(dir / "tap.txt", dir / "link.txt");
    {
        // Over 8 MiB of valid lines: refused by its size, not read.
        std::ofstream big(dir / "big.txt");
        const std::string line = "0 back\n";
        for (std::size_t n = 0; n < (9u << 20) / line.size(); ++n)
            big << line;
    }
    struct Case {
        std::string script, line;
    } cases[] = {
        {(dir / "fifo").string(), "cannot open " + (dir / "fifo").string() + ": not a regular file\n"},
        {"/dev/zero", "cannot open /dev/zero: not a regular file\n"},
        {(dir / "link.txt").string(),
         "cannot open " + (dir / "link.txt").string() + ": a symbolic link, which is not followed\n"},
        {(dir / "big.txt").string(), "cannot read " + (dir / "big.txt").string() + ": larger than 8 MiB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto run = RunChild(Headless(30, c.script), 30);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output, c.line);
    }
}

// Every line of the outbox is one whole JSON object.
void ExpectWholeLines(const std::string& outbox) {
    std::istringstream lines(outbox);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(nlohmann::json::accept(line)) << "line " << count << ": " << line;
    }
    EXPECT_TRUE(outbox.empty() || outbox.back() == '\n');
}

TEST_F(HostileFilesTest, AnAnalyticsLineIsWrittenWholeOrNotAtAll) {
    const fs::path outbox = dir / "data" / "analytics.jsonl";
    std::string before;
    for (int i = 0; i < 20; ++i)
        before += "{\"event\":\"level_started\",\"level\":\"" + std::to_string(i) + "\"}\n";
    std::ofstream(outbox, std::ios::binary) << before;
    // A disk that fills 20 bytes into the next line: the write is cut short and must be taken back.
    const rlim_t room = before.size() + 20;
    auto fullDisk = [room] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{room, room};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const auto full = RunChild(Headless(90, (dir / "tap.txt").string()), 60, fullDisk);
    EXPECT_FALSE(full.timedOut);
    EXPECT_TRUE(Has(full.output, "Analytics: cannot append to " + outbox.string() + ": File too large"))
        << full.output;
    EXPECT_EQ(ReadFileText(outbox), before) << "no half line is left";

    // A line cut short by a kill in mid-write: the next event starts a line of its own.
    std::ofstream(outbox, std::ios::binary | std::ios::app) << "{\"event\":\"level_sta";
    const auto next = RunChild(Headless(90, (dir / "tap.txt").string()), 60);
    EXPECT_EQ(next.status, 0) << next.output;
    const std::string after = ReadFileText(outbox);
    ASSERT_EQ(after.rfind(before + "{\"event\":\"level_sta\n{\"event\":\"level_started\"", 0), 0u) << after;
    ExpectWholeLines(after.substr(after.find("level_sta\n") + 10));
}

// A quit signal ends the run through its quit, which saves, however early it comes: here from a
// library initialiser, before main() and before the program's own libraries have started.
TEST_F(HostileFilesTest, AQuitSignalAtTheFirstInstantOfAStartEndsInTheQuitSave) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(dir / "data" / "zqpp");
        auto raiseAtLoad = [signal] {
            ::setenv("LD_PRELOAD", BREAKBANK_RAISE_AT_LOAD, 1);
            ::setenv("BREAKBANK_RAISE_AT_LOAD", std::to_string(signal).c_str(), 1);
        };
        // Without the signal this run would play for ever.
        const auto run = RunChild({"--headless", "--data-dir", (dir / "data").string()}, 60, raiseAtLoad);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        const auto record = nlohmann::json::parse(
            Encryptor::DecryptBase64(ReadFileText(dir / "data" / "zqpp")), nullptr, false);
        ASSERT_TRUE(record.is_object()) << run.output;
        EXPECT_GT(record["appQuitTime"].get<double>(), 0) << "the quit hooks ran";
    }
}

// The window build with a bad file in the interface font's place (bound over it in a mount
// namespace of the run's own, which needs root): one line and status 2 before any window opens,
// never a crash in the rasteriser or a game with no text.
TEST_F(HostileFilesTest, ABadInterfaceFontStopsTheWindowBuildWithOneLine) {
    if (apptest::RunShell("unshare -m true 2>&1").status != 0)
        GTEST_SKIP() << "no mount namespace here (needs root): the font check is tested in FontFileTest";
    const std::string font = host::TextAtlas::InterfaceFontPath();
    const std::string real = ReadFileText(font);
    ASSERT_FALSE(real.empty());
    fs::create_directories(dir / "empty-folder");
    struct Case {
        const char* name;
        std::string bytes; // bound over the font; empty with `folder` for a missing font
        bool folder;
        std::string why;
    } cases[] = {
        {"empty", "", false, "cannot be used: empty"},
        {"junk", std::string(5000, '\x7f'), false, "cannot be used: not a TrueType font"},
        {"cut in half", real.substr(0, real.size() / 2), false, "lies outside the file"},
        {"missing", "", true, "cannot be read: cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string mount;
        if (c.folder) {
            mount = "mount --bind " + (dir / "empty-folder").string() + " " +
                    fs::path(font).parent_path().string();
        } else {
            std::ofstream(dir / "font.ttf", std::ios::binary | std::ios::trunc) << c.bytes;
            mount = "mount --bind " + (dir / "font.ttf").string() + " " + font;
        }
        const auto run =
            apptest::RunShell("unshare -m sh -c '" + mount +
                              " && SDL_AUDIODRIVER=dummy " BREAKBANK_BINARY " --frames 2 --data-dir " +
                              (dir / "data").string() + "' 2>&1");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output.rfind(font + ": the interface font ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    EXPECT_EQ(ReadFileText(font), real) << "the system's font is untouched";
}

// A blocked call (an open, a read) must return when a quit signal comes, so the run gets to its
// quit: the handlers are installed without SA_RESTART.
TEST(QuitSignals, InterruptABlockedCallInsteadOfRestartingIt) {
    breakbank::CatchQuitSignals();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_NE(action.sa_handler, SIG_DFL) << strsignal(signal);
        EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << strsignal(signal);
        ::signal(signal, SIG_DFL);
    }
}

} // namespace
