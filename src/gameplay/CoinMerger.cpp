#include "gameplay/CoinMerger.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Layers.h"
#include "core/Palette.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/GameManager.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "gameplay/TrayRule.h"
#include "host/platform/Random.h"
#include "interface/GUIGameplayPanel.h"

using host::Vector3;

namespace {
// Moves the coin and its collider to the default layer: no longer picked, no longer counted.
void TakeOutOfPlay(Coin& coin) {
    coin.gameObject().SetLayer(Layers::DEFAULT_INT);
    // The collider can sit on an object of its own, which would otherwise stay on the layer the
    // tray searches.
    if (coin.Collider) coin.Collider->gameObject().SetLayer(Layers::DEFAULT_INT);
}
} // namespace

void CoinMerger::OnCreate() {
    _coinLayerMask = host::LayerMask::GetMask({Layers::COIN});
}

void CoinMerger::OnUpdate() {
    if (GameManager::instance().GameState() != GameState::Gameplay || _isMerging) return;
    _coinsInTray.clear();
    _valuesInTray.clear();
    for (Coin* coin : CountCoinsInTray()) {
        _coinsInTray.emplace_back(coin);
        _valuesInTray.push_back(coin->Value);
    }
    LevelManager& level = LevelManager::instance();
    // The rule judges fewer than two coins by their sum alone, so it is filled only for more (a tray
    // at rest usually holds none or one).
    if (_valuesInTray.size() >= 2) level.FillTrayRule(_rule);
    TrayAnswer answer = _rule.Judge(_valuesInTray);
    if (answer.outcome == TrayOutcome::Merge) answer = LookAhead(answer);
    switch (answer.outcome) {
    case TrayOutcome::Nothing:
        ShowValueInTray(answer.sum);
        return;
    case TrayOutcome::TooHigh:
    case TrayOutcome::Strands:
        GUIGameplayPanel::instance().HighlightGoal();
        ShowError(Reason(answer.outcome));
        return;
    case TrayOutcome::Merge:
        StartSequence(MergeSequence(_coinsInTray, host::Ref<Coin>(level.FindTemplate(answer.value))));
        ShowSuccess();
        return;
    }
}

TrayAnswer CoinMerger::LookAhead(const TrayAnswer& merge) {
    // Only a collect level can be stranded; a timed one merges whatever the rule allows.
    if (_rule.kind != LevelType::GetCoins) return merge;
    LevelManager& level = LevelManager::instance();
    const std::size_t children = level.transform().children().size();
    _sortedInTray.assign(_valuesInTray.begin(), _valuesInTray.end());
    std::sort(_sortedInTray.begin(), _sortedInTray.end());
    if (_lookAheads > 0 && _aheadTray == _sortedInTray && _aheadNeeded == _rule.stillNeeded &&
        _aheadChildren == children)
        return _aheadAnswer;
    ++_lookAheads;
    _aheadTray = _sortedInTray;
    _aheadNeeded = _rule.stillNeeded;
    _aheadChildren = children;
    _aheadAnswer = _rule.JudgeAhead(_valuesInTray, level.ValuesInPlay(), &_aheadUnmade);
    return _aheadAnswer;
}

std::string CoinMerger::Reason(TrayOutcome refusal) const {
    if (refusal != TrayOutcome::Strands) return TooHighReason;
    std::string text = StrandsReason;
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, LevelManager::instance().CoinNames(_aheadUnmade));
    return text;
}

std::vector<Coin*> CoinMerger::CoinsInTray() {
    return CountCoinsInTray();
}

// The returned list is overwritten by the next call; CoinsInTray gives a copy to keep. Without a
// trigger the list is empty.
const std::vector<Coin*>& CoinMerger::CountCoinsInTray() {
    _coinsCounted.clear();
    if (!TrayTrigger) return _coinsCounted;
    const host::Bounds b = TrayTrigger->bounds();
    const int n = host::Runtime::Current().physics().OverlapBox(
        b.center, b.extents, _coinLayerMask, _collidersBuffer.data(),
        static_cast<int>(_collidersBuffer.size()), _trayOverlap);
    for (int i = 0; i < n; ++i)
        if (Coin* coin = Coin::Of(*_collidersBuffer[static_cast<std::size_t>(i)]))
            _coinsCounted.push_back(coin);
    return _coinsCounted;
}

void CoinMerger::AbandonMerges() {
    StopAllSequences();
    _isMerging = false;
    _valueInMerge = 0;
    // The torn-down level's sum must not stay on the label over the menu or the next level.
    if (TrayText) ShowValueInTray(0);
    _droppingBack.clear();
}

namespace {
// The id of a made coin's flight back over the field, its own so that stopping it stops no other.
std::string DropBackId(const Coin& coin) {
    return "CoinMerger.DropBack." + std::to_string(reinterpret_cast<std::uintptr_t>(&coin));
}
} // namespace

void CoinMerger::HandOver(Coin& coin) {
    const auto at = std::find_if(_droppingBack.begin(), _droppingBack.end(),
                                 [&coin](const host::Ref<Coin>& c) { return c.get() == &coin; });
    if (at == _droppingBack.end()) return;
    _droppingBack.erase(at);
    host::Tweens().Kill(DropBackId(coin));
}

bool CoinMerger::DroppingBack(const host::Ref<Coin>& coin) const {
    return coin && std::any_of(_droppingBack.begin(), _droppingBack.end(),
                               [&coin](const host::Ref<Coin>& c) { return c.get() == coin.get(); });
}

host::Sequence CoinMerger::MergeSequence(std::vector<host::Ref<Coin>> coins,
                                         host::Ref<Coin> mergedCoinTemplate) {
    _isMerging = true;
    Vector3 sum(0);
    for (host::Ref<Coin>& coin : coins) {
        TakeOutOfPlay(*coin);
        coin->Rigidbody->SetKinematic(true);
        sum += coin->transform().position();
    }
    const Vector3 mergePoint = sum / static_cast<float>(coins.size()) + Vector3(0, 2, 0);
    co_await host::WaitNextFrame();

    for (host::Ref<Coin>& coin : coins)
        if (coin) host::Tweens().MovePosition(coin->transform(), mergePoint, 0.2f);
    co_await host::WaitSeconds(0.2f);

    // A level torn down under a merge takes its coins with it: nothing is made of them.
    const bool levelGone =
        std::any_of(coins.begin(), coins.end(), [](const host::Ref<Coin>& c) { return !c; });
    for (host::Ref<Coin>& coin : coins)
        if (coin) host::Destroy(coin->gameObject());
    if (levelGone || !mergedCoinTemplate) {
        _isMerging = false;
        co_return;
    }
    host::Scene& scene = host::CurrentScene();
    if (const auto& particle = AssetsConfiguration::instance()->MergeParticle)
        scene.Instantiate(*particle, mergePoint, host::IdentityRotation());
    _valueInMerge = mergedCoinTemplate->Value;
    co_await host::WaitNextFrame();

    _valueInMerge = 0;
    Coin& merged = scene.Instantiate(*mergedCoinTemplate, mergePoint, host::Random::Rotation(),
                                     &LevelManager::instance().transform());
    host::Ref<Coin> mergedRef(merged);
    // The made coin pops into being; one made for the stack shows what it adds beside it.
    host::Tweens().PunchScale(merged.transform(), Vector3(MergePunch), 0.35f, 6, 0.5f);
    if (LevelManager::instance().IsTargetCoin(merged)) {
        if (LabelEffects) {
            const auto* cylinder = dynamic_cast<const host::CylinderCollider*>(merged.Collider.get());
            const float radius = cylinder ? cylinder->radius() * merged.transform().lossyScale().x : 0.5f;
            LabelEffects->PopValue(merged.DisplayName, mergePoint, radius * (1 + MergePunch));
        }
        StartSequence(GoToTargetStackSequence(mergedRef));
    } else
        StartSequence(GoToStackSequence(mergedRef));
}

host::Sequence CoinMerger::GoToStackSequence(host::Ref<Coin> coin) {
    _isMerging = false;
    coin->Rigidbody->SetKinematic(true);
    _droppingBack.push_back(coin);
    // After each wait: unless the coin has gone, or been handed over to the payout meanwhile.
    co_await host::WaitSeconds(0.3f);
    if (!DroppingBack(coin)) co_return;
    host::Tweens().MovePosition(coin->transform(), Vector3(0, 3, 0), 0.4f).SetId(DropBackId(*coin));
    co_await host::WaitSeconds(0.32f);
    if (!DroppingBack(coin)) co_return;
    std::erase_if(_droppingBack, [&coin](const host::Ref<Coin>& c) { return !c || c.get() == coin.get(); });
    coin->Rigidbody->SetKinematic(false);
}

host::Sequence CoinMerger::GoToTargetStackSequence(host::Ref<Coin> coin) {
    coin->Rigidbody->SetKinematic(true);
    co_await host::WaitNextFrame();
    // The coin goes with its level when the level is torn down during the flight.
    if (!coin) {
        _isMerging = false;
        co_return;
    }
    coin->Rigidbody->SetRotation(host::IdentityRotation());
    TakeOutOfPlay(*coin);
    co_await host::WaitSeconds(0.3f);
    if (!coin) {
        _isMerging = false;
        co_return;
    }
    host::Tweens().MovePosition(coin->transform(), LevelManager::instance().GetNextStackPos(coin.get()),
                                0.4f);
    co_await host::WaitSeconds(0.3f);
    if (!coin) {
        _isMerging = false;
        co_return;
    }
    LevelManager::instance().AddCoinToStack(*coin);
    _isMerging = false;
}

void CoinMerger::SetLabelSize(float scale) {
    if (_labelFontSize == 0) _labelFontSize = TrayText->fontSize;
    TrayText->fontSize = _labelFontSize * scale;
}

void CoinMerger::ShowValueInTray(int64_t value) {
    if (ReasonText && !ReasonText->text.empty()) ReasonText->text.clear();
    if (_labelFontSize != 0 && TrayText->fontSize != _labelFontSize) SetLabelSize(1);
    // Written again only when the value changed, or when something else changed the label.
    if (_valueInLabel == value && TrayText->text == _textInLabel && TrayText->color == host::Colors::White)
        return;
    TrayText->color = host::Colors::White;
    TrayText->text = value == 0 ? "" : std::to_string(value);
    _valueInLabel = value;
    _textInLabel = TrayText->text;
}

void CoinMerger::ShowError(const std::string& reason) {
    _valueInLabel.reset();
    if (ReasonText && ReasonText->text != reason) ReasonText->text = reason;
    if (TrayText->text == "X" && TrayText->color == palette::Refusal) return;
    // Shaken and heard once as the refusal appears, not on every frame it stays.
    if (LabelEffects) LabelEffects->Shake();
    OnRefusedEvent.Invoke();
    SetLabelSize(RefusalScale);
    TrayText->color = palette::Refusal;
    TrayText->text = "X";
}

void CoinMerger::ShowSuccess() {
    _valueInLabel.reset();
    if (ReasonText && !ReasonText->text.empty()) ReasonText->text.clear();
    if (_labelFontSize != 0) SetLabelSize(1);
    TrayText->color = palette::Success;
    TrayText->text = "OK";
}

Vector3 CoinMerger::GetClosestPoint(Vector3 coinPos) const {
    Vector3 p = MagnetismTrigger->bounds().ClosestPoint(coinPos);
    p.y = 1;
    return p;
}
