// The game's headless frame on a field of coins, timed by the program itself so that the very same
// code runs natively and as WebAssembly in a browser page (web-bench.mjs puts the two side by side).
// The field is the game benchmarks' one: the real game in Gameplay on an endless level, its bank
// gone, `coins` coins of the coin field (seed 7) dropped on the table.
//
//   spill:   the first 3 s after the drop (everything moves), from a fresh field each round
//   resting: 300 frames of the pile once every coin sleeps, nothing touched
//
// Prints one line: {"coins":N,"spillFrameMs":…,"restingFrameMs":…,"asleepSeconds":…}; each figure
// is the best of the rounds (the least disturbed by other work on the machine).
// Usage: bench_field_frames [coins] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GameField.h"
#include "host/platform/Random.h"

namespace {

constexpr std::uint32_t kSeed = 7;
constexpr int kSpillFrames = 180;
constexpr int kMaxSettleFrames = 3600;
constexpr int kRestingFrames = 300;

std::unique_ptr<host::Runtime> NewField(int coins) {
    host::Random::Seed(kSeed);
    auto runtime = std::make_unique<host::Runtime>();
    bench::FillGameField(*runtime, coins, kSeed);
    return runtime;
}

// Milliseconds per frame over `frames` frames.
double TimeFrames(host::Runtime& runtime, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        runtime.RunFrame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

int ArgOr(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    const int value = std::atoi(argv[index]);
    return value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int coins = ArgOr(argc, argv, 1, 100);
    const int rounds = ArgOr(argc, argv, 2, 3);
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-bench-field");

    double spill = 1e30, resting = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto runtime = NewField(coins);
        spill = std::min(spill, TimeFrames(*runtime, kSpillFrames));
    }
    auto runtime = NewField(coins);
    int settled = 0;
    for (; settled < kMaxSettleFrames && (settled < 60 || runtime->physics().awakeBodyCount() > 0); ++settled)
        runtime->RunFrame();
    for (int r = 0; r < rounds; ++r)
        resting = std::min(resting, TimeFrames(*runtime, kRestingFrames));

    std::printf("{\"coins\":%d,\"spillFrameMs\":%.4f,\"restingFrameMs\":%.4f,\"asleepSeconds\":%.2f}\n",
                coins, spill, resting, settled / 60.0);
    return 0;
}
