#include "interface/GUIGameplayPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Messenger.h"
#include "flow/GameManager.h"
#include "gameplay/LevelManager.h"
#include "host/Runtime.h"
#include "host/render/Camera.h"

std::string GUIGameplayPanel::WalletText(int32_t coins) {
    char amount[48];
    std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(static_cast<float>(coins) / 100.0f));
    return std::string(amount) + "<color=green>$</color>";
}

void GUIGameplayPanel::OnCreate() {
    _listening = false; // a copy of a live panel starts unsubscribed
    _calmTaken = false;
}

void GUIGameplayPanel::OnEnable() {
    // Once per panel, however often it is switched off and on again: the listener stays until the
    // panel is destroyed.
    if (_listening) return;
    Messenger::AddListener(Message::PostGameStateChange, this, &GUIGameplayPanel::OnGamesStateChanged);
    _listening = true;
}

void GUIGameplayPanel::OnDestroy() {
    if (!_listening) return;
    Messenger::RemoveListener(Message::PostGameStateChange, this, &GUIGameplayPanel::OnGamesStateChanged);
    _listening = false;
}

void GUIGameplayPanel::OnGamesStateChanged(GameState, GameState) {}

void GUIGameplayPanel::OnShow() {
    OnCoinsUpdated();
    CalmObjective();
    if (ObjectiveText) ObjectiveText->text = LevelManager::instance().GetShortLevelObjective();
}

void GUIGameplayPanel::CalmObjective() {
    _pulsedSecond = 0;
    if (!ObjectiveText) return;
    if (!_calmTaken) {
        _calmColor = ObjectiveText->color;
        _calmTaken = true;
    }
    ObjectiveText->color = _calmColor;
}

void GUIGameplayPanel::ShowCountdown(std::string text, float secondsLeft) {
    if (!ObjectiveText) return;
    if (secondsLeft > CountdownHurrySeconds) {
        CalmObjective();
        ObjectiveText->text = std::move(text);
        return;
    }
    if (!_calmTaken) CalmObjective();
    ObjectiveText->color = CountdownHurryColor;
    ObjectiveText->text = std::move(text);
    // One beat per whole second still to go: 5, 4, 3, 2, 1.
    const int second = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    if (second > 0 && second != _pulsedSecond) {
        _pulsedSecond = second;
        host::Transform& t = ObjectiveText->transform();
        host::Tweens().KillTweensOf(t.gameObject(), true);
        host::Tweens().PunchScale(t, host::Vector3(0.18f), 0.4f, 4, 0.4f);
    }
}

void GUIGameplayPanel::OnCoinsUpdated() {
    const int32_t wallet = GameManager::instance().Progress.coins;
    if (IsWalletRolling()) {
        if (wallet != _rollTarget) RollCoinsTo(wallet);
        return;
    }
    ShowCoins(wallet);
}

void GUIGameplayPanel::WriteWallet(int64_t coins) {
    _shownCoins = coins;
    if (CoinsCountText) CoinsCountText->text = WalletText(static_cast<int32_t>(coins));
}

void GUIGameplayPanel::ShowCoins(int32_t coins) {
    if (CoinsCountText) host::Tweens().KillTweensOf(CoinsCountText->gameObject());
    _rollTarget = coins;
    WriteWallet(coins);
}

bool GUIGameplayPanel::IsWalletRolling() const {
    return CoinsCountText && host::Tweens().IsTweening(CoinsCountText->gameObject());
}

void GUIGameplayPanel::RollCoinsTo(int32_t coins) {
    if (CoinIcon) {
        host::Transform& icon = CoinIcon->transform();
        host::Tweens().KillTweensOf(icon.gameObject(), true);
        host::Tweens().PunchScale(icon, host::Vector3(0.3f), 0.18f, 3, 0.5f);
    }
    if (!CoinsCountText) return;
    host::Tweens().KillTweensOf(CoinsCountText->gameObject());
    const int64_t from = _shownCoins, to = coins;
    _rollTarget = to;
    // The share of the way rolled, 0 → 1; the amount is worked out in whole cents from it, so a
    // wallet of any size rolls exactly onto its value.
    host::Tweens().Float(
        CoinsCountText->gameObject(), [] { return 0.0f; },
        [this, from, to](float share) {
            WriteWallet(from + static_cast<int64_t>(std::llround(static_cast<double>(to - from) * share)));
        },
        1.0f, WalletRollSeconds);
}

void GUIGameplayPanel::UpdateLevelObjective(std::string text) {
    if (ObjectiveText) ObjectiveText->text = std::move(text);
}

void GUIGameplayPanel::ShowObjectiveDone() {
    if (!ObjectiveText) return;
    if (!_calmTaken) CalmObjective();
    ObjectiveText->text = ObjectiveDoneText;
    ObjectiveText->color = palette::Success;
    host::Transform& t = ObjectiveText->transform();
    host::Tweens().KillTweensOf(t.gameObject(), true);
    host::Tweens().PunchScale(t, host::Vector3(0.15f), 0.4f, 4, 0.5f);
}

void GUIGameplayPanel::HighlightGoal() {
    if (!_goalHighlightTimer.Check() || !ObjectiveText) return;
    host::Transform& t = ObjectiveText->transform();
    // A punch starts from the scale it finds: one still swinging (the "Complete!" punch, a
    // countdown beat) is finished first, or its mid-swing size would become the label's for good.
    host::Tweens().KillTweensOf(t.gameObject(), true);
    host::Tweens().PunchScale(t, host::Vector3(0.1f), 0.7f, 10, 1);
    FlashGoal();
    OnGoalHighlighted.Invoke();
}

void GUIGameplayPanel::FlashGoal() {
    if (!ObjectiveBack) return;
    if (!_objectiveBackTaken) {
        _objectiveBackColor = ObjectiveBack->color;
        _objectiveBackTaken = true;
    }
    host::Image& back = *ObjectiveBack;
    host::Tweens().KillTweensOf(back.gameObject());
    back.color = GoalFlashColor;
    // 1 → 0: from the flash colour back to the pill's own.
    host::Tweens().Float(
        back.gameObject(), [] { return 1.0f; },
        [this](float flash) {
            if (ObjectiveBack) ObjectiveBack->color = glm::mix(_objectiveBackColor, GoalFlashColor, flash);
        },
        0.0f, GoalFlashSeconds);
}

host::Vector3 GUIGameplayPanel::GetCoinPanelPos() {
    host::Camera* camera = host::Camera::main();
    if (!camera || !CoinIcon) return host::Vector3(0);
    // Not the floor under the icon: the icon sits at the top of the screen, where the camera looks
    // past the table at nothing, so a ray from it meets no floor.
    return camera->ScreenToWorldPoint(host::Vector3(CoinIcon->ScreenPosition(), CoinIconDepth));
}
