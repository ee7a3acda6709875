// One seed, one game: the bot's short run played twice by one build leaves the same log and the
// same state dump, down to the last digit of every coin's position; and that run is the one kept
// here as a fingerprint, so a change that moves it (the physics, the levels, the bot, the random
// source) shows up as a change, not as luck.
//
// Refreshing the fingerprint (only when such a change is meant): run
//   ./build/tests/test_app --gtest_filter='Determinism*'
// read the fingerprint it prints for the run, and put it into kRunFingerprint with a word in the
// commit on what moved the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ProgramRun.h"

namespace {

constexpr std::uint64_t kRunFingerprint = 0x23b59815cdccdc5e;

// FNV-1a, 64 bits.
std::uint64_t Fingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

struct BotRun {
    int status = -1;
    std::string log, dump;
};

// 35 s of the bot's play with seed 7: three levels won and the fourth under way, so the dump holds
// coins on the field and in the tray where the physics left them.
BotRun PlayOnce(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path dump = folder / "dump.json";
    const apptest::ProgramRun run =
        apptest::RunProgram("--headless --autoplay --seed 7 --frames 2100 --data-dir " +
                            (folder / "data").string() + " --dump-state " + dump.string());
    return {run.status, run.output, apptest::ReadFileText(dump)};
}

TEST(Determinism, TheBotsShortRunIsTheSameEveryTimeAndKeepsItsFingerprint) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("breakbank-determinism-" + std::to_string(::getpid()));
    const BotRun first = PlayOnce(folder);
    const BotRun second = PlayOnce(folder);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_NE(first.log.find("autoplay: level 3 "), std::string::npos) << "three levels won:\n" << first.log;
    EXPECT_NE(first.dump.find("\"field\""), std::string::npos) << "coins in play:\n" << first.dump;
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.dump, second.dump);
    const std::uint64_t fingerprint = Fingerprint(first.log + "\n" + first.dump);
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(fingerprint));
    std::printf("the run's fingerprint: %s\n", text);
    EXPECT_EQ(fingerprint, kRunFingerprint) << "the run has moved (fingerprint " << text
                                            << "); if that was meant, refresh kRunFingerprint as the "
                                            << "top of this file says";
}

} // namespace
