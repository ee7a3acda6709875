#include "app/AutoplayBot.h"

#include <algorithm>
#include <cstdio>

#include "content/ScreenControls.h"
#include "core/Layers.h"
#include "flow/ColorThemeSO.h"
#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"
#include "gameplay/MergePlanner.h"
#include "host/platform/Log.h"
#include "host/render/Camera.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"

namespace breakbank {
namespace {
using Kind = host::PointerEvent::Kind;
constexpr float kPointerSpeed = 45;    // pixels per frame: a brisk finger
constexpr float kSettleSeconds = 1.6f; // after the bank breaks
constexpr float kDragTimeout = 4.0f;
// A held coin that moves less than this in a frame has come to rest under the finger.
constexpr float kStillPerFrame = 0.01f;
// After this long in a drag a coin at rest under the finger is let go wherever it is.
constexpr float kReachSeconds = 1.0f;
// The end screen's button must be there to press within this time.
constexpr float kNextTimeout = 10.0f;
// Seconds the bot looks at the end screen: the win screen's fade-in and its prize bar's run.
constexpr float kEndScreenLook = 1.6f;

// The active button of that name that a press at its middle would reach, or null.
host::Button* PressableButton(const std::string& name) {
    host::Scene& scene = host::CurrentScene();
    for (host::Button* button : scene.FindObjectsOfType<host::Button>()) {
        if (button->gameObject().name != name || !button->IsInteractable()) continue;
        const host::Vector2 middle =
            button->gameObject().GetComponent<host::RectTransform>()->GetDrawnRect().center();
        if (host::EventSystem::current() && host::EventSystem::ButtonAt(scene, middle) == button)
            return button;
    }
    return nullptr;
}

std::string Money(int32_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(cents) / 100.0);
    return text;
}
} // namespace

AutoplayBot& AddAutoplayBot(host::Scene& scene, int levelsToPlay) {
    auto& bot = scene.CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
    bot.levelsToPlay = levelsToPlay;
    // The bot plays on behind other windows and hidden pages: the pause popup that waits for a
    // player who left is not for it.
    for (content::PauseWhenAway* away : scene.FindObjectsOfType<content::PauseWhenAway>())
        away->SetEnabled(false);
    return bot;
}

void AutoplayBot::GiveUp(const std::string& why) {
    host::Log(why);
    gaveUp_ = true;
    host::Runtime::Current().RequestQuit();
    Enter(Phase::Idle);
}

void AutoplayBot::Press(host::Vector2 p) {
    pointer_ = p;
    pointerDown_ = true;
    host::CurrentInput().Queue({Kind::Down, p});
}
void AutoplayBot::Move(host::Vector2 p) {
    pointer_ = p;
    host::CurrentInput().Queue({Kind::Move, p});
}
void AutoplayBot::Release(host::Vector2 p) {
    pointer_ = p;
    pointerDown_ = false;
    host::CurrentInput().Queue({Kind::Up, p});
}

void AutoplayBot::Enter(Phase phase) {
    phase_ = phase;
    phaseStart_ = host::Time().gameTimeExact();
}

float AutoplayBot::InPhase() const {
    return static_cast<float>(host::Time().gameTimeExact() - phaseStart_);
}

std::optional<host::Vector2> AutoplayBot::ScreenPoint(host::Vector3 world) const {
    host::Camera* camera = host::Camera::main();
    if (!camera) return std::nullopt;
    host::Vector3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return std::nullopt;
    return host::Vector2(s.x, s.y);
}

bool AutoplayBot::InTray(const Coin& coin) const {
    CoinMerger& tray = CoinMerger::instance();
    return tray.TrayTrigger && tray.TrayTrigger->bounds().Contains(coin.transform().position());
}

bool AutoplayBot::CountedByTray(const Coin& coin) const {
    // What the tray itself counts: a coin at its edge whose middle lies outside still takes part.
    const std::vector<Coin*> counted = CoinMerger::instance().CoinsInTray();
    return std::find(counted.begin(), counted.end(), &coin) != counted.end();
}

std::vector<Coin*> AutoplayBot::FreeCoins() const {
    std::vector<Coin*> coins;
    for (Coin* coin : host::CurrentScene().FindObjectsOfType<Coin>()) {
        if (coin->gameObject().layer() != Layers::COIN_INT || !coin->Rigidbody) continue;
        if (coin->Rigidbody->isKinematic()) continue; // held, merging or flying
        coins.push_back(coin);
    }
    return coins;
}

host::Vector3 AutoplayBot::DropPoint() const {
    CoinMerger& tray = CoinMerger::instance();
    host::Bounds b = tray.TrayTrigger->bounds();
    // A few spots across the tray so coins do not land on each other.
    static const float kSpots[][2] = {{0, 0}, {-0.45f, 0.2f}, {0.45f, -0.2f}, {-0.3f, -0.3f}, {0.3f, 0.3f}};
    const auto& s = kSpots[dropIndex_ % 5];
    return {b.center.x + s[0] * b.extents.x, 0, b.center.z + s[1] * b.extents.z};
}

host::Vector3 AutoplayBot::AsideSpot() const {
    // The spot of the back half of the field with the most room around it.
    const std::vector<Coin*> coins = FreeCoins();
    host::Vector3 best(0);
    float bestRoom = -1;
    for (float x = -3.5f; x <= 3.5f; x += 1.0f) {
        for (float z = 1.0f; z <= 4.5f; z += 0.875f) {
            float room = 1e9f;
            for (Coin* c : coins) {
                host::Vector3 p = c->transform().position();
                room = std::min(room, glm::distance(host::Vector2(p.x, p.z), host::Vector2(x, z)));
            }
            if (room > bestRoom) {
                bestRoom = room;
                best = host::Vector3(x, 0, z);
            }
        }
    }
    return best;
}

void AutoplayBot::FinishLevel(bool won) {
    LevelManager& level = LevelManager::instance();
    GameManager& game = GameManager::instance();
    const bool timed = level.CurrentLevel() && level.CurrentLevel()->Type == LevelType::Timed;
    const double seconds = host::Time().gameTimeExact() - levelStart_;
    char line[200];
    std::snprintf(line, sizeof line, "autoplay: level %d %s %s in %.2f s, %d merges, wallet %s", levelNumber_,
                  timed ? "Timed" : "GetCoins", ToString(game.GameState()).c_str(), seconds, merges_,
                  Money(game.Progress.coins).c_str());
    host::Log(line);
    if (won)
        ++levelsFinished_;
    else
        ++levelsLost_;
}

void AutoplayBot::PlanNextMerge() {
    // Plans from what lies on the field now, so a coin that went astray only changes the plan.
    LevelManager& level = LevelManager::instance();
    pendingOrder_.clear();
    MergePuzzle now;
    now.kind = level.CurrentLevel()->Type;
    for (Coin* coin : FreeCoins())
        now.coins.push_back(coin->Value);
    for (const auto& tpl : level.CoinsNeeded())
        now.needed.push_back(tpl->Value);
    if (now.kind == LevelType::GetCoins && now.needed.empty()) return;
    std::vector<int32_t> ladder;
    for (const auto& tpl : level.CurrentTheme->CoinsTemplates)
        if (tpl) ladder.push_back(tpl->Value);
    if (auto plan = PlanLevel(now, ladder); plan && !plan->merges.empty())
        pendingOrder_ = plan->merges.front().coins;
}

void AutoplayBot::PickNextCoin() {
    // A free coin of the next value that is not in the tray yet, nearest to the tray first.
    const int32_t value = pendingOrder_.front();
    const host::Vector3 tray = CoinMerger::instance().transform().position();
    Coin* best = nullptr;
    for (Coin* coin : FreeCoins()) {
        if (coin->Value != value || CountedByTray(*coin)) continue;
        if (std::find(skip_.begin(), skip_.end(), host::Ref<Coin>(coin)) != skip_.end()) continue;
        if (!best || glm::distance(coin->transform().position(), tray) <
                         glm::distance(best->transform().position(), tray))
            best = coin;
    }
    dragged_ = host::Ref<Coin>(best);
}

void AutoplayBot::PressOnNextCoin() {
    PickNextCoin();
    if (!dragged_ && !skip_.empty()) {
        // Every coin of the value was skipped once: try them again.
        skip_.clear();
        PickNextCoin();
    }
    if (!dragged_) {
        Enter(Phase::Plan);
        return;
    }
    if (auto p = ScreenPoint(dragged_->transform().position())) {
        dropPoint_ = DropPoint();
        Press(*p);
        Enter(Phase::Pick);
    }
}

void AutoplayBot::OnUpdate() {
    const GameState state = GameManager::instance().GameState();
    CountMerges();
    // Done (the levels asked for are played, or the bot gave up): the run is quitting.
    if (phase_ == Phase::Idle) return;
    if (SeeLevelEnd(state) || GiveUpOnSlowLevel()) return;

    switch (phase_) {
    case Phase::Idle:
        return;
    case Phase::WaitNext:
        return LookAtEndScreen(state);
    case Phase::PressNext:
        Release(pointer_);
        return Enter(Phase::WaitLevel);
    case Phase::WaitLevel:
        return WaitForLevel(state);
    case Phase::TapBank:
        return WaitForBankToBreak();
    case Phase::Settle:
        if (state == GameState::Gameplay && InPhase() >= kSettleSeconds) Enter(Phase::Plan);
        return;
    case Phase::Plan:
        return PlanDrag();
    case Phase::Pick:
        return CheckPick();
    case Phase::Drag:
        return DragCoin();
    case Phase::Drop:
        return SeeDrop();
    case Phase::WaitMerge:
        // The merge, then the merged coin's flight (to the stack, or back onto the field).
        if (CoinMerger::instance()._isMerging) return;
        if (InPhase() >= 1.4f) Enter(Phase::Plan);
        return;
    }
}

void AutoplayBot::CountMerges() {
    const bool merging = CoinMerger::instance()._isMerging;
    if (merging && !wasMerging_) ++merges_;
    wasMerging_ = merging;
}

bool AutoplayBot::SeeLevelEnd(GameState state) {
    // A win or a loss ends the level once: its screen is up until the press on its button starts
    // the next level, or the same one again.
    if (OnEndScreen()) return false;
    const bool won = state == GameState::GameOverWin;
    if (!won && state != GameState::GameOverLose) return false;
    if (pointerDown_) Release(pointer_);
    FinishLevel(won);
    if (won && levelsToPlay >= 0 && levelsFinished_ >= levelsToPlay) {
        host::Runtime::Current().RequestQuit();
        Enter(Phase::Idle);
        return true;
    }
    endButton_ = won ? "NextButton" : "RetryButton";
    Enter(Phase::WaitNext);
    return true;
}

bool AutoplayBot::GiveUpOnSlowLevel() {
    if (OnEndScreen() || host::Time().gameTimeExact() - levelStart_ <= levelTimeout) return false;
    GiveUp("autoplay: level " + std::to_string(levelNumber_) + " not finished after " +
           std::to_string(static_cast<int>(levelTimeout)) + " s");
    return true;
}

bool AutoplayBot::OnEndScreen() const {
    return phase_ == Phase::WaitNext || phase_ == Phase::PressNext || phase_ == Phase::WaitLevel;
}

void AutoplayBot::LookAtEndScreen(GameState state) {
    // Like a player: a look at the end screen (the win screen's prize bar fills), then a tap on
    // its button.
    if (InPhase() < kEndScreenLook) return;
    if (host::Button* next = PressableButton(endButton_)) {
        Press(next->gameObject().GetComponent<host::RectTransform>()->GetDrawnRect().center());
        Enter(Phase::PressNext);
    } else if (InPhase() > kNextTimeout) {
        GiveUp("autoplay: no " + endButton_ + " to press on the " +
               (state == GameState::GameOverWin ? "win" : "lose") + " screen");
    }
}

void AutoplayBot::WaitForLevel(GameState state) {
    GameManager& game = GameManager::instance();
    const LevelManager& level = LevelManager::instance();
    if (game.levelLoading() || !level.CurrentLevel() || level.IsPiggyBankDestroyed) return;
    if (state != GameState::Menu && state != GameState::Gameplay) return;
    if (InPhase() < 0.3f) return;
    if (auto p = ScreenPoint(level.transform().position() + host::Vector3(0, 1.2f, 0))) {
        Press(*p);
        merges_ = 0;
        skip_.clear();
        levelStart_ = host::Time().gameTimeExact();
        levelNumber_ = game.Progress.GUILevel();
        Enter(Phase::TapBank);
    }
}

void AutoplayBot::WaitForBankToBreak() {
    if (pointerDown_) Release(pointer_);
    if (LevelManager::instance().IsPiggyBankDestroyed)
        Enter(Phase::Settle);
    else if (InPhase() > 0.5f)
        Enter(Phase::WaitLevel);
}

void AutoplayBot::PlanDrag() {
    if (LevelManager::instance().LevelEnded()) return;
    // Coins the tray counts (left by a failed drop, or lying at its edge) come out first.
    for (Coin* coin : FreeCoins()) {
        if (CountedByTray(*coin)) {
            pendingOrder_ = {};
            dragged_ = host::Ref<Coin>(coin);
            dropPoint_ = host::Vector3(0, 0, 0);
            if (auto p = ScreenPoint(coin->transform().position())) {
                Press(*p);
                Enter(Phase::Pick);
            }
            return;
        }
    }
    PlanNextMerge();
    if (pendingOrder_.empty()) {
        // Nothing to merge now (a timed level that is done): wait for the clock.
        if (InPhase() > 0.5f) Enter(Phase::Plan);
        return;
    }
    PressOnNextCoin();
}

void AutoplayBot::CheckPick() {
    // The press has been handled: is the coin under the finger one that is wanted?
    Coin* held = LevelManager::instance().SelectedCoin();
    const bool clearing = pendingOrder_.empty();
    if (!held) {
        Release(pointer_);
        if (dragged_) skip_.push_back(dragged_);
        if (++failures_ > 20) {
            failures_ = 0;
            skip_.clear();
        }
        Enter(Phase::Plan);
        return;
    }
    if (clearing ? held != dragged_.get() : held->Value != pendingOrder_.front()) {
        // Another coin lies on top: carry it out of the way first.
        movingAside_ = true;
        dropPoint_ = AsideSpot();
    }
    dragged_ = host::Ref<Coin>(held);
    lastDragAt_ = held->transform().position();
    Enter(Phase::Drag);
}

void AutoplayBot::DragCoin() {
    if (!dragged_ || LevelManager::instance().SelectedCoin() != dragged_.get()) {
        if (pointerDown_) Release(pointer_);
        Enter(Phase::Plan);
        return;
    }
    auto target = ScreenPoint(dropPoint_);
    if (!target) return;
    host::Vector2 delta = *target - pointer_;
    float length = glm::length(delta);
    Move(length <= kPointerSpeed ? *target : pointer_ + delta / length * kPointerSpeed);
    host::Vector3 at = dragged_->transform().position();
    // Like a finger that stops before it lifts: the coin is let go once it has come to rest
    // under the finger. Let go while still moving, it flies on with the speed of its last move
    // (up to 30 a second), across the tray and out of it on the far side.
    const bool still = glm::distance(at, lastDragAt_) < kStillPerFrame;
    lastDragAt_ = at;
    const bool arrived =
        glm::distance(host::Vector2(at.x, at.z), host::Vector2(dropPoint_.x, dropPoint_.z)) < 0.15f;
    // Where the finger points, the coin goes: a spot it cannot quite reach (the far edge of the
    // field, seen past the held coin's height) ends the drag there once it stops.
    if ((length < 1.0f && still && (arrived || InPhase() > kReachSeconds)) || InPhase() > kDragTimeout) {
        Release(pointer_);
        Enter(Phase::Drop);
    }
}

void AutoplayBot::SeeDrop() {
    if (InPhase() < 0.35f) return;
    if (movingAside_) {
        movingAside_ = false;
        Enter(Phase::Plan);
        return;
    }
    if (pendingOrder_.empty()) {
        Enter(Phase::Plan);
        return;
    }
    // Arrived when the tray counts it, also at its edge: dropping another coin of the value
    // for one that the tray already counts would put it there twice, and a sum the plan kept
    // clear of every coin value (1 + 1) would merge into a coin that strands the level.
    if (dragged_ && CountedByTray(*dragged_)) {
        failures_ = 0;
        skip_.clear();
        pendingOrder_.erase(pendingOrder_.begin());
        ++dropIndex_;
    }
    if (pendingOrder_.empty()) {
        Enter(Phase::WaitMerge);
        return;
    }
    PressOnNextCoin();
}

} // namespace breakbank
