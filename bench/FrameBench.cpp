// Building the frame the renderer is handed, without a window: FrameBuilder::Build on the real game
// with a field of coins, next to the scene walk the GL passes made before the frame was data (every
// component in play visited three times a frame with a dynamic_cast each, for the mesh renderers,
// the coin-face labels and the particle systems, keeping the same ones the passes kept). Both run in
// one process on the same settled field, so their ratio is one measurement.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameField.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/ui/Graphic.h"
// The same file builds at a commit from before the frame builder, to measure the walk there.
#if __has_include("host/render/FrameBuilder.h")
#include "host/render/FrameBuilder.h"
#define HAVE_FRAME_BUILDER 1
#endif

namespace {

constexpr host::Vector2 kScreen{540, 960};

std::filesystem::path BenchDir() {
    return std::filesystem::temp_directory_path() / ("breakbank-bench-frame-" + std::to_string(::getpid()));
}

// The game on a virtual 540 x 960 screen with `count` coins after one second of spill.
struct Field {
    host::Runtime runtime{std::make_unique<host::HeadlessPlatform>(kScreen)};

    explicit Field(int count) {
        host::Random::Seed(7);
        bench::PrepareGameData(BenchDir() / "data");
        bench::FillGameField(runtime, count, 7);
        for (int f = 0; f < 60; ++f)
            runtime.RunFrame();
    }
};

// What the passes' walk found, kept so that the walk is not optimised away.
struct Walked {
    std::vector<const host::MeshRenderer*> renderers;
    std::vector<const host::TextLabel*> faces;
    std::vector<const host::ParticleSystem*> systems;
};

// The walk as the mesh, glyph and particle passes made it: each pass over every component in play,
// a dynamic_cast per component, the same filters.
[[gnu::noinline]] void MeasuredWalkAsThePassesDid(const host::Scene& scene, Walked& out) {
    out.renderers.clear();
    out.faces.clear();
    out.systems.clear();
    scene.ForEachComponent([&](host::Component& c) {
        auto* r = dynamic_cast<host::MeshRenderer*>(&c);
        if (!r || !r->isVisible() || r->mesh->indices.empty()) return;
        out.renderers.push_back(r);
    });
    scene.ForEachComponent([&](host::Component& c) {
        auto* label = dynamic_cast<host::TextLabel*>(&c);
        if (!label || !label->isActiveAndEnabled() || label->rectTransform()) return;
        host::Transform* parent = label->transform().parent();
        if (!parent) return;
        auto* body = parent->gameObject().GetComponent<host::MeshRenderer>();
        if (!body || !body->isVisible()) return;
        out.faces.push_back(label);
    });
    scene.ForEachComponent([&](host::Component& c) {
        auto* system = dynamic_cast<host::ParticleSystem*>(&c);
        if (!system || !system->isActiveAndEnabled()) return;
        out.systems.push_back(system);
    });
}

void BM_SceneWalkOfThePasses(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    Walked walked;
    for (auto _ : state) {
        MeasuredWalkAsThePassesDid(field.runtime.scene(), walked);
        benchmark::DoNotOptimize(walked.renderers.data());
    }
    state.counters["coins"] = static_cast<double>(state.range(0));
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["components"] = 0;
    std::size_t components = 0;
    field.runtime.scene().ForEachComponent([&](host::Component&) { ++components; });
    state.counters["components"] = static_cast<double>(components);
    state.counters["renderers"] = static_cast<double>(walked.renderers.size());
    state.counters["faces"] = static_cast<double>(walked.faces.size());
}

#ifdef HAVE_FRAME_BUILDER
// One Build, kept out of line so that an instruction count can be limited to it
// (scripts/bench-instructions.sh -b build/bench/bench_frame 'BM_FrameBuild/400').
[[gnu::noinline]] const host::RenderFrame& MeasuredBuild(host::FrameBuilder& builder, Field& field) {
    return builder.Build(field.runtime.scene(), kScreen, field.runtime.input());
}

// The field as it lies: after the first frame, what rests is kept from frame to frame.
void BM_FrameBuild(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    host::FrameBuilder builder;
    const host::RenderFrame* frame = &builder.Build(field.runtime.scene(), kScreen, field.runtime.input());
    for (auto _ : state) {
        frame = &MeasuredBuild(builder, field);
        benchmark::DoNotOptimize(frame->instances.data());
    }
    state.counters["coins"] = static_cast<double>(state.range(0));
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["renderers"] = frame->meshRenderers;
    state.counters["batches"] = static_cast<double>(frame->opaque.size() + frame->transparent.size());
    state.counters["faces"] = frame->coinFaces;
}

// Every body written back by the physics before each frame (where it lies, so that the frame's
// content stays the same): nothing of a renderer's placement is kept, as in a spill where every
// coin moves.
void BM_FrameBuildAllMoved(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::vector<host::Transform*> bodies;
    field.runtime.scene().ForEachEnabled<host::Rigidbody>(
        [&](const host::Rigidbody& body) { bodies.push_back(&body.transform()); });
    host::FrameBuilder builder;
    const host::RenderFrame* frame = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        for (host::Transform* t : bodies)
            t->SetWorldPoseFromPhysics(t->position(), t->rotation());
        state.ResumeTiming();
        frame = &MeasuredBuild(builder, field);
        benchmark::DoNotOptimize(frame->instances.data());
    }
    state.counters["coins"] = static_cast<double>(state.range(0));
    state.counters["frames"] = static_cast<double>(state.iterations());
    state.counters["bodies"] = static_cast<double>(bodies.size());
}
#endif

} // namespace

BENCHMARK(BM_SceneWalkOfThePasses)->Arg(25)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
#ifdef HAVE_FRAME_BUILDER
BENCHMARK(BM_FrameBuild)->Arg(25)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBuildAllMoved)->Arg(25)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchDir());
    return 0;
}
