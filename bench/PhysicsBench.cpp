// The cost of a frame of the host runtime with 40, 100 and 200 coins, beside a bare Bullet world
// with the same bodies and solver settings stepping the same number of times.
//
//   Spill:   coins dropped onto the floor, the first 3 s (the costly part: everything moves).
//   Drag:    the coins at rest, one of them dragged (kinematic) through them in circles.
//   Resting: the coins at rest, nothing touched (what the host costs when physics has no work).
//
// Counters: frame = time per frame, step = time per physics step, awake = awake bodies at the end
// (summed over the spills of an iteration).
#include <benchmark/benchmark.h>

#include <memory>

#include "CoinField.h"

namespace {

constexpr std::uint32_t kSeed = 7;
constexpr int kSpillFrames = 180;      // 3 s
constexpr int kMaxSettleFrames = 3600; // 60 s
constexpr int kDragged = 0;            // the coin that is dragged

using benchmark::Counter;

void Report(benchmark::State& state, double framesPerIteration, double stepsPerIteration, int awake) {
    state.counters["frame"] =
        Counter(framesPerIteration, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["step"] =
        Counter(stepsPerIteration, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["awake"] = awake;
}

int TotalSteps(const std::vector<int>& steps) {
    int total = 0;
    for (int s : steps)
        total += s;
    return total;
}

// Moves a kinematic coin along the drag path every physics step, as the game's dragging does.
struct Dragger final : host::Component {
    float t = 0;
    void OnPhysicsStep() override {
        t += host::Time().fixedDeltaTime();
        gameObject().GetComponent<host::Rigidbody>()->MovePosition(bench::DragPath(t));
    }
};

struct HostField {
    std::unique_ptr<host::Runtime> runtime = std::make_unique<host::Runtime>();
    std::vector<host::Rigidbody*> coins;
    explicit HostField(int count, std::uint32_t seed = kSeed) {
        bench::BuildArena(runtime->scene());
        for (const bench::CoinSpec& c : bench::MakeCoins(count, seed))
            coins.push_back(&bench::SpawnCoin(runtime->scene(), c));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->RunFrame();
    }
    // Until every coin sleeps (a minute at most).
    void Settle() {
        for (int i = 0; i < kMaxSettleFrames && (i < 60 || runtime->physics().awakeBodyCount() > 0); ++i)
            runtime->RunFrame();
    }
};

// ---------------------------------------------------------------------------------------------

// Each iteration spills the coins of three seeds, the same three for the host and the bare world:
// a pile of coins is chaotic, and one spill alone says more about its seed than about the code.
constexpr std::uint32_t kSpillSeeds[] = {7, 8, 9};

void BM_Spill_Host(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int awake = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        awake = 0;
        for (std::uint32_t seed : kSpillSeeds) {
            state.PauseTiming();
            auto field = std::make_unique<HostField>(count, seed);
            state.ResumeTiming();
            field->Frames(kSpillFrames);
            state.PauseTiming();
            awake += field->runtime->physics().awakeBodyCount();
            steps += field->runtime->physics().stepCount();
            field.reset();
            state.ResumeTiming();
        }
    }
    Report(state, kSpillFrames * std::size(kSpillSeeds), static_cast<double>(steps), awake);
}

void BM_Spill_Bare(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto steps = bench::StepsPerFrame(kSpillFrames);
    int awake = 0;
    for (auto _ : state) {
        awake = 0;
        for (std::uint32_t seed : kSpillSeeds) {
            state.PauseTiming();
            auto world = std::make_unique<bench::BareCoinWorld>(bench::MakeCoins(count, seed));
            state.ResumeTiming();
            for (int n : steps)
                for (int i = 0; i < n; ++i)
                    world->Step(0.02f);
            state.PauseTiming();
            awake += world->awakeCount();
            world.reset();
            state.ResumeTiming();
        }
    }
    Report(state, kSpillFrames * std::size(kSpillSeeds), TotalSteps(steps) * std::size(kSpillSeeds), awake);
}

// ---------------------------------------------------------------------------------------------

void SteadyHost(benchmark::State& state, bool drag) {
    HostField field(static_cast<int>(state.range(0)));
    field.Settle();
    if (drag) {
        host::Rigidbody& held = *field.coins[kDragged];
        held.SetKinematic(true);
        held.gameObject().AddComponent<Dragger>();
    }
    field.Frames(60);
    std::uint64_t stepsBefore = field.runtime->physics().stepCount();
    for (auto _ : state)
        field.runtime->RunFrame();
    double steps = static_cast<double>(field.runtime->physics().stepCount() - stepsBefore);
    Report(state, 1, steps / static_cast<double>(state.iterations()),
           field.runtime->physics().awakeBodyCount());
}

void SteadyBare(benchmark::State& state, bool drag) {
    const auto coins = bench::MakeCoins(static_cast<int>(state.range(0)), kSeed);
    bench::BareCoinWorld world(coins);
    for (int i = 0;
         i < TotalSteps(bench::StepsPerFrame(kMaxSettleFrames)) && (i < 50 || world.awakeCount() > 0); ++i)
        world.Step(0.02f);
    if (drag) world.MakeKinematic(kDragged);
    const auto pattern = bench::StepsPerFrame(60);
    float t = 0;
    auto frame = [&](std::size_t index) {
        for (int i = 0; i < pattern[index % pattern.size()]; ++i) {
            if (drag) {
                t += 0.02f;
                world.MoveKinematic(kDragged, bench::DragPath(t), host::IdentityRotation());
            }
            world.Step(0.02f);
        }
    };
    for (std::size_t i = 0; i < pattern.size(); ++i)
        frame(i);
    std::size_t frames = 0;
    double steps = 0;
    for (auto _ : state) {
        steps += pattern[frames % pattern.size()];
        frame(frames++);
    }
    Report(state, 1, steps / static_cast<double>(state.iterations()), world.awakeCount());
}

void BM_Drag_Host(benchmark::State& state) {
    SteadyHost(state, true);
}
void BM_Drag_Bare(benchmark::State& state) {
    SteadyBare(state, true);
}
void BM_Resting_Host(benchmark::State& state) {
    SteadyHost(state, false);
}
void BM_Resting_Bare(benchmark::State& state) {
    SteadyBare(state, false);
}

// ---------------------------------------------------------------------------------------------
// The queries the game makes every frame, on the field at rest: the tray's box overlap and the
// pointer's sphere cast.

void BM_TrayOverlap(benchmark::State& state) {
    HostField field(static_cast<int>(state.range(0)));
    field.Settle();
    host::Collider* buffer[100];
    int found = 0;
    for (auto _ : state) {
        found = field.runtime->physics().OverlapBox({1, 0.5f, 1}, {1.5f, 0.5f, 1.5f},
                                                    host::LayerMask::Of(bench::kCoinLayer), buffer, 100);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}

void BM_PointerSphereCast(benchmark::State& state) {
    HostField field(static_cast<int>(state.range(0)));
    field.Settle();
    host::RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        float x = static_cast<float>(i % 7) - 3, z = static_cast<float>(i % 9) - 4;
        ++i;
        bool found = field.runtime->physics().SphereCast({x * 0.5f, 12, z * 0.5f - 9}, 0.3f,
                                                         glm::normalize(host::Vector3(0, -1, 0.75f)), 200,
                                                         host::LayerMask::Of(bench::kCoinLayer), hit);
        benchmark::DoNotOptimize(found);
    }
}

#define COIN_COUNTS ->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Spill_Host) COIN_COUNTS;
BENCHMARK(BM_Spill_Bare) COIN_COUNTS;
BENCHMARK(BM_Drag_Host) COIN_COUNTS;
BENCHMARK(BM_Drag_Bare) COIN_COUNTS;
BENCHMARK(BM_Resting_Host)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resting_Bare)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrayOverlap)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerSphereCast)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
