// The window build: the CPU time of a frame of the real game with a field of coins (physics, game
// code and the renderer's GL submission, up to the buffer swap), with the draw calls per frame as a
// counter to show they do not grow with the coins; the start-up of the game binary to its first
// presented menu frame; and the peak memory of an autoplay run of the binary. Needs a display
// (xvfb-run); without one every benchmark is skipped with the reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CoinField.h"
#include "GameField.h"
#include "content/MainScene.h"
#include "core/Layers.h"
#include "flow/ColorThemeSO.h"
#include "flow/Configuration.h"
#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "host/physics/Collider.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"
#include "host/platform/sdl/SdlPlatform.h"
#include "host/render/Renderer.h"
#include "host/render/gl/GlRenderer.h"

extern char** environ;

namespace {

// Why there is no window to measure, or empty when there is a display.
std::string NoDisplayReason() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display) return "no display: DISPLAY is unset (run under xvfb-run)";
    if (driver && std::string(driver) == "dummy") return "no display: SDL_VIDEODRIVER is dummy";
    return {};
}

std::filesystem::path BenchDir() {
    return std::filesystem::temp_directory_path() / ("breakbank-bench-window-" + std::to_string(::getpid()));
}

void PrepareGameData() {
    bench::PrepareGameData(BenchDir() / "data");
}

// The window back end with a fixed frame time of 1/60 s, so every run steps the same physics as a
// phone at 60 frames per second would, however fast the frames are drawn here.
class FixedStepWindow final : public host::Platform {
public:
    explicit FixedStepWindow(std::unique_ptr<host::SdlPlatform> window)
        : window_(std::move(window)) {}
    void PollEvents(host::Runtime& runtime) override { window_->PollEvents(runtime); }
    double NextFrameSeconds(host::Runtime& runtime) override {
        window_->NextFrameSeconds(runtime);
        return 1.0 / 60.0;
    }
    void Render(host::Runtime& runtime) override {
        const auto start = std::chrono::steady_clock::now();
        window_->Render(runtime);
        renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void EndFrame(host::Runtime& runtime) override { window_->EndFrame(runtime); }
    host::Vector2 ScreenSize() const override { return window_->ScreenSize(); }
    // The game asks for the renderer to know that frames are drawn (the room's meshes are made
    // only then), so the field is the one a player sees.
    host::Renderer* renderer() override { return window_->renderer(); }
    host::SdlPlatform& window() { return *window_; }
    // Wall time spent in Render (the renderer's scene walk and GL submission), summed.
    double renderSeconds = 0;

private:
    std::unique_ptr<host::SdlPlatform> window_;
};

std::unique_ptr<host::SdlPlatform> OpenWindow(std::string& error) {
    host::SdlPlatform::Settings settings;
    settings.hidden = true;
    settings.vsync = false;
    // Frames run back to back here, far over any budget: the scene's scale is the benchmark's own.
    settings.autoResolution = false;
    settings.makeRenderer = host::GlRenderer::Open;
    return host::SdlPlatform::Open(settings, error);
}

// The game in a window, in Gameplay on a collect level that never ends, its bank gone and `count`
// coins dropped on the field from the theme's coin templates (each coin the template nearest in
// size to the coin field's coin).
struct WindowField {
    std::unique_ptr<host::Runtime> runtime;
    FixedStepWindow* platform = nullptr;

    bool Open(int count, std::uint32_t seed, std::string& error) {
        host::Random::Seed(seed);
        auto window = OpenWindow(error);
        if (!window) return false;
        auto fixed = std::make_unique<FixedStepWindow>(std::move(window));
        platform = fixed.get();
        runtime = std::make_unique<host::Runtime>(std::move(fixed));
        PrepareGameData();
        bench::FillGameField(*runtime, count, seed);
        // The game paces itself to 60 frames per second; here frames run back to back.
        runtime->SetTargetFrameRate(1000000);
        return true;
    }
    const host::Renderer::FrameStats& stats() { return platform->window().renderer()->lastFrameStats(); }
};

// Frame time with `count` coins falling and settling on the table, after one second of spill, with
// the shadow map on (second argument 1) or off (0): compare the two rows of one coin count for what
// shadows cost. Every case times the same kWindowFrames frames of its field, however fast they run,
// each of them drawn (a frame that looks like the last one would otherwise not be).
constexpr int kWindowFrames = 240;
void WindowFrame(benchmark::State& state, int count, bool shadows, float sceneScale) {
    if (const std::string why = NoDisplayReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    WindowField field;
    std::string error;
    if (!field.Open(count, 7, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    field.platform->window().renderer()->SetShadows(shadows);
    field.platform->window().renderer()->SetSceneScale(sceneScale);
    for (int f = 0; f < 60; ++f)
        field.runtime->RunFrame();
    long drawCalls = 0, instances = 0, triangles = 0, casters = 0, frames = 0;
    field.platform->renderSeconds = 0;
    int minDraws = 1 << 30, maxDraws = 0;
    for (auto _ : state) {
        // Every frame is drawn, even once the pile rests: this is what drawing a frame costs.
        field.runtime->RedrawNextFrame();
        field.runtime->RunFrame();
        const host::Renderer::FrameStats& s = field.stats();
        drawCalls += s.drawCalls;
        instances += s.instances;
        triangles += s.triangles;
        casters += s.shadowCasters;
        minDraws = std::min(minDraws, s.drawCalls);
        maxDraws = std::max(maxDraws, s.drawCalls);
        ++frames;
    }
    const auto perFrame = [&](long total) { return static_cast<double>(total) / std::max(1L, frames); };
    state.counters["coins"] = count;
    state.counters["shadows"] = shadows ? 1 : 0;
    state.counters["shadow_casters"] = perFrame(casters);
    state.counters["draw_calls"] = perFrame(drawCalls);
    state.counters["draw_calls_min"] = minDraws;
    state.counters["draw_calls_max"] = maxDraws;
    state.counters["instances"] = perFrame(instances);
    state.counters["triangles"] = perFrame(triangles);
    state.counters["mesh_batches"] = field.stats().meshBatches;
    state.counters["render_ms"] =
        field.platform->renderSeconds * 1000.0 / static_cast<double>(std::max(1L, frames));
}

void BM_WindowFrame(benchmark::State& state) {
    WindowFrame(state, static_cast<int>(state.range(0)), state.range(1) != 0, 1.0f);
}

// The same frame with shadows and the scene drawn at a lowered scale (percent of the window's
// resolution), stretched over the window under the interface: what a slow device's frame costs
// once its resolution has stepped down. Compare with BM_WindowFrame of the same coins, shadows on.
void BM_WindowFrameScaled(benchmark::State& state) {
    WindowFrame(state, static_cast<int>(state.range(0)), true, static_cast<float>(state.range(1)) / 100.0f);
    state.counters["scene_percent"] = static_cast<double>(state.range(1));
}

struct ChildRun {
    bool ok = false;
    std::string error;
    double seconds = 0;
    long maxRssKb = 0;
};

// Starts `args` with its error output (and, unless `output` is given, its standard output) sent
// nowhere and waits for it: wall time from the spawn to the exit, or, with `until`, to the moment
// the child has written and closed that file; and the child's peak resident memory.
ChildRun SpawnAndWait(std::vector<std::string> args, int output = -1, const std::string& until = {}) {
    ChildRun run;
    int watch = -1;
    if (!until.empty()) {
        watch = inotify_init1(IN_CLOEXEC);
        const std::filesystem::path file(until);
        if (watch < 0 || inotify_add_watch(watch, file.parent_path().c_str(), IN_CLOSE_WRITE) < 0) {
            run.error = "cannot watch " + file.parent_path().string();
            return run;
        }
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&files, output, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        run.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    double seconds = -1;
    if (watch >= 0) {
        // Events of the watched folder until the file is closed after writing (or the child is gone).
        const std::string name = std::filesystem::path(until).filename().string();
        alignas(inotify_event) char events[4096];
        for (bool seen = false; !seen;) {
            const ssize_t got = read(watch, events, sizeof events);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0 && name == e->name) seen = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(watch);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        run.error = "lost the child process";
        return run;
    }
    run.seconds = seconds >= 0
                      ? seconds
                      : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error =
            args[0] + " exited with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return run;
    }
    run.ok = true;
    return run;
}

// How this program runs as the measuring go-between (see RunGame).
constexpr const char* kMeasureFlag = "--measure-child";
// Followed by a file: the time is taken when the game has written it, not at the game's exit.
constexpr const char* kUntilFlag = "--until";
std::string selfPath;

// Runs the game binary with `args` to its end. Linux hands a spawned child the peak memory of the
// process it was spawned from, so a child of this (large) benchmark process would report at least
// this process's size: the game is started by a fresh, small copy of this program, which reports
// the game's own figures back on a pipe.
ChildRun RunGame(const std::vector<std::string>& args, const std::string& until = {}) {
    std::vector<std::string> all = {selfPath, kMeasureFlag};
    if (!until.empty()) all.insert(all.end(), {kUntilFlag, until});
    all.push_back(BREAKBANK_BINARY);
    all.insert(all.end(), args.begin(), args.end());
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {false, "no pipe", 0, 0};
    const ChildRun between = SpawnAndWait(all, pipeEnds[1]);
    close(pipeEnds[1]);
    char text[512] = {};
    const ssize_t got = read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    if (!between.ok) return between;
    ChildRun run;
    int ok = 0;
    if (got <= 0 || std::sscanf(text, "%d %lf %ld", &ok, &run.seconds, &run.maxRssKb) != 3)
        return {false, "no report from the measuring process", 0, 0};
    run.ok = ok == 1;
    if (!run.ok) run.error = std::string("the game failed: ") + text;
    return run;
}

// The go-between: runs argv[2..] and prints "<ok> <seconds> <peak KB> <error>".
int MeasureChild(int argc, char** argv) {
    int first = 2;
    std::string until;
    if (argc > 4 && std::string(argv[2]) == kUntilFlag) {
        until = argv[3];
        first = 4;
    }
    const ChildRun run = SpawnAndWait(std::vector<std::string>(argv + first, argv + argc), -1, until);
    std::printf("%d %.6f %ld %s\n", run.ok ? 1 : 0, run.seconds, run.maxRssKb, run.error.c_str());
    return 0;
}

// Process start to the first presented menu frame: `breakbank --frames 1` from its spawn to the state
// dump it writes right after that frame, with a new data folder each time (a first start). The
// exit after the frame (its save, the sound thread's end) is not included.
void BM_StartupToFirstFrame(benchmark::State& state) {
    if (const std::string why = NoDisplayReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::filesystem::path data = BenchDir() / "startup";
    double worst = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(BenchDir());
        const std::string dump = (BenchDir() / "startup-dump.json").string();
        std::filesystem::remove(dump);
        const ChildRun run = RunGame(
            {"--frames", "1", "--seed", "4", "--data-dir", data.string(), "--dump-state", dump}, dump);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        worst = std::max(worst, run.seconds);
    }
    state.counters["worst_s"] = worst;
}

// The same inside this process, from the start of the configuration loading to the end of the first
// frame's drawing (window, configuration, scene, first RunFrame; no process start-up, no exit).
void BM_StartupInProcess(benchmark::State& state) {
    if (const std::string why = NoDisplayReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Configuration::LoadAll(Configuration::DefaultFolder());
        std::string error;
        auto window = OpenWindow(error);
        if (!window) {
            state.SkipWithError(("no window: " + error).c_str());
            break;
        }
        auto runtime = std::make_unique<host::Runtime>(std::move(window));
        PrepareGameData();
        content::BuildMainScene(runtime->scene());
        runtime->RunFrame();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        runtime->Quit();
    }
}

// Peak resident memory of `breakbank --frames 300 --autoplay` (the bot breaks the first bank and
// plays), from the child's own resource usage.
void BM_PeakMemoryAutoplay(benchmark::State& state) {
    if (const std::string why = NoDisplayReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::filesystem::path data = BenchDir() / "autoplay";
    long peakKb = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const ChildRun run =
            RunGame({"--frames", "300", "--autoplay", "--seed", "4", "--data-dir", data.string()});
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        peakKb = std::max(peakKb, run.maxRssKb);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

} // namespace

BENCHMARK(BM_WindowFrame)
    ->ArgsProduct({{25, 100, 200, 400}, {0, 1}})
    ->ArgNames({"coins", "shadows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kWindowFrames);
BENCHMARK(BM_WindowFrameScaled)
    ->ArgsProduct({{25, 200}, {85, 50}})
    ->ArgNames({"coins", "scene_percent"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kWindowFrames);
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeakMemoryAutoplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == kMeasureFlag) return MeasureChild(argc, argv);
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchDir());
    return 0;
}
