// The game on top of the physics: a field of coins in a level of the real game (tray, input, coins'
// steering, interface) next to a bare Bullet world with the same coin bodies stepping the same
// number of times; and whole autoplay levels of the shipped content.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "CoinField.h"
#include "GameField.h"
#include "app/AutoplayBot.h"
#include "content/MainScene.h"
#include "core/Layers.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"

namespace {

constexpr int kFrames = 180; // 3 s: the spill and the settling of a pile

void PrepareGameData() {
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-bench");
}

// The game in Gameplay on a collect level that never ends, with `count` coins dropped on the field
// as the coin field describes them (each coin the theme's coin nearest in size).
struct GameField {
    std::unique_ptr<host::Runtime> runtime;
    std::vector<bench::CoinSpec> specs; // what was spawned, for the bare world

    explicit GameField(int count, std::uint32_t seed) {
        PrepareGameData();
        host::Random::Seed(seed);
        runtime = std::make_unique<host::Runtime>();
        specs = bench::FillGameField(*runtime, count, seed);
    }
};

void BM_GameFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameField field(count, 7);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f)
            field.runtime->RunFrame();
        frames += kFrames;
        state.PauseTiming();
        field.runtime.reset();
        state.ResumeTiming();
    }
    state.counters["s_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareWorldSameBodies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<int> steps = bench::StepsPerFrame(kFrames);
    bench::Arena arena;
    arena.halfWidth = 4.5f;
    arena.halfDepth = 6.5f;
    std::vector<bench::CoinSpec> specs = GameField(count, 7).specs;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<bench::BareCoinWorld>(specs, arena);
        state.ResumeTiming();
        for (int s : steps)
            for (int i = 0; i < s; ++i)
                world->Step(0.02f);
        frames += kFrames;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["s_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The bot plays the shipped levels from the first; the cost of an average frame of play.
void BM_AutoplayShippedLevels(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareGameData();
        std::filesystem::remove(host::Storage::DataDir() + "/zqpp");
        host::Random::Seed(3);
        auto runtime = std::make_unique<host::Runtime>();
        content::BuildMainScene(runtime->scene());
        breakbank::AddAutoplayBot(runtime->scene(), levels);
        state.ResumeTiming();
        while (!runtime->quitRequested()) {
            runtime->RunFrame();
            ++frames;
        }
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["s_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_GameFrame)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareWorldSameBodies)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutoplayShippedLevels)->Arg(35)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
