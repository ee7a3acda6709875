// The save file against what the machine does to a running game: kill -9 at any moment, a save that
// another user owns, a FIFO in its place, a full disk, signals during start-up. Each case runs the
// program itself as a child process and reads its log as it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildRun.h"
#include "ProgramRun.h"
#include "flow/Encryptor.h"
#include "flow/PlayerProgressHelper.h"

namespace fs = std::filesystem;
using apptest::ReadFileText;
using Clock = std::chrono::steady_clock;

namespace {

// The program running headless in a child process, its standard output and error read line by line.
class Child {
public:
    // `beforeExec` runs in the child between fork and exec (dropping privileges, limits);
    // `program` is the game's program or a copy of it.
    explicit Child(const std::vector<std::string>& arguments, const std::function<void()>& beforeExec = {},
                   const std::string& program = BREAKBANK_BINARY) {
        const apptest::StartedChild child = apptest::StartChild(arguments, beforeExec, program);
        pid_ = child.pid;
        fd_ = child.output;
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (fd_ >= 0) ::close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Reads output until `deadline` or the end of the output; calls `onLine` for each whole line.
    // False when the output ended (the child closed it or exited).
    bool ReadUntil(Clock::time_point deadline, const std::function<void(const std::string&)>& onLine = {}) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return true;
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready <= 0) continue;
            char buffer[4096];
            ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                output_ += line + "\n";
                if (onLine) onLine(line);
            }
        }
    }
    // Reads everything up to the child's exit (at most `seconds`, then it is killed) and returns its
    // exit status; -signal when a signal ended it.
    int Finish(double seconds, const std::function<void(const std::string&)>& onLine = {}) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        while (ReadUntil(deadline, onLine) && Clock::now() < deadline) {
        }
        if (Clock::now() >= deadline) ::kill(pid_, SIGKILL);
        return Wait();
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    int Wait() {
        if (!status_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return *status_;
    }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_, output_;
    std::optional<int> status_;
};

std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".zqpp.tmp-", 0) == 0)
            names.push_back(entry.path().filename());
    return names;
}

class SaveUnderFireTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("breakbank-fire-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> Headless(std::vector<std::string> more) {
        std::vector<std::string> arguments = {"--headless", "--data-dir", dir.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    // The save as the next start would decode it; nullopt when it is missing or does not decode.
    std::optional<PlayerProgress> Saved() {
        if (!fs::is_regular_file(dir / "zqpp")) return std::nullopt;
        PlayerProgress progress;
        if (!PlayerProgressHelper::FromJson(Encryptor::DecryptBase64(ReadFileText(dir / "zqpp")), progress))
            return std::nullopt;
        return progress;
    }
    void WriteSave(int32_t level, int32_t coins) {
        PlayerProgress p;
        p.Level = level;
        p.coins = coins;
        std::ofstream(dir / "zqpp", std::ios::binary)
            << Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(p));
    }
    fs::path dir;
};

// "autoplay: level 7 GetCoins GameOverWin in 12.03 s, 2 merges, wallet 1.35": the level number
// (counted from 1, so the level counter after the win) and the wallet in cents.
std::optional<std::pair<int, int>> WinOf(const std::string& line) {
    if (line.rfind("autoplay: level ", 0) != 0 || line.find(" GameOverWin ") == std::string::npos)
        return std::nullopt;
    const int level = std::stoi(line.substr(16));
    const double dollars = std::stod(line.substr(line.rfind(' ') + 1));
    return std::make_pair(level, static_cast<int>(dollars * 100 + 0.5));
}

TEST_F(SaveUnderFireTest, KilledAtRandomMomentsTheSaveIsAlwaysReadableAndHoldsEveryLoggedWin) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(30, 1500);

    int wonLevel = 0, wonWallet = 0, runs = 0, winsSeen = 0, leftoversSeen = 0;
    const auto budget = Clock::now() + std::chrono::seconds(25);
    for (; runs < 200 && (runs < 12 || Clock::now() < budget); ++runs) {
        Child child(Headless({"--autoplay", "--seed", std::to_string(runs)}));
        ASSERT_TRUE(child.started());
        auto onLine = [&](const std::string& line) {
            if (auto win = WinOf(line)) {
                EXPECT_GT(win->first, wonLevel) << "each run goes on from the saved level: " << line;
                wonLevel = win->first;
                wonWallet = win->second;
                ++winsSeen;
            }
        };
        child.ReadUntil(Clock::now() + std::chrono::milliseconds(killAfterMs(random)), onLine);
        child.Signal(SIGKILL);
        // What was written before the kill is still in the pipe.
        child.Finish(5, onLine);

        leftoversSeen += static_cast<int>(Leftovers(dir).size());
        const auto saved = Saved();
        if (fs::exists(dir / "zqpp")) {
            ASSERT_TRUE(saved) << "run " << runs << ": the save does not decode\n" << child.output();
        }
        if (wonLevel > 0) {
            ASSERT_TRUE(saved) << "run " << runs << ": wins were logged but there is no save";
            EXPECT_GE(saved->Level, wonLevel) << "run " << runs << "\n" << child.output();
            EXPECT_GE(saved->coins, wonWallet) << "run " << runs << "\n" << child.output();
        }
        EXPECT_EQ(fs::exists(dir / "zqpp.bad"), false)
            << "run " << runs << ": no save ever came back unreadable";
    }
    EXPECT_GT(winsSeen, 0) << "no run lived to a win: nothing was tested";

    // A clean run after the kills: leftovers of cut-short saves are gone, nothing is lost.
    Child last(Headless({"--frames", "5"}));
    EXPECT_EQ(last.Finish(60), 0) << last.output();
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    ASSERT_TRUE(Saved());
    EXPECT_GE(Saved()->Level, wonLevel);
    std::cout << runs << " runs killed, " << winsSeen << " wins logged, up to level " << wonLevel << ", "
              << leftoversSeen << " temporary files found after a kill\n";
}

// A copy of the program and its data assets in a new folder of /tmp that every user may enter
// and read: the build tree may lie where another user cannot reach it (a clone in /root, mode
// 700). Removed with everything in it at the end of its scope.
class ProgramForAnyUser {
public:
    ProgramForAnyUser() {
        char pattern[] = "/tmp/breakbank-program-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        folder_ = pattern;
        std::error_code ec;
        fs::permissions(folder_,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        ec);
        fs::copy_file(BREAKBANK_BINARY, folder_ / "breakbank", ec);
        if (!ec)
            fs::copy(BREAKBANK_RESOURCES_DIR "/_Configuration", folder_ / "_Configuration",
                     fs::copy_options::recursive, ec);
        ok_ = !ec;
        // Copies are made with this process's umask: every user may read them and run the program.
        for (const auto& entry : fs::recursive_directory_iterator(folder_, ec))
            fs::permissions(entry.path(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                                (entry.is_directory() || entry.path() == folder_ / "breakbank"
                                     ? fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec
                                     : fs::perms::none),
                            fs::perm_options::add, ec);
    }
    ~ProgramForAnyUser() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    ProgramForAnyUser(const ProgramForAnyUser&) = delete;
    ProgramForAnyUser& operator=(const ProgramForAnyUser&) = delete;
    bool ok() const { return ok_; }
    std::string program() const { return (folder_ / "breakbank").string(); }
    std::string assets() const { return (folder_ / "_Configuration").string(); }

private:
    fs::path folder_;
    bool ok_ = false;
};

// The repro of a save that another user owns: a level-3 save that this user may not read.
TEST_F(SaveUnderFireTest, ASaveThatCannotBeOpenedIsLeftAsItIsAndTheRunSaysItCouldNotSave) {
    WriteSave(3, 120);
    const std::string before = ReadFileText(dir / "zqpp");
    std::function<void()> asAnotherUser;
    // Run as another user, the program runs from a copy that user can reach.
    std::optional<ProgramForAnyUser> copy;
    std::string program = BREAKBANK_BINARY;
    std::vector<std::string> arguments = Headless({"--frames", "30"});
    if (::geteuid() == 0) {
        copy.emplace();
        ASSERT_TRUE(copy->ok()) << "cannot copy the program to /tmp";
        program = copy->program();
        arguments.insert(arguments.end(), {"--resources", copy->assets()});
        // Root reads any file: the game runs as "nobody" on a folder of its own.
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown((dir / "zqpp").c_str(), kNobody, kNobody), 0);
        asAnotherUser = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(126);
        };
    }
    fs::permissions(dir / "zqpp", fs::perms::none);
    Child child(arguments, asAnotherUser, program);
    const int status = child.Finish(60);
    if (status == 126) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(status, 1) << "the run could not save\n" << child.output();
    EXPECT_NE(
        child.output().find("/zqpp: Permission denied; playing with a new progress, which cannot be saved\n"),
        std::string::npos)
        << child.output();
    fs::permissions(dir / "zqpp", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFileText(dir / "zqpp"), before) << "the level-3 save is untouched";
    EXPECT_FALSE(fs::exists(dir / "zqpp.bad"));
}

TEST_F(SaveUnderFireTest, AFifoInPlaceOfTheSaveDoesNotHoldUpStartUp) {
    ASSERT_EQ(::mkfifo((dir / "zqpp").c_str(), 0600), 0);
    Child child(Headless({"--frames", "30"}));
    const int status = child.Finish(60);
    EXPECT_EQ(status, 1) << "the run could not save\n" << child.output();
    EXPECT_NE(child.output().find("GameManager state change from Menu to Menu"), std::string::npos)
        << child.output();
    EXPECT_NE(child.output().find("not a regular file; playing with a new progress, which cannot be saved"),
              std::string::npos)
        << child.output();
    EXPECT_TRUE(fs::is_fifo(dir / "zqpp"));
}

TEST_F(SaveUnderFireTest, ARunWhoseLastSaveFailedExitsOne) {
    // No file may grow past 0 bytes: every save fails the way a full disk makes it fail.
    auto fullDisk = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    };
    WriteSave(2, 50);
    const std::string before = ReadFileText(dir / "zqpp");
    Child child(Headless({"--frames", "30"}), fullDisk);
    EXPECT_EQ(child.Finish(60), 1) << child.output();
    EXPECT_NE(child.output().find("PlayerProgressHelper: cannot save the progress: cannot write"),
              std::string::npos)
        << child.output();
    EXPECT_EQ(ReadFileText(dir / "zqpp"), before);
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});

    // The same folder with room to write: the run saves and succeeds.
    Child fine(Headless({"--frames", "30"}));
    EXPECT_EQ(fine.Finish(60), 0) << fine.output();
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->Level, 2);
}

TEST_F(SaveUnderFireTest, SigtermOrSigintAtAnyMomentOfStartUpSavesAndExitsZero) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayMs(0, 300);
    for (int run = 0; run < 8; ++run) {
        const int signal = run % 2 ? SIGINT : SIGTERM;
        SCOPED_TRACE(std::string(run % 2 ? "SIGINT" : "SIGTERM") + " run " + std::to_string(run));
        fs::remove(dir / "zqpp");
        WriteSave(4, 10);
        Child child(Headless({}));
        ASSERT_TRUE(child.started());
        // The handlers are in once the kernel lists the signal as caught; from then on it must be
        // acted on, however far start-up has come.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        for (;;) {
            std::ifstream status("/proc/" + std::to_string(child.pid()) + "/status");
            std::string line;
            unsigned long long caught = 0;
            while (std::getline(status, line))
                if (line.rfind("SigCgt:", 0) == 0) caught = std::stoull(line.substr(7), nullptr, 16);
            if (caught & (1ull << (signal - 1))) break;
            ASSERT_LT(Clock::now(), deadline) << "the signal is never caught";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        child.Signal(signal);
        EXPECT_EQ(child.Finish(60), 0) << child.output();
        ASSERT_TRUE(Saved());
        EXPECT_EQ(Saved()->Level, 4);
        EXPECT_GT(Saved()->appQuitTime, 0) << "the quit hooks ran";
    }
}

// Both copies' output read as it comes, in turns, until each has exited.
struct Copy {
    std::unique_ptr<Child> child;
    int status = -2;
    int wonLevel = 0, wallet = 0; // the last win it logged
    bool saysUnsaved = false, tookOver = false, gone = false;
    void OnLine(const std::string& line) {
        if (auto win = WinOf(line)) std::tie(wonLevel, wallet) = *win;
        if (line.find("another copy of the game is using") != std::string::npos &&
            line.find("without saving") != std::string::npos)
            saysUnsaved = true;
        if (line.find("this one saves from now on") != std::string::npos) tookOver = true;
    }
    // Reads until `line` comes (true) or 30 s have passed.
    bool WaitFor(const std::string& wanted) {
        bool seen = false;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!seen && !gone && Clock::now() < deadline) {
            if (!child->ReadUntil(Clock::now() + std::chrono::milliseconds(20), [&](const std::string& line) {
                    OnLine(line);
                    seen = seen || line == wanted;
                })) {
                status = child->Wait();
                gone = true;
            }
        }
        return seen;
    }
    // Reads for a moment; true once the copy has exited.
    bool Step() {
        if (gone) return true;
        if (!child->ReadUntil(Clock::now() + std::chrono::milliseconds(20),
                              [this](const std::string& line) { OnLine(line); })) {
            status = child->Wait();
            gone = true;
        }
        return gone;
    }
};

// A copy that starts while another runs on its folder says it saves nothing and leaves the other's
// save under way alone: the temporary file of a live copy is no save cut short.
TEST_F(SaveUnderFireTest, ASecondCopyNeverTakesTheSaveUnderWayOfTheFirst) {
    WriteSave(3, 40);
    const std::string before = ReadFileText(dir / "zqpp");
    Copy first{std::make_unique<Child>(Headless({}))};
    ASSERT_TRUE(first.WaitFor("GameManager state change from Menu to Menu")) << first.child->output();
    // What the first copy's save looks like between its write and its rename.
    const fs::path underWay = dir / ".zqpp.tmp-abc123";
    PlayerProgress later;
    later.Level = 4;
    std::ofstream(underWay, std::ios::binary)
        << Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(later));

    Child second(Headless({"--frames", "30"}));
    EXPECT_EQ(second.Finish(60), 1) << "its progress was not saved\n" << second.output();
    EXPECT_NE(second.output().find("PlayerProgressHelper: another copy of the game is using " + dir.string() +
                                   "; playing on from its progress without saving\n"),
              std::string::npos)
        << second.output();
    EXPECT_TRUE(fs::exists(underWay)) << "the first copy's write under way is left to it";
    EXPECT_EQ(ReadFileText(dir / "zqpp"), before);
    first.child->Signal(SIGTERM);
    EXPECT_EQ(first.child->Finish(60), 0) << first.child->output();
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->Level, 3);
}

// The second copy starts while the first is running, on the same folder. It says it saves nothing;
// it saves once the first has ended, and then only a record with at least as many won levels as
// the file holds.
TEST_F(SaveUnderFireTest, TwoCopiesOnOneFolderEndWithNoFewerWonLevelsThanEitherSaved) {
    struct Case {
        const char* label;
        int firstLevels; // -1: idles on the menu until the second has ended
        int secondLevels;
    };
    const Case cases[] = {
        {"the second outlives the first", 6, 14},
        {"the first outlives the second", 14, 3},
        {"the first idles on the menu and quits last", -1, 5},
        {"the second idles on the menu and quits last", 6, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        auto autoplay = [&](int levels, int seed) {
            if (levels < 0) return Headless({"--seed", std::to_string(seed)});
            return Headless(
                {"--autoplay", "--autoplay-levels", std::to_string(levels), "--seed", std::to_string(seed)});
        };
        Copy first{std::make_unique<Child>(autoplay(c.firstLevels, 11))};
        ASSERT_TRUE(first.WaitFor("GameManager state change from Menu to Menu")) << first.child->output();
        Copy second{std::make_unique<Child>(autoplay(c.secondLevels, 12))};
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        bool signalled = false;
        // The second's won levels when the first was seen gone: on a loaded machine the first can
        // fall so far behind that the second ends first, and then it has nothing to take over.
        int secondWonWhenFirstGone = -1;
        // Both copies read every time round (no short circuit), until both have ended.
        for (;;) {
            const bool firstEnded = first.Step();
            const bool secondEnded = second.Step();
            if (firstEnded && secondEnded) break;
            ASSERT_LT(Clock::now(), deadline) << first.child->output() << second.child->output();
            if (first.gone && secondWonWhenFirstGone < 0)
                secondWonWhenFirstGone = second.gone ? c.secondLevels : second.wonLevel;
            Copy* idle = c.firstLevels < 0 ? &first : c.secondLevels < 0 ? &second : nullptr;
            Copy* other = idle == &first ? &second : &first;
            if (idle && other->gone && !signalled) {
                idle->child->Signal(SIGTERM);
                signalled = true;
            }
        }
        SCOPED_TRACE("first:\n" + first.child->output() + "second:\n" + second.child->output());
        EXPECT_TRUE(second.saysUnsaved) << "the second copy says it plays without saving";
        EXPECT_FALSE(first.saysUnsaved);
        ASSERT_TRUE(Saved());
        const auto saved = *Saved();
        EXPECT_GE(saved.Level, first.wonLevel);
        EXPECT_EQ(first.status, 0);
        if (second.tookOver && second.wonLevel > first.wonLevel) {
            EXPECT_EQ(saved.Level, second.wonLevel) << "the one that saved last with more wins";
            EXPECT_EQ(saved.coins, second.wallet);
            EXPECT_EQ(second.status, 0);
        } else {
            EXPECT_EQ(saved.Level, first.wonLevel);
            EXPECT_EQ(saved.coins, first.wallet);
            EXPECT_EQ(second.status, 1) << "its progress was not saved";
        }
        // A second that still had wins to save (two or more, as its lines are read a moment late)
        // when the first ended, or that idles until then, takes the folder over.
        const bool secondPlayedOn = c.secondLevels < 0 || (secondWonWhenFirstGone >= 0 &&
                                                           secondWonWhenFirstGone + 2 <= c.secondLevels);
        if (c.firstLevels > 0 && secondPlayedOn) {
            EXPECT_TRUE(second.tookOver) << "the second saves once the first has ended";
        }
    }
}

} // namespace
