// How a candidate set of solver and sleeping settings plays, measured in the real game: piles of
// coins (how soon they sleep, whether they creep), coins flung at the room's walls (whether one
// ever leaves the room), the bot over every shipped level, and frames of a spill or of a pile settling
// in a function of their own for callgrind (scripts/physics-feel.sh runs it all for a candidate).
//
//   physics_feel [SETTINGS] piles  [--counts 25,100,200,400] [--seeds 7,8,9]
//   physics_feel [SETTINGS] walls
//   physics_feel [SETTINGS] bot    [--seeds 1,4,7]
//   physics_feel [SETTINGS] frames --count N --seed S (--spill | --settle)
//
// SETTINGS (the game's own when left out): --iterations N --residual X
// --warmstart X --split-impulse 0|1 --split-threshold X --sleep-linear X --sleep-angular X
// --moving-iterations N --moving-speed X
//
// One line per measurement, words and key=value pairs. Exit status 0 when everything measured
// kept the feel (every pile asleep, no coin out of the room, every level won), 1 otherwise, 64 for
// a bad command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <valgrind/callgrind.h>

#include "CoinField.h"
#include "GameField.h"
#include "app/AutoplayBot.h"
#include "content/MainScene.h"
#include "flow/LevelsConfiguration.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/platform/Storage.h"

namespace {

using host::Vector3;
using Layout = content::Layout;

constexpr int kFps = 60;
constexpr int kUsage = 64;

struct Options {
    host::PhysicsSettings settings;
    std::string command;
    std::vector<int> counts{25, 100, 200, 400};
    std::vector<int> seeds;
    int count = 200;
    int seed = 7;
    bool spill = false;
    bool settle = false;
};

std::vector<int> ParseList(const std::string& text) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(std::atoi(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return out;
}

bool Parse(int argc, char** argv, Options& o) {
    host::PhysicsSettings& s = o.settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        auto number = [&] { return static_cast<float>(std::atof(value().c_str())); };
        if (arg == "--iterations")
            s.solverIterations = static_cast<int>(number());
        else if (arg == "--residual")
            s.solverResidualThreshold = number();
        else if (arg == "--warmstart")
            s.warmstartingFactor = number();
        else if (arg == "--split-impulse")
            s.splitImpulse = number() != 0;
        else if (arg == "--split-threshold")
            s.splitImpulsePenetrationThreshold = number();
        else if (arg == "--sleep-linear")
            s.sleepLinearSpeed = number();
        else if (arg == "--sleep-angular")
            s.sleepAngularSpeed = number();
        else if (arg == "--moving-iterations")
            s.movingSolverIterations = static_cast<int>(number());
        else if (arg == "--moving-speed")
            s.movingSpeed = number();
        else if (arg == "--counts")
            o.counts = ParseList(value());
        else if (arg == "--seeds")
            o.seeds = ParseList(value());
        else if (arg == "--count")
            o.count = std::atoi(value().c_str());
        else if (arg == "--seed")
            o.seed = std::atoi(value().c_str());
        else if (arg == "--spill")
            o.spill = true;
        else if (arg == "--settle")
            o.settle = true;
        else if (o.command.empty() && arg.rfind("--", 0) != 0)
            o.command = arg;
        else
            return false;
    }
    if (o.seeds.empty()) o.seeds = o.command == "bot" ? std::vector<int>{1, 4, 7} : std::vector<int>{7, 8, 9};
    return !o.command.empty() && (o.command != "frames" || o.spill != o.settle);
}

std::unique_ptr<host::Runtime> MakeRuntime(const host::PhysicsSettings& settings, int seed) {
    host::Random::Seed(static_cast<std::uint32_t>(seed));
    auto runtime = std::make_unique<host::Runtime>();
    runtime->physics().Configure(settings);
    bench::PrepareGameData(std::filesystem::temp_directory_path() / "breakbank-physics-feel");
    return runtime;
}

// The bodies of the coins on the field (a coin the tray merges away leaves its entry empty).
std::vector<host::Ref<host::Rigidbody>> CoinBodies(host::Runtime& runtime) {
    std::vector<host::Ref<host::Rigidbody>> bodies;
    for (Coin* coin : runtime.scene().FindObjectsOfType<Coin>())
        if (coin->Rigidbody && coin->Rigidbody->isInWorld()) bodies.push_back(coin->Rigidbody);
    return bodies;
}

// A pile: the seconds until every coin sleeps (a minute and a half at most), and how far the coins
// moved between 20 s and 25 s after the drop: a pile asleep by then moves by nothing, one that
// creeps keeps sliding.
bool Piles(const Options& o) {
    constexpr int kDriftFrom = 20 * kFps, kDriftTo = 25 * kFps;
    bool kept = true;
    for (int count : o.counts) {
        for (int seed : o.seeds) {
            auto runtime = MakeRuntime(o.settings, seed);
            bench::FillGameField(*runtime, count, static_cast<std::uint32_t>(seed));
            const std::vector<host::Ref<host::Rigidbody>> coins = CoinBodies(*runtime);
            std::vector<Vector3> from;
            float maxDrift = 0, meanDrift = 0;
            int frame = 0, asleepAt = -1;
            for (; frame < 90 * kFps; ++frame) {
                runtime->RunFrame();
                if (frame + 1 == kDriftFrom)
                    for (const auto& rb : coins)
                        from.push_back(rb ? rb->position() : Vector3(0));
                if (frame + 1 == kDriftTo) {
                    for (std::size_t i = 0; i < coins.size(); ++i) {
                        if (!coins[i]) continue;
                        const float d = glm::distance(coins[i]->position(), from[i]);
                        maxDrift = std::max(maxDrift, d);
                        meanDrift += d / static_cast<float>(coins.size());
                    }
                }
                if (asleepAt < 0 && frame >= kFps && runtime->physics().awakeBodyCount() == 0)
                    asleepAt = frame + 1;
                if (asleepAt >= 0 && frame + 1 >= kDriftTo) break;
            }
            kept = kept && asleepAt >= 0;
            std::printf("pile count=%d seed=%d asleep_s=%s drift_max_mm=%.2f drift_mean_mm=%.3f\n", count,
                        seed,
                        asleepAt < 0 ? "never" : std::to_string(asleepAt / static_cast<double>(kFps)).c_str(),
                        maxDrift * 1000, meanDrift * 1000);
            std::fflush(stdout);
        }
    }
    return kept;
}

// How far a point lies outside the room (past a wall, under the table's top, over the lid); 0 inside.
float OutsideBy(Vector3 p) {
    return std::max({std::abs(p.x) - Layout::kFieldHalfWidth, Layout::kFieldFront - p.z,
                     p.z - Layout::kFieldBack, -p.y, p.y - Layout::kCeiling, 0.0f});
}

// A coin flung at each wall and into the corners from the middle of the table at the speeds a
// player gives it (a fresh pick, half-way, a full drag, the steered flick and beyond), flat and
// tilted, with a few coins lying along the way: it must stay in the room every frame, and the
// room never has to put it back. Also reported: how deep the middle of a coin ever went into a wall
// or the table.
bool Walls(const Options& o) {
    struct Aim {
        const char* name;
        Vector3 direction;
    };
    const Aim aims[] = {{"left", {-1, 0, 0}},           {"right", {1, 0, 0}},
                        {"front", {0, 0, -1}},          {"back", {0, 0, 1}},
                        {"far-left", {-0.6f, 0, 0.8f}}, {"near-right", {0.6f, 0, -0.8f}},
                        {"down-left", {-1, -0.5f, 0}}};
    const float speeds[] = {5, 17.5f, 30, 40, 60};
    const float tilts[] = {0, 35};
    constexpr float kThrough = 0.3f;
    int out = 0, cases = 0;
    float worst = 0;
    for (const Aim& aim : aims) {
        for (float speed : speeds) {
            for (float tilt : tilts) {
                auto runtime = MakeRuntime(o.settings, 7);
                bench::FillGameField(*runtime, 12, 7);
                for (int i = 0; i < 120; ++i)
                    runtime->RunFrame();
                LevelManager& lm = LevelManager::instance();
                Coin& coin =
                    runtime->scene().Instantiate(*lm.CurrentTheme->CoinsTemplates.front(), {0, 1, 0},
                                                 host::AngleAxisDegrees(tilt, {1, 0, 1}), &lm.transform());
                runtime->RunFrame();
                coin.Rigidbody->SetVelocity(glm::normalize(aim.direction) * speed);
                host::ClearLogHistory();
                host::Ref<Coin> flung(coin);
                std::string why;
                float deepest = 0;
                for (int i = 0; i < 3 * kFps && flung; ++i) {
                    runtime->RunFrame();
                    if (flung) deepest = std::max(deepest, OutsideBy(flung->transform().position()));
                }
                // The middle of a coin that hits hard may sink into a wall or the table for a step
                // and come back out; past the coin's own radius it has gone through.
                if (deepest > kThrough) why = "outside by " + std::to_string(deepest);
                for (const std::string& line : host::LogHistory())
                    if (line.find("left the room") != std::string::npos) why = line;
                ++cases;
                worst = std::max(worst, deepest);
                if (!why.empty()) {
                    ++out;
                    std::printf("wall OUT aim=%s speed=%.1f tilt=%.0f %s\n", aim.name, speed, tilt,
                                why.c_str());
                }
            }
        }
    }
    std::printf("walls cases=%d out=%d deepest_mm=%.1f\n", cases, out, worst * 1000);
    return out == 0;
}

// The bot over every shipped level with each seed: levels won, lost, whether it gave up, frames.
bool Bot(const Options& o) {
    bool kept = true;
    for (int seed : o.seeds) {
        auto runtime = MakeRuntime(o.settings, seed);
        std::filesystem::remove(host::Storage::DataDir() + "/zqpp");
        content::BuildMainScene(runtime->scene());
        const int levels = static_cast<int>(LevelsConfiguration::instance()->AllLevels.size());
        breakbank::AutoplayBot& bot = breakbank::AddAutoplayBot(runtime->scene(), levels);
        long frames = 0;
        while (!runtime->quitRequested() && frames < 60L * 60 * 60) {
            runtime->RunFrame();
            ++frames;
        }
        for (const std::string& line : host::LogHistory())
            if (line.rfind("autoplay:", 0) == 0 && line.find("GameOverWin") == std::string::npos)
                std::printf("bot seed=%d %s\n", seed, line.c_str());
        const bool won = bot.levelsFinished() == levels && bot.levelsLost() == 0 && !bot.gaveUp();
        kept = kept && won;
        std::printf("bot seed=%d levels=%d won=%d lost=%d gave_up=%d frames=%ld\n", seed, levels,
                    bot.levelsFinished(), bot.levelsLost(), bot.gaveUp() ? 1 : 0, frames);
        std::fflush(stdout);
    }
    return kept;
}

// The frames counted by callgrind: run it with --instr-atstart=no, and only these frames are
// instrumented (the rest runs at full speed).
__attribute__((noinline)) void MeasuredFrames(host::Runtime& runtime, int frames) {
    CALLGRIND_START_INSTRUMENTATION;
    for (int f = 0; f < frames; ++f)
        runtime.RunFrame();
    CALLGRIND_STOP_INSTRUMENTATION;
}

// The spill (the first 3 s after the drop, everything moves) or the settling (from 3 s to 15 s:
// the pile coming to rest and, with good settings, falling asleep).
bool Frames(const Options& o) {
    auto runtime = MakeRuntime(o.settings, o.seed);
    bench::FillGameField(*runtime, o.count, static_cast<std::uint32_t>(o.seed));
    int measured = 3 * kFps;
    if (o.settle) {
        for (int f = 0; f < 3 * kFps; ++f)
            runtime->RunFrame();
        measured = 12 * kFps;
    }
    MeasuredFrames(*runtime, measured);
    std::printf("frames count=%d seed=%d phase=%s measured=%d awake=%d\n", o.count, o.seed,
                o.spill ? "spill" : "settle", measured, runtime->physics().awakeBodyCount());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [SETTINGS] piles|walls|bot|frames [OPTIONS] (see the source's head)\n",
                     argv[0]);
        return kUsage;
    }
    const host::PhysicsSettings& s = o.settings;
    std::printf("settings iterations=%d residual=%g warmstart=%g split_impulse=%d "
                "split_threshold=%g sleep_linear=%g sleep_angular=%g moving_iterations=%d "
                "moving_speed=%g\n",
                s.solverIterations, static_cast<double>(s.solverResidualThreshold),
                static_cast<double>(s.warmstartingFactor), s.splitImpulse ? 1 : 0,
                static_cast<double>(s.splitImpulsePenetrationThreshold),
                static_cast<double>(s.sleepLinearSpeed), static_cast<double>(s.sleepAngularSpeed),
                s.movingSolverIterations, static_cast<double>(s.movingSpeed));
    bool kept = false;
    if (o.command == "piles")
        kept = Piles(o);
    else if (o.command == "walls")
        kept = Walls(o);
    else if (o.command == "bot")
        kept = Bot(o);
    else if (o.command == "frames")
        kept = Frames(o);
    else
        return kUsage;
    return kept ? 0 : 1;
}
