// The game on top of the physics: a field of coins in a level of the real game (tray, input, coins'
// steering, interface) next to a bare Bullet world with the same coin bodies inside the same arena
// (the game's own floor, walls, lid and plate), stepping the same number of times; and the autoplay
// of the shipped levels.
//
//   Spill:   the coins dropped onto the table, the first 3 s (everything moves).
//   Resting: the pile once every coin sleeps, nothing touched (most frames of a level).
//   BankBreak: a shipped level's bank tapped through the pointer, from the tap until its pieces
//              are gone (their colliders' cost: pieces against pieces, the table and the coins).
//
// Counters: frame = time per frame; asleep_s = game seconds until the pile slept (resting only);
// frames = frames measured in all (for instruction counts: scripts/bench-instructions.sh divides by
// it); fastest_piece = the highest speed of a piece of the bank after the tap (units/s). Run with the default
// random interleaving of the cases (see main) so that other work on the machine falls on every case alike.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CoinField.h"
#include "GameField.h"
#include "app/AutoplayBot.h"
#include "content/MainScene.h"
#include "flow/LevelsConfiguration.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/DestroyableObstacle.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/Camera.h"

namespace {

using benchmark::Counter;

constexpr std::uint32_t kSeed = 7;
constexpr int kSpillFrames = 180;      // 3 s: the spill and the settling of a pile
constexpr int kMaxSettleFrames = 3600; // a minute of game time at most
constexpr int kRestingFrames = 300;    // one iteration at rest
// A pile just asleep still costs Bullet a little for a while (its broadphase rebalances the tree of
// resting objects, a few leaves a step): the resting cases start 3 s after the pile fell asleep.
constexpr int kAsleepFrames = 180;
constexpr int kBreakFrames = 100; // the pieces fly, fall and are gone 1.6 s after the tap

void PrepareGameData() {
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-bench");
}

// The measured work, one function for every case, so that an instruction count can be taken of it
// alone (callgrind --toggle-collect).
__attribute__((noinline)) void MeasuredGameFrames(host::Runtime& runtime, int frames) {
    for (int f = 0; f < frames; ++f)
        runtime.RunFrame();
}
__attribute__((noinline)) void MeasuredBareSteps(bench::BareCoinWorld& world, const std::vector<int>& steps,
                                                 std::size_t firstFrame, int frames) {
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < steps[(firstFrame + static_cast<std::size_t>(f)) % steps.size()]; ++i)
            world.Step(0.02f);
}

// The game in Gameplay on a collect level that never ends, with `count` coins dropped on the field
// as the coin field describes them (each coin the theme's coin nearest in size).
struct GameField {
    std::unique_ptr<host::Runtime> runtime;
    std::vector<bench::CoinSpec> specs; // what was spawned, for the bare world
    std::vector<bench::BoxSpec> arena;  // the game's static boxes, for the bare world

    GameField(int count, std::uint32_t seed) {
        host::Random::Seed(seed);
        runtime = std::make_unique<host::Runtime>();
        PrepareGameData();
        specs = bench::FillGameField(*runtime, count, seed);
        arena = bench::StaticBoxesOf(runtime->scene());
    }
    // The game ended with the bodies it was given, as the bare world does; an error otherwise.
    bool KeptEveryCoin(benchmark::State& state) const {
        if (runtime->physics().bodyCount() == static_cast<int>(specs.size())) return true;
        state.SkipWithError(("the game's field has " + std::to_string(runtime->physics().bodyCount()) +
                             " bodies of the " + std::to_string(specs.size()) + " the bare world has")
                                .c_str());
        return false;
    }
    // Frames until every body sleeps (a minute at most); how many it took. Then the pile lies
    // asleep for kAsleepFrames more before anything is measured, as in the bare world.
    int Settle() {
        int f = 0;
        for (; f < kMaxSettleFrames && (f < 60 || runtime->physics().awakeBodyCount() > 0); ++f)
            runtime->RunFrame();
        for (int i = 0; i < kAsleepFrames; ++i)
            runtime->RunFrame();
        return f;
    }
};

void Report(benchmark::State& state, long frames) {
    state.counters["frame"] = Counter(static_cast<double>(frames), Counter::kIsRate | Counter::kInvert);
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_Spill_Game(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<GameField>(count, kSeed);
        state.ResumeTiming();
        MeasuredGameFrames(*field->runtime, kSpillFrames);
        frames += kSpillFrames;
        state.PauseTiming();
        if (!field->KeptEveryCoin(state)) break;
        field.reset();
        state.ResumeTiming();
    }
    Report(state, frames);
}

void BM_Spill_Bare(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<int> steps = bench::StepsPerFrame(kSpillFrames);
    const GameField game(count, kSeed);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<bench::BareCoinWorld>(game.specs, game.arena);
        state.ResumeTiming();
        MeasuredBareSteps(*world, steps, 0, kSpillFrames);
        frames += kSpillFrames;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    Report(state, frames);
    state.counters["static_boxes"] = static_cast<double>(game.arena.size());
}

void BM_Resting_Game(benchmark::State& state) {
    GameField field(static_cast<int>(state.range(0)), kSeed);
    const int settled = field.Settle();
    const std::uint64_t exactBefore = CoinMerger::instance().TrayOverlap().exactTests();
    const std::uint64_t stillBefore = field.runtime->physics().stillStepCount();
    const std::uint64_t stepsBefore = field.runtime->physics().stepCount();
    long frames = 0;
    for (auto _ : state) {
        MeasuredGameFrames(*field.runtime, kRestingFrames);
        frames += kRestingFrames;
    }
    field.KeptEveryCoin(state);
    Report(state, frames);
    state.counters["tray_exact"] =
        static_cast<double>(CoinMerger::instance().TrayOverlap().exactTests() - exactBefore) / frames;
    state.counters["asleep_s"] = settled / 60.0;
    state.counters["awake"] = field.runtime->physics().awakeBodyCount();
    state.counters["bodies"] = field.runtime->physics().bodyCount();
    state.counters["still_steps"] =
        static_cast<double>(field.runtime->physics().stillStepCount() - stillBefore) /
        static_cast<double>(field.runtime->physics().stepCount() - stepsBefore);
}

void BM_Resting_Bare(benchmark::State& state) {
    const GameField game(static_cast<int>(state.range(0)), kSeed);
    bench::BareCoinWorld world(game.specs, game.arena);
    const std::vector<int> steps = bench::StepsPerFrame(kMaxSettleFrames);
    int settled = 0;
    for (; settled < kMaxSettleFrames && (settled < 60 || world.awakeCount() > 0); ++settled)
        for (int i = 0; i < steps[static_cast<std::size_t>(settled)]; ++i)
            world.Step(0.02f);
    for (int f = 0; f < kAsleepFrames; ++f)
        for (int i = 0; i < steps[static_cast<std::size_t>(settled + f) % steps.size()]; ++i)
            world.Step(0.02f);
    long frames = 0;
    for (auto _ : state) {
        MeasuredBareSteps(world, steps, static_cast<std::size_t>(settled + kAsleepFrames + frames),
                          kRestingFrames);
        frames += kRestingFrames;
    }
    Report(state, frames);
    state.counters["asleep_s"] = settled / 60.0;
    state.counters["awake"] = world.awakeCount();
    state.counters["bodies"] = world.bodyCount();
}

// The shipped level of index range(0) in Gameplay, its bank tapped in the middle through the
// pointer path, run until the pieces are gone.
void BM_BankBreak(benchmark::State& state) {
    const auto levelIndex = static_cast<std::size_t>(state.range(0));
    long frames = 0;
    float fastest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host::Random::Seed(kSeed);
        auto runtime = std::make_unique<host::Runtime>();
        PrepareGameData();
        std::filesystem::remove(host::Storage::DataDir() + "/zqpp");
        content::BuildMainScene(runtime->scene());
        for (int i = 0; i < 20; ++i)
            runtime->RunFrame();
        GameManager::instance().DestroyCurrentLevel();
        runtime->RunFrame();
        LevelManager::instance().PrepareLevel(LevelsConfiguration::instance()->AllLevels.at(levelIndex));
        GameManager::instance().StartFirstLevel();
        runtime->RunFrame();
        runtime->RunFrame();
        auto& platform = dynamic_cast<host::HeadlessPlatform&>(runtime->platform());
        const host::Vector3 tap = host::Camera::main()->WorldToScreenPoint(host::Vector3(0, 1.2f, 0));
        platform.Feed({host::PointerEvent::Kind::Down, {tap.x, tap.y}});
        const auto pieces = runtime->scene().FindObjectOfType<DestroyableObstacle>()->Rigidbodies;
        state.ResumeTiming();
        for (int f = 0; f < kBreakFrames; ++f) {
            MeasuredGameFrames(*runtime, 1);
            state.PauseTiming();
            if (f == 0) platform.Feed({host::PointerEvent::Kind::Up, {tap.x, tap.y}});
            for (const auto& piece : pieces)
                if (piece) fastest = std::max(fastest, glm::length(piece->velocity()));
            state.ResumeTiming();
        }
        frames += kBreakFrames;
        state.PauseTiming();
        if (!LevelManager::instance().IsPiggyBankDestroyed) state.SkipWithError("the tap missed the bank");
        runtime.reset();
        state.ResumeTiming();
    }
    Report(state, frames);
    state.counters["fastest_piece"] = fastest;
}

// The bot plays the first 30 shipped levels with seed 4: frames per second of an average frame of
// play, menus and win screens included.
void BM_Autoplay(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    long frames = 0;
    std::uint64_t stillSteps = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host::Random::Seed(4);
        auto runtime = std::make_unique<host::Runtime>();
        PrepareGameData();
        std::filesystem::remove(host::Storage::DataDir() + "/zqpp");
        content::BuildMainScene(runtime->scene());
        breakbank::AddAutoplayBot(runtime->scene(), levels);
        state.ResumeTiming();
        long played = 0;
        while (!runtime->quitRequested()) {
            MeasuredGameFrames(*runtime, 1);
            ++played;
        }
        frames += played;
        state.PauseTiming();
        stillSteps += runtime->physics().stillStepCount();
        steps += runtime->physics().stepCount();
        runtime.reset();
        state.ResumeTiming();
    }
    Report(state, frames);
    state.counters["fps"] = Counter(static_cast<double>(frames), Counter::kIsRate);
    state.counters["still_steps"] = static_cast<double>(stillSteps) / static_cast<double>(steps);
}

} // namespace

#define COIN_COUNTS ->Arg(25)->Arg(100)->Arg(200)->Arg(400)

BENCHMARK(BM_Spill_Game) COIN_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spill_Bare) COIN_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resting_Game) COIN_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resting_Bare) COIN_COUNTS->Unit(benchmark::kMillisecond);
// The first level (two coins) and a timed one with 30.
BENCHMARK(BM_BankBreak)->Arg(0)->Arg(33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Autoplay)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// Cases run in a random order, three times each, unless the command line says otherwise.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=3";
    auto given = [&](const std::string& flag) {
        const std::string name = flag.substr(0, flag.find('='));
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind(name, 0) == 0) return true;
        return false;
    };
    if (!given(interleave)) args.insert(args.begin() + 1, interleave.data());
    if (!given(repetitions)) args.insert(args.begin() + 1, repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
