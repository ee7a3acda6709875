// How a drag feels, measured in the real game with scripted fingers on the headless screen: how far
// the held coin trails a finger moving at a steady speed, where it rests under a still finger, how
// far it travels when let go just after the finger stopped, and what a drag out of a pile does to
// the coins around it. The figures are in screen pixels of the screen measured (and world units
// where a distance on the table says more); docs/decisions/drag-feel.md keeps them.
//
//   drag_feel [--smoke] [--screens 540x960,1080x1920]
//
// --smoke measures one case of each kind on one screen (the test suite runs it). Exit status 0
// when every scripted drag picked its coin and every figure is a number, 1 otherwise, 64 for a bad
// command line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameField.h"
#include "gameplay/CoinMerger.h"
#include "host/platform/headless/HeadlessPlatform.h"
#include "host/render/Camera.h"

namespace {

using host::Vector2;
using host::Vector3;

constexpr int kFps = 60;
constexpr int kUsage = 64;
// The coin dragged in the single-coin cases: a middle-sized one of the first theme.
constexpr int32_t kCoinValue = 10;

int g_faults = 0;

void Fault(const std::string& what) {
    std::printf("FAULT %s\n", what.c_str());
    ++g_faults;
}

// The real game on a headless screen of this size, in play on an endless level with no bank, the
// tray's merging off (a drag's figures are the drag's alone, not a merge's) and coins placed by
// hand.
class Table {
public:
    explicit Table(Vector2 screen) {
        runtime_ = std::make_unique<host::Runtime>(std::make_unique<host::HeadlessPlatform>(screen));
        bench::PrepareGameData(DataDir());
        bench::FillGameField(*runtime_, 0, 1);
        // The field keeps its tray from merging by moving the tray's volume under the table; here
        // the volume is where the player sees the tray (the drags end in it, and what lands in it
        // is counted), and the tray's merging is off instead.
        host::Transform& volume = CoinMerger::instance().TrayTrigger->transform();
        volume.SetLocalPosition(host::Vector3(0));
        CoinMerger::instance().SetEnabled(false);
    }
    ~Table() { runtime_->Quit(); }

    static std::filesystem::path DataDir() {
        static const std::filesystem::path dir = [] {
            auto d = std::filesystem::temp_directory_path() /
                     ("breakbank-drag-feel-" + std::to_string(::getpid()));
            std::filesystem::create_directories(d);
            return d;
        }();
        return dir;
    }

    Coin& Spawn(int32_t value, Vector3 at) {
        LevelManager& level = LevelManager::instance();
        return runtime_->scene().Instantiate(*level.FindTemplate(value), at, host::IdentityRotation(),
                                             &level.transform());
    }
    Vector2 Screen(Vector3 world) const {
        const Vector3 s = host::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The floor point under a screen point (the table's top, y = 0), by the camera's ray.
    Vector3 FloorUnder(Vector2 screen) const {
        const host::Ray ray = host::Camera::main()->ScreenPointToRay(screen);
        const float t = -ray.origin.y / ray.direction.y;
        return ray.origin + ray.direction * t;
    }
    void Finger(host::PointerEvent::Kind kind, Vector2 at) { platform().Feed({kind, at}); }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime_->RunFrame();
    }
    Vector2 screenSize() const { return runtime_->screenSize(); }
    Coin* Held() const { return LevelManager::instance().SelectedCoin(); }
    std::vector<Coin*> CoinsInTray() { return CoinMerger::instance().CoinsInTray(); }
    std::vector<Coin*> Coins() { return runtime_->scene().FindObjectsOfType<Coin>(); }

private:
    host::HeadlessPlatform& platform() { return dynamic_cast<host::HeadlessPlatform&>(runtime_->platform()); }
    std::unique_ptr<host::Runtime> runtime_;
};

float Planar(Vector3 a, Vector3 b) {
    return glm::distance(Vector2(a.x, a.z), Vector2(b.x, b.z));
}

// Frames until the coin lies still (its body asleep, or slower than 0.02 units/s) or `seconds`
// have gone by.
void UntilStill(Table& table, Coin& coin, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * kFps); ++f) {
        table.Frames();
        if (!coin.Rigidbody || coin.Rigidbody->IsSleeping() ||
            glm::length(coin.Rigidbody->velocity()) < 0.02f)
            return;
    }
}

// The straight line a finger follows across the table: from its front left corner to its back
// right one, a little inside the walls: the longest line on the table a finger can take.
struct Line {
    Vector2 from, to;
};
Line Diagonal(const Table& table) {
    const float w = content::Layout::kFieldHalfWidth - 0.8f;
    return {table.Screen({-w, 0, content::Layout::kFieldFront + 1.6f}),
            table.Screen({w, 0, content::Layout::kFieldBack - 1.0f})};
}

// 1. The trail: a coin under the finger at the line's start, the finger pressed and moved along the
// line at `speed` px/s; the screen distance from the finger to the coin's centre at each moment.
void MeasureTrail(Vector2 screen, const std::vector<float>& speeds, const std::vector<float>& moments) {
    for (float speed : speeds) {
        Table table(screen);
        const Line line = Diagonal(table);
        const float length = glm::distance(line.from, line.to);
        const Vector2 dir = (line.to - line.from) / length;
        Coin& coin = table.Spawn(kCoinValue, table.FloorUnder(line.from) + Vector3(0, 0.1f, 0));
        host::Ref<Coin> ref(coin);
        table.Frames(30);
        table.Finger(host::PointerEvent::Kind::Down, table.Screen(coin.transform().position()));
        table.Frames();
        if (table.Held() != &coin) {
            Fault("trail: the press did not pick the coin");
            continue;
        }
        const Vector2 start = table.Screen(coin.transform().position());
        std::string row;
        std::size_t next = 0;
        for (int f = 1; next < moments.size(); ++f) {
            const float t = static_cast<float>(f) / kFps;
            const float travelled = speed * t;
            if (travelled > glm::distance(start, line.to)) {
                // The finger would be past the table's far corner: no steady drag lasts this long.
                for (; next < moments.size(); ++next) {
                    char cell[64];
                    std::snprintf(cell, sizeof cell, " t%.1f=off-table", static_cast<double>(moments[next]));
                    row += cell;
                }
                break;
            }
            const Vector2 finger = start + dir * travelled;
            table.Finger(host::PointerEvent::Kind::Move, finger);
            table.Frames();
            if (std::abs(t - moments[next]) < 0.5f / kFps) {
                const Vector2 at = table.Screen(ref->transform().position());
                const float trail = glm::distance(finger, at);
                // From where the coin heads for (the floor point under the finger, at the held
                // height): the trail without the offset at which a caught-up coin rests.
                const float lag =
                    glm::distance(table.Screen(table.FloorUnder(finger) + Vector3(0, 1, 0)), at);
                if (!std::isfinite(trail) || !std::isfinite(lag)) Fault("trail: not a number");
                char cell[96];
                std::snprintf(cell, sizeof cell, " t%.1f=%.0fpx(lag %.0f)",
                              static_cast<double>(moments[next]), static_cast<double>(trail),
                              static_cast<double>(lag));
                row += cell;
                ++next;
            }
        }
        std::printf("trail screen=%.0fx%.0f speed=%.0fpx/s line=%.0fpx%s\n", static_cast<double>(screen.x),
                    static_cast<double>(screen.y), static_cast<double>(speed), static_cast<double>(length),
                    row.c_str());
        table.Finger(host::PointerEvent::Kind::Up, table.Screen(ref->transform().position()));
        table.Frames();
    }
}

// 2. At rest under a still finger: the coin picked at a point of the table and held there for a
// second; where its centre shows relative to the touch point (x right, y up, in px).
void MeasureRest(Vector2 screen, const std::vector<Vector3>& points) {
    for (Vector3 p : points) {
        Table table(screen);
        Coin& coin = table.Spawn(kCoinValue, p + Vector3(0, 0.1f, 0));
        table.Frames(30);
        const Vector2 touch = table.Screen(coin.transform().position());
        table.Finger(host::PointerEvent::Kind::Down, touch);
        table.Frames(kFps);
        if (table.Held() != &coin) {
            Fault("rest: the press did not pick the coin");
            continue;
        }
        const Vector2 offset = table.Screen(coin.transform().position()) - touch;
        std::printf("rest screen=%.0fx%.0f at=(%.1f,%.1f) offset=(%+.0f,%+.0f)px height=%.2f\n",
                    static_cast<double>(screen.x), static_cast<double>(screen.y), static_cast<double>(p.x),
                    static_cast<double>(p.z), static_cast<double>(offset.x), static_cast<double>(offset.y),
                    static_cast<double>(coin.transform().position().y));
        table.Finger(host::PointerEvent::Kind::Up, touch);
        table.Frames();
    }
}

// 3. Let go after the finger stopped: a quick drag (1000 px/s) from the back of the table to the
// middle of the tray, the finger still there for `frames` frames, then lifted; how far the coin
// travels from where it was at the release until it lies still, and where it ends from the finger.
void MeasureRelease(Vector2 screen, const std::vector<int>& framesStill) {
    for (int still : framesStill) {
        Table table(screen);
        Coin& coin = table.Spawn(kCoinValue, {0, 0.1f, 1.0f});
        host::Ref<Coin> ref(coin);
        table.Frames(30);
        const Vector2 from = table.Screen(coin.transform().position());
        const Vector3 trayCenter = CoinMerger::instance().TrayTrigger->bounds().center;
        const Vector2 to = table.Screen({trayCenter.x, 0, trayCenter.z});
        table.Finger(host::PointerEvent::Kind::Down, from);
        table.Frames();
        if (table.Held() != &coin) {
            Fault("release: the press did not pick the coin");
            continue;
        }
        const float length = glm::distance(from, to);
        const int moveFrames = std::max(1, static_cast<int>(std::round(length / 1000.0f * kFps)));
        for (int f = 1; f <= moveFrames; ++f) {
            table.Finger(host::PointerEvent::Kind::Move,
                         from + (to - from) * (static_cast<float>(f) / moveFrames));
            table.Frames();
        }
        table.Frames(still);
        const Vector3 released = ref->transform().position();
        const float gap = Planar(released, table.FloorUnder(to));
        table.Finger(host::PointerEvent::Kind::Up, to);
        table.Frames();
        UntilStill(table, *ref, 4);
        const Vector3 rest = ref->transform().position();
        const float travel = Planar(released, rest);
        // On the table: the coin's drop from the held height is no travel.
        const float travelPx =
            glm::distance(table.Screen({released.x, 0, released.z}), table.Screen({rest.x, 0, rest.z}));
        const bool inTray = [&] {
            const std::vector<Coin*> in = table.CoinsInTray();
            return std::find(in.begin(), in.end(), ref.get()) != in.end();
        }();
        if (!std::isfinite(travel)) Fault("release: not a number");
        std::printf(
            "release screen=%.0fx%.0f still=%dframes behind-finger-at-release=%.2fu travel=%.2fu(%.0fpx) "
            "rest-from-finger=%.2fu in-tray=%s\n",
            static_cast<double>(screen.x), static_cast<double>(screen.y), still, static_cast<double>(gap),
            static_cast<double>(travel), static_cast<double>(travelPx),
            static_cast<double>(Planar(rest, table.FloorUnder(to))), inTray ? "yes" : "no");
    }
}

// 4. Out of a pile: `count` coins of mixed values dropped on one spot of the table and let settle;
// the top one is dragged (1000 px/s) into the middle of the tray and let go there. How many of the
// other coins moved (more than 0.1 units on the table) and how many of them lie in the tray after.
void MeasurePile(Vector2 screen, const std::vector<unsigned>& seeds, int count) {
    int movedAll = 0, trayAll = 0, runs = 0;
    for (unsigned seed : seeds) {
        Table table(screen);
        host::Random::Seed(seed);
        const int32_t values[] = {1, 2, 5, 10, 25};
        const Vector3 spot(0, 0, 0.5f);
        for (int i = 0; i < count; ++i) {
            const Vector3 jitter = host::Random::InsideUnitSphere() * 0.5f;
            table.Spawn(values[static_cast<std::size_t>(host::Random::Range(0, 5))],
                        spot + Vector3(jitter.x, 0.3f + 0.25f * static_cast<float>(i), jitter.z));
        }
        table.Frames(4 * kFps);
        std::vector<Coin*> coins = table.Coins();
        Coin* top = nullptr;
        for (Coin* c : coins)
            if (!top || c->transform().position().y > top->transform().position().y) top = c;
        const Vector2 from = table.Screen(top->transform().position());
        table.Finger(host::PointerEvent::Kind::Down, from);
        table.Frames();
        Coin* held = table.Held();
        if (!held) {
            Fault("pile: the press picked no coin");
            continue;
        }
        std::vector<std::pair<host::Ref<Coin>, Vector3>> others;
        for (Coin* c : coins)
            if (c != held) others.emplace_back(host::Ref<Coin>(*c), c->transform().position());
        const Vector3 trayCenter = CoinMerger::instance().TrayTrigger->bounds().center;
        const Vector2 to = table.Screen({trayCenter.x, 0, trayCenter.z});
        const int moveFrames =
            std::max(1, static_cast<int>(std::round(glm::distance(from, to) / 1000.0f * kFps)));
        for (int f = 1; f <= moveFrames; ++f) {
            table.Finger(host::PointerEvent::Kind::Move,
                         from + (to - from) * (static_cast<float>(f) / moveFrames));
            table.Frames();
        }
        table.Frames(kFps / 2); // the coin catches up with the finger over the tray
        table.Finger(host::PointerEvent::Kind::Up, to);
        table.Frames(2 * kFps);
        const std::vector<Coin*> inTray = table.CoinsInTray();
        int moved = 0, intoTray = 0;
        for (const auto& [coin, before] : others) {
            if (!coin) continue;
            if (Planar(before, coin->transform().position()) > 0.1f) ++moved;
            if (std::find(inTray.begin(), inTray.end(), coin.get()) != inTray.end()) ++intoTray;
        }
        const bool heldInTray = std::find(inTray.begin(), inTray.end(), held) != inTray.end();
        if (!heldInTray) Fault("pile: the coin let go over the middle of the tray is not in it");
        std::printf("pile screen=%.0fx%.0f seed=%u coins=%d picked-top=%s others-moved=%d others-in-tray=%d "
                    "dragged-in-tray=%s\n",
                    static_cast<double>(screen.x), static_cast<double>(screen.y), seed, count,
                    held == top ? "yes" : "no", moved, intoTray, heldInTray ? "yes" : "no");
        movedAll += moved;
        trayAll += intoTray;
        ++runs;
    }
    if (runs > 0)
        std::printf("pile screen=%.0fx%.0f runs=%d others-moved-per-drag=%.1f others-in-tray-per-drag=%.1f\n",
                    static_cast<double>(screen.x), static_cast<double>(screen.y), runs,
                    static_cast<double>(movedAll) / runs, static_cast<double>(trayAll) / runs);
}

bool ParseScreens(const std::string& text, std::vector<Vector2>& out) {
    out.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        int w = 0, h = 0;
        if (std::sscanf(text.substr(start, end - start).c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64)
            return false;
        out.emplace_back(w, h);
        start = end + 1;
    }
    return !out.empty();
}

} // namespace

int main(int argc, char** argv) {
    bool smoke = false;
    std::vector<Vector2> screens{{540, 960}, {1080, 1920}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            smoke = true;
        } else if (arg == "--screens" && i + 1 < argc && ParseScreens(argv[++i], screens)) {
        } else {
            std::fprintf(stderr, "usage: drag_feel [--smoke] [--screens 540x960,1080x1920]\n");
            return kUsage;
        }
    }
    if (smoke) screens.resize(1);
    const std::vector<float> speeds = smoke ? std::vector<float>{1000} : std::vector<float>{500, 1000, 1500};
    const std::vector<float> moments{0.1f, 0.3f, 0.6f};
    const std::vector<Vector3> restPoints =
        smoke ? std::vector<Vector3>{{0, 0, 0}}
              : std::vector<Vector3>{{0, 0, -3.0f}, {0, 0, 0}, {0, 0, 4.0f}};
    const std::vector<int> still = smoke ? std::vector<int>{2} : std::vector<int>{0, 2, 5};
    const std::vector<unsigned> seeds =
        smoke ? std::vector<unsigned>{1} : std::vector<unsigned>{1, 2, 3, 4, 5, 6};
    for (Vector2 screen : screens) {
        MeasureTrail(screen, speeds, moments);
        MeasureRest(screen, restPoints);
        MeasureRelease(screen, still);
        MeasurePile(screen, seeds, 12);
    }
    std::filesystem::remove_all(Table::DataDir());
    return g_faults == 0 ? 0 : 1;
}
