#include "gameplay/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Layers.h"
#include "core/MathHelper.h"
#include "core/Messenger.h"
#include "core/NumberText.h"
#include "core/TransformExtensions.h"
#include "feedback/EnviroManager.h"
#include "feedback/HapticsManager.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/DestroyableObstacle.h"
#include "gameplay/Motion.h"
#include "gameplay/Room.h"
#include "host/Runtime.h"
#include "host/physics/Collider.h"
#include "host/platform/Log.h"
#include "host/platform/Random.h"
#include "host/render/Camera.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/GuiMenuPanel.h"

using host::Vector3;

namespace {
// "{0}" in a template replaced by the argument.
std::string FormatOne(const std::string& pattern, const std::string& arg) {
    std::string out = pattern;
    for (std::size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + arg.size()))
        out.replace(at, 3, arg);
    return out;
}

// The shortest text that reads back as the same float ("30", "12.5").
std::string GeneralNumber(float value) {
    return ShortestFloatText(value);
}
} // namespace

void LevelManager::OnCreate() {
    Messenger::AddListener<GameState, GameState>(Message::PostGameStateChange, this,
                                                 &LevelManager::OnGameStateChange);
    _coinLayerMask = host::LayerMask::GetMask({Layers::COIN});
    _inputLayerMask = host::LayerMask::GetMask({Layers::FLOOR});
    _pigLayerMask = host::LayerMask::GetMask({Layers::PIG});
}

void LevelManager::OnDisable() {
    Messenger::RemoveListener<GameState, GameState>(Message::PostGameStateChange, this,
                                                    &LevelManager::OnGameStateChange);
}

void LevelManager::OnGameStateChange(GameState, GameState) {}

Coin* LevelManager::FindTemplate(int32_t value) const {
    if (!CurrentTheme) return nullptr;
    for (const host::Ref<Coin>& t : CurrentTheme->CoinsTemplates)
        if (t && t->Value == value) return t.get();
    return nullptr;
}

std::string LevelManager::CoinNames(const std::vector<int32_t>& values) const {
    std::string text;
    for (int32_t v : values) {
        const Coin* coin = FindTemplate(v);
        text += (text.empty() ? "" : " + ") + (coin ? coin->DisplayName : std::to_string(v));
    }
    return text;
}

void LevelManager::PrepareLevel(std::shared_ptr<const LevelSO> levelSO) {
    SetColorTheme();
    _currentLevel = std::move(levelSO);
    _coinsStack.clear();
    _coinsOnLevel.clear();
    HiddenCoinStarts.clear();
    IsPiggyBankDestroyed = false;
    _levelEnded = false;
    _rewardPaid = false;
    _winCounted = false;
    _payoutReward.reset();
    CoinsAddedThisLevel = 0;

    host::Scene& scene = host::CurrentScene();
    const AssetsConfiguration& assets = *AssetsConfiguration::instance();
    if (assets.PiggyBankTemplate)
        scene.Instantiate(*assets.PiggyBankTemplate, assets.PiggyBankPos,
                          host::EulerDegrees(assets.PiggyBankRot), &transform());

    const std::vector<int32_t>& values = _currentLevel->CoinValuesOnLvl;
    const float n = static_cast<float>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        Coin* tpl = FindTemplate(values[i]);
        if (!tpl) {
            host::Log("PrepareLevel: the theme has no coin of value " + std::to_string(values[i]));
            continue;
        }
        // A narrowing heap around the vertical axis: low coins spread wide, high ones near the axis.
        float y = MathHelper::Remap(static_cast<float>(i), 0, n, 0.5f, 2);
        float r = MathHelper::Remap(y, 0.5f, 2, 2, 0.5f);
        Vector3 p = host::Random::InsideUnitSphere();
        const Vector3 start(p.x * r, y, p.z * r);
        HiddenCoinStarts.push_back({values[i], start});
        Coin& coin = scene.Instantiate(*tpl, start, host::IdentityRotation(), &transform());
        coin.gameObject().SetActive(false);
        _coinsOnLevel.emplace_back(coin);
    }

    if (_currentLevel->Type != LevelType::GetCoins) {
        _timeLeft = _currentLevel->TimeInSeconds;
    } else {
        _coinsNeeded.clear();
        for (int32_t v : _currentLevel->CoinValuesToGet)
            if (Coin* tpl = FindTemplate(v)) _coinsNeeded.emplace_back(*tpl);
        std::stable_sort(
            _coinsNeeded.begin(), _coinsNeeded.end(),
            [](const host::Ref<Coin>& a, const host::Ref<Coin>& b) { return a->Value < b->Value; });
    }
    GuiMenuPanel::instance().LevelObjective->text = GetObjectiveText();
}

void LevelManager::SetColorTheme() {
    CurrentTheme = AssetsConfiguration::instance()->GetColorTheme(GameManager::instance().Progress.Level);
    EnviroManager& enviro = EnviroManager::instance();
    if (enviro.Floor) enviro.Floor->sharedMaterial = CurrentTheme->BackgroundMaterial;
    if (enviro.PigMaterial) enviro.PigMaterial->color = CurrentTheme->PigColor;
    enviro.ShowThemeSet(*CurrentTheme);
}

void LevelManager::DestroyCurrentLevel() {
    // A level-end sequence still running belongs to the level being torn down: left running, it
    // would pay for and win the level prepared next.
    StopAllSequences();
    // So does a merge under way: its coin would be made into the next level, worth nothing there.
    if (CoinMerger* tray = host::CurrentScene().FindObjectOfType<CoinMerger>()) tray->AbandonMerges();
    for (host::Transform* child : TransformExtensions::Zq_GetFirstLevelChildren(transform(), false))
        host::Destroy(child->gameObject());
    // The hidden coins of a bank that was never broken are inactive; they go with the level too,
    // or every unplayed level would leave its coins behind.
    for (host::Ref<Coin>& coin : _coinsOnLevel)
        if (coin && !coin->gameObject().activeSelf()) host::Destroy(coin->gameObject());
}

std::string LevelManager::GetObjectiveText() {
    const auto& objectives = AssetsConfiguration::instance()->LevelObjectives;
    const bool collect = _currentLevel->Type == LevelType::GetCoins;
    const std::string& pattern =
        !_currentLevel->Objective.empty() ? _currentLevel->Objective : objectives.at(collect ? 0 : 1);
    return FormatOne(pattern,
                     collect ? GetShortLevelObjective() : GeneralNumber(_currentLevel->TimeInSeconds));
}

std::string LevelManager::GetShortLevelObjective() {
    if (!_currentLevel) return "";
    if (_currentLevel->Type == LevelType::Timed) {
        if (_timeLeft < 0) _timeLeft = 0;
        return std::to_string(static_cast<int>(std::ceil(_timeLeft))) + "s";
    }
    if (_coinsNeeded.empty()) return "";
    if (_coinsNeeded.size() == 1) return _coinsNeeded[0]->DisplayName;
    std::string text;
    for (std::size_t i = 0; i < _coinsNeeded.size();) {
        std::size_t j = i;
        while (j < _coinsNeeded.size() && _coinsNeeded[j]->Value == _coinsNeeded[i]->Value)
            ++j;
        if (!text.empty()) text += " ";
        text += std::to_string(j - i) + "x" + _coinsNeeded[i]->DisplayName;
        i = j;
    }
    return text;
}

// ---- Pointer input and dragging -------------------------------------------------------------

host::RaycastHit LevelManager::PerformRaycast(Vector3 mousePos, host::LayerMask layerMask) const {
    host::RaycastHit hit;
    host::Camera* camera = host::Camera::main();
    if (!camera) return hit;
    host::Ray ray = camera->ScreenPointToRay(host::Vector2(mousePos.x, mousePos.y));
    host::Runtime::Current().physics().SphereCast(ray.origin, 0.3f, ray.direction, 200.0f, layerMask, hit);
    return hit;
}

Coin* LevelManager::GetCoinFromPos(Vector3 mousePos) const {
    host::RaycastHit hit = PerformRaycast(mousePos, _coinLayerMask);
    if (!hit.collider) return nullptr;
    return Coin::Of(*hit.collider);
}

void LevelManager::OnUpdate() {
    // Tracked in every frame, so a press on a button is known as such until its release.
    const bool pressOnInterface = _interfacePress.Track(gameObject().scene(), host::CurrentInput());
    if (_levelEnded) return;
    if (!IsPiggyBankDestroyed) {
        if (host::CurrentInput().pointerPressed() && !pressOnInterface) BreakBankUnderPointer();
        return;
    }
    const GameState state = GameManager::instance().GameState();
    if (state == GameState::Gameplay || state == GameState::Menu)
        HandleCoinInput(pressOnInterface);
    else if (state != GameState::PreGameplay)
        // Paused or over: the level takes no input, and a coin held when that began must not hang
        // in the air (its release would never be seen).
        LetGoOfCoin();
    if (state == GameState::Gameplay && _currentLevel && _currentLevel->Type == LevelType::Timed)
        RunCountdown();
}

void LevelManager::BreakBankUnderPointer() {
    host::Vector2 p = host::CurrentInput().pointerPosition();
    host::RaycastHit hit = PerformRaycast(Vector3(p, 0), _pigLayerMask);
    if (!hit.collider) return;
    if (auto* bank = hit.collider->gameObject().GetComponentInParent<DestroyableObstacle>())
        bank->DestroyBlock(500, hit.point, 1.5f);
    IsPiggyBankDestroyed = true;
    for (host::Ref<Coin>& coin : _coinsOnLevel)
        if (coin) coin->gameObject().SetActive(true);
}

void LevelManager::HandleCoinInput(bool pressOnInterface) {
    const host::Input& input = host::CurrentInput();
    // A finger lifted and another put down within one frame: the first drag ends before the next
    // begins, or the first coin would stay held in the air for good.
    const bool releaseFirst = input.pointerReleasedBeforePress();
    const bool releaseLast =
        input.pointerReleased() && (!input.pointerPressed() || input.pointerReleasedAfterPress());
    if (releaseFirst) ReleaseSelectedCoin();
    if (input.pointerPressed() && !pressOnInterface) PickCoinUnderPointer();
    if (input.pointerHeld() && !pressOnInterface) {
        const Vector3 pointer(input.pointerPosition(), 0);
        host::RaycastHit hit = PerformRaycast(pointer, _inputLayerMask);
        if (hit.collider) _inputDesiredPos = hit.point;
        _inputHeld = true;
        _moveTime += host::Time().deltaTime();
    }
    if (releaseLast) ReleaseSelectedCoin();
}

void LevelManager::PickCoinUnderPointer() {
    _selectedCoin = host::Ref<Coin>(GetCoinFromPos(Vector3(host::CurrentInput().pointerPosition(), 0)));
    if (_selectedCoin) {
        _selectedCoin->Rigidbody->SetKinematic(true);
        _moveTime = 0;
        HapticsManager::instance().PlayLightVibration();
        OnCoinPickedEvent.Invoke();
    }
    _inputHeld = true;
}

void LevelManager::ReleaseSelectedCoin() {
    if (_selectedCoin && _selectedCoin->Rigidbody) {
        _selectedCoin->Rigidbody->SetKinematic(false);
        _selectedCoin->CheckSwiped();
    }
    _selectedCoin = nullptr;
    _inputHeld = false;
}

void LevelManager::LetGoOfCoin() {
    if (_selectedCoin && _selectedCoin->Rigidbody) _selectedCoin->Rigidbody->SetKinematic(false);
    _selectedCoin = nullptr;
    _inputHeld = false;
}

void LevelManager::RunCountdown() {
    _timeLeft -= host::Time().deltaTime();
    GUIGameplayPanel::instance().ShowCountdown(GetShortLevelObjective(), _timeLeft);
    if (_timeLeft <= 0) StartSequence(LevelEndSequence());
}

void LevelManager::OnPhysicsStep() {
    BringBackStrayCoins();
    if (!_levelEnded && _inputHeld && _selectedCoin) MoveHeldCoin();
    SteerFlickedCoins();
}

void LevelManager::SteerFlickedCoin(Coin& coin) {
    for (const host::Ref<Coin>& c : _flickedCoins)
        if (c.get() == &coin) return;
    _flickedCoins.emplace_back(coin);
}

void LevelManager::SteerFlickedCoins() {
    if (_flickedCoins.empty()) return;
    for (const host::Ref<Coin>& coin : _flickedCoins)
        if (coin && coin->isActiveAndEnabled()) coin->SteerFlick();
    std::erase_if(_flickedCoins, [](const host::Ref<Coin>& coin) {
        return !coin || (!coin->_isSwiped && !coin->_wasSwiped);
    });
}

void LevelManager::MoveHeldCoin() {
    host::Rigidbody& body = *_selectedCoin->Rigidbody;
    const float step = host::Time().fixedDeltaTime();
    const float speed = std::clamp(MathHelper::Remap(_moveTime, 0, _speedUpTime, 5, 30), 5.0f, 30.0f);
    Vector3 goal(_inputDesiredPos.x, 1, _inputDesiredPos.z);
    // The floor runs on under the walls, so the point under the finger may lie in a wall: the coin
    // heads for the nearest point it fits at inside the room instead. The path from a point inside
    // to another stays inside, so the coin never enters a wall or the lid.
    if (PlayRoom && _selectedCoin->Collider) {
        const Vector3 e = _selectedCoin->Collider->bounds().extents;
        goal = PlayRoom->KeepInside(goal, std::max(e.x, e.z));
    }
    body.MovePosition(motion::MoveTowards(body.position(), goal, speed * step));
    body.MoveRotation(motion::RotateTowards(body.rotation(), host::IdentityRotation(), 120 * step));
}

void LevelManager::BringBackStrayCoins() {
    // Every coin of a level is a child of the level root; merging and flying coins are kinematic
    // and go where their flight takes them. A sleeping coin has not moved since it was last looked
    // at (anything that moves a body wakes it), so while every body sleeps there is nothing to see;
    // nor while nothing in the world has moved since the last look.
    if (!PlayRoom) return;
    const host::PhysicsWorld& physics = host::Runtime::Current().physics();
    const std::uint64_t motion = physics.motionVersion();
    if (motion == _strayLookAt) return;
    _strayLookAt = motion;
    if (physics.AllDynamicBodiesAsleep()) return;
    for (host::Transform* child : transform().children()) {
        if (!child->gameObject().activeInHierarchy()) continue;
        Coin* coin = child->gameObject().GetComponent<Coin>();
        if (!coin || !coin->Rigidbody || coin->Rigidbody->isKinematic() || coin->Rigidbody->IsSleeping())
            continue;
        PlayRoom->BringBack(*coin);
    }
}

// ---- Coins in play ---------------------------------------------------------------------------

std::vector<int32_t> LevelManager::ValuesInPlay() const {
    std::vector<int32_t> values;
    // Every coin of a level is a child of the level root; merging, stacked and paid coins have left
    // the layer "Coin", hidden ones are inactive.
    for (host::Transform* child : transform().children()) {
        const host::GameObject& object = child->gameObject();
        if (!object.activeSelf() || object.layer() != Layers::COIN_INT) continue;
        if (const Coin* coin = object.GetComponent<Coin>()) values.push_back(coin->Value);
    }
    return values;
}

Coin* LevelManager::BestCoinOnTable() const {
    Coin* best = nullptr;
    for (host::Transform* child : transform().children()) {
        const host::GameObject& object = child->gameObject();
        if (!object.activeSelf() || object.layer() != Layers::COIN_INT) continue;
        if (Coin* coin = object.GetComponent<Coin>(); coin && (!best || coin->Value >= best->Value))
            best = coin;
    }
    return best;
}

// ---- Target stack and level end -------------------------------------------------------------

TrayRule LevelManager::CurrentTrayRule() const {
    TrayRule rule;
    FillTrayRule(rule);
    return rule;
}

void LevelManager::FillTrayRule(TrayRule& rule) const {
    rule.kind = _currentLevel ? _currentLevel->Type : LevelType::GetCoins;
    rule.ladder.clear();
    if (CurrentTheme)
        for (const host::Ref<Coin>& t : CurrentTheme->CoinsTemplates)
            if (t) rule.ladder.push_back(t->Value);
    rule.stillNeeded.clear();
    for (const host::Ref<Coin>& c : _coinsNeeded)
        rule.stillNeeded.push_back(c->Value);
}

bool LevelManager::IsTargetCoin(const Coin& coin) const {
    return CurrentTrayRule().IsNeeded(coin.Value);
}

bool LevelManager::IsHigherThanNeeded(int32_t value) const {
    return CurrentTrayRule().IsHigherThanNeeded(value);
}

namespace {
// How thick a coin lies on the stack: its cylinder's height (at its own size, not the size of the
// made coin's punch, which may still swing as it sets off); a coin of another shape (or none) takes
// the stack's least step.
float StackedThickness(const Coin* coin) {
    constexpr float kLeastStep = 0.05f;
    if (!coin || !coin->Collider) return kLeastStep;
    if (const auto* cylinder = dynamic_cast<const host::CylinderCollider*>(coin->Collider.get()))
        return cylinder->height();
    return kLeastStep;
}
} // namespace

Vector3 LevelManager::GetNextStackPos(const Coin* incoming) const {
    const int32_t k = static_cast<int32_t>(_coinsStack.size());
    const int32_t m = std::max(1, MaxCoinsInStack);
    const int32_t column = k / m;
    // Each coin lies on the one below it: their centres are half of each one's thickness apart. The
    // first of a column lies at StackPos; a coin not named is taken as thick as the one below.
    float y = StackPos.y;
    for (int32_t i = column * m; i < k; ++i) {
        const Coin* below = _coinsStack[static_cast<std::size_t>(i)].get();
        const Coin* above = i + 1 < k ? _coinsStack[static_cast<std::size_t>(i) + 1].get() : incoming;
        const float belowThickness = StackedThickness(below);
        y += 0.5f * (belowThickness + (above || i + 1 < k ? StackedThickness(above) : belowThickness));
    }
    return {StackPos.x - static_cast<float>(column), y, StackPos.z};
}

void LevelManager::AddCoinToStack(Coin& coin) {
    _coinsStack.emplace_back(coin);
    auto it = std::find_if(_coinsNeeded.begin(), _coinsNeeded.end(),
                           [&](const host::Ref<Coin>& c) { return c->Value == coin.Value; });
    if (it != _coinsNeeded.end()) _coinsNeeded.erase(it);
    OnCoinStackedEvent.Invoke();
    CheckLevelWin();
}

void LevelManager::CheckLevelWin() {
    if (_currentLevel->Type == LevelType::Timed) return;
    GUIGameplayPanel& hud = GUIGameplayPanel::instance();
    if (!_coinsNeeded.empty()) {
        hud.ObjectiveText->text = GetShortLevelObjective();
        return;
    }
    // Nothing left to make: the pill says so, rather than standing empty until the win screen.
    hud.ShowObjectiveDone();
    StartSequence(LevelEndSequence());
}

void LevelManager::PayOut(Coin& coin, Vector3 target) {
    // Out of play for its flight: no physics pulls at it, no pointer or tray counts it, and the
    // room does not take it for a coin gone astray on its way up to the wallet.
    coin.gameObject().SetLayer(Layers::DEFAULT_INT);
    if (coin.Collider) coin.Collider->gameObject().SetLayer(Layers::DEFAULT_INT);
    if (coin.Rigidbody) coin.Rigidbody->SetKinematic(true);
    // A made coin still dropping back onto the field (a timed level's last merge) goes to the
    // wallet instead: its drop back would make it dynamic in mid-flight.
    if (CoinMerger* tray = host::CurrentScene().FindObjectOfType<CoinMerger>()) tray->HandOver(coin);
    host::Ref<host::GameObject> object(coin.gameObject());
    const int32_t value = coin.Value;
    host::Tweens().MovePosition(coin.transform(), target, 0.5f).OnComplete([this, object, value] {
        if (!object) return;
        host::Destroy(*object);
        // The wallet rolls up as each coin arrives, with its clink; the payment itself follows the
        // last one.
        _paidOnArrival += value;
        const int64_t shown = int64_t{_walletBeforePayout} + _paidOnArrival; // the wallet saturates too
        GUIGameplayPanel::instance().RollCoinsTo(
            static_cast<int32_t>(std::min<int64_t>(shown, std::numeric_limits<int32_t>::max())));
        OnCoinPaidEvent.Invoke();
    });
}

host::Sequence LevelManager::LevelEndSequence() {
    _levelEnded = true;
    // A merge that ends the level while the game is paused (merges go on under the pause popup)
    // waits for the player to come back; leaving for the menu meanwhile settles the win at once
    // (SettleEndedLevel).
    while (GameManager::instance().GameState() == GameState::Pause)
        co_await host::WaitNextFrame();
    co_await host::WaitSeconds(0.3f);
    int32_t reward = 0;
    // What goes into the wallet with the last arrival, should the level be settled before that.
    _payoutReward = EndedLevelReward();
    _paidOnArrival = 0;
    _walletBeforePayout = GameManager::instance().Progress.coins;
    const Vector3 target = GUIGameplayPanel::instance().GetCoinPanelPos();
    if (_currentLevel->Type == LevelType::GetCoins) {
        const std::vector<host::Ref<Coin>> stack = _coinsStack;
        for (const host::Ref<Coin>& coin : stack) {
            if (coin) {
                PayOut(*coin, target);
                reward += coin->Value;
            }
            co_await host::WaitSeconds(0.1f);
        }
        co_await host::WaitSeconds(0.4f);
    } else {
        // The coin marked while the clock ran.
        if (Coin* best = BestCoinOnTable()) {
            PayOut(*best, target);
            reward = best->Value;
        }
        co_await host::WaitSeconds(0.5f);
    }
    CoinsAddedThisLevel = reward;
    GameManager::instance().Progress.AddToWallet(reward);
    _rewardPaid = true;
    // With the last coin's arrival: the shown wallet rolls on to what was paid.
    GUIGameplayPanel::instance().RollCoinsTo(GameManager::instance().Progress.coins);
    co_await host::WaitSeconds(0.2f);
    _winCounted = true;
    GameManager::instance().OnLevelWin();
}

int32_t LevelManager::EndedLevelReward() const {
    int64_t reward = 0;
    if (_currentLevel->Type == LevelType::GetCoins) {
        for (const host::Ref<Coin>& coin : _coinsStack)
            if (coin) reward += coin->Value;
    } else {
        const Coin* best = nullptr;
        for (Coin* coin : host::CurrentScene().FindObjectsOfType<Coin>())
            if (!best || coin->Value >= best->Value) best = coin;
        if (best) reward = best->Value;
    }
    return static_cast<int32_t>(std::min<int64_t>(reward, std::numeric_limits<int32_t>::max()));
}

bool LevelManager::SettleEndedLevel() {
    if (!_levelEnded || _winCounted || !_currentLevel) return false;
    _winCounted = true;
    // Its level end would pay again, or win whatever level comes next.
    StopAllSequences();
    if (!_rewardPaid) {
        // The payout goes into the wallet all at once with the last arrival: nothing of it is there
        // yet. Before the payout began, the stack's coins (or a timed level's best) are all there.
        CoinsAddedThisLevel = _payoutReward ? *_payoutReward : EndedLevelReward();
        GameManager::instance().Progress.AddToWallet(CoinsAddedThisLevel);
        _rewardPaid = true;
    }
    GUIGameplayPanel::instance().OnCoinsUpdated();
    GameManager::instance().CountWin();
    return true;
}
