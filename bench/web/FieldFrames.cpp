// The game's headless frame on a field of coins, timed by the program itself so that the very same
// code runs natively and as WebAssembly in a browser page (web-bench.mjs puts the two side by side).
// The field is the game benchmarks' one: the real game in Gameplay on an endless level, its bank
// gone, `coins` coins of the coin field (seed 7) dropped on the table.
//
//   spill:   the first 3 s after the drop (everything moves), from a fresh field each round
//   resting: 300 frames of the pile after 15 s of settling (the same steps everywhere: a pile that
//            is not asleep by then is measured awake, and `awake` says so)
//
// Prints one line: {"coins":N,"bodies":…,"awake":…,"pile":…,"spillFrameMs":…,"restingFrameMs":…,
// "asleepSeconds":…}; each time is the median of the rounds; `pile` sums the coins' positions after
// the settling, so two runs (native and page) show whether they measured the same pile.
// Usage: bench_field_frames [coins] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "GameField.h"
#include "host/platform/Random.h"

namespace {

constexpr std::uint32_t kSeed = 7;
constexpr int kSpillFrames = 180;
constexpr int kSettleFrames = 900;
constexpr int kRestingFrames = 300;

// The data folder belongs to a runtime: it is set once one is running.
std::unique_ptr<host::Runtime> NewField(int coins) {
    host::Random::Seed(kSeed);
    auto runtime = std::make_unique<host::Runtime>();
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-bench-field");
    bench::FillGameField(*runtime, coins, kSeed);
    return runtime;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

    std::vector<double> spill, resting;
    for (int r = 0; r < rounds; ++r) {
        auto runtime = NewField(coins);
        spill.push_back(TimeFrames(*runtime, kSpillFrames));
    }
    auto runtime = NewField(coins);
    int asleep = -1;
    for (int f = 0; f < kSettleFrames; ++f) {
        runtime->RunFrame();
        if (asleep < 0 && f >= 60 && runtime->physics().awakeBodyCount() == 0) asleep = f + 1;
    }
    double pile = 0;
    for (const host::Transform* coin : LevelManager::instance().transform().children()) {
        const host::Vector3 p = coin->position();
        pile += p.x + p.y + p.z;
    }
    const int awake = runtime->physics().awakeBodyCount();
    for (int r = 0; r < rounds; ++r)
        resting.push_back(TimeFrames(*runtime, kRestingFrames));

    std::printf("{\"coins\":%d,\"bodies\":%d,\"awake\":%d,\"pile\":%.4f,\"spillFrameMs\":%.4f,"
                "\"restingFrameMs\":%.4f,\"asleepSeconds\":%.2f}\n",
                coins, runtime->physics().bodyCount(), awake, pile, Median(spill), Median(resting),
                asleep < 0 ? -1.0 : asleep / 60.0);
    return 0;
}
