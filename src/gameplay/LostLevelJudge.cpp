/*
 * Turns the planner's answer into a lost level. OnUpdate first decides whether this frame is
 * judged at all, then asks CanStillWin, which keeps its last question and answer, and lets only an
 * unbroken run of No build up to the loss. The reason text reuses the coins CanStillWin stored.
 */
#include "gameplay/LostLevelJudge.h"

#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LevelManager.h"

Reach LostLevelJudge::CanStillWin() {
    const LevelManager& level = LevelManager::instance();
    std::vector<int32_t> coins = level.ValuesInPlay();
    TrayRule rule = level.CurrentTrayRule();
    // Values are compared in the order they were read, so the same coins in another order are also
    // searched again.
    if (coins != _judgedCoins || rule.stillNeeded != _judgedNeeded) {
        _judgedReach = CanStillMake(rule.stillNeeded, coins, rule.ladder);
        _judgedCoins = std::move(coins);
        _judgedNeeded = std::move(rule.stillNeeded);
    }
    return _judgedReach;
}

void LostLevelJudge::OnUpdate() {
    const LevelManager& level = LevelManager::instance();
    const bool judged = GameManager::instance().GameState() == GameState::Gameplay && level.CurrentLevel() &&
                        level.CurrentLevel()->Type == LevelType::GetCoins && level.IsPiggyBankDestroyed &&
                        !level.LevelEnded();
    // A merge under way (its coins off the field, the made coin not there yet, or on its way to the
    // stack) is not judged.
    if (!judged || CoinMerger::instance()._isMerging) {
        _unwinnableFor = 0;
        _yesHolds = false;
        return;
    }
    const std::size_t children = level.transform().children().size();
    if (_yesHolds && children == _yesChildren) return;
    const Reach reach = CanStillWin();
    _yesHolds = reach == Reach::Yes;
    _yesChildren = children;
    if (reach != Reach::No) {
        _unwinnableFor = 0;
        return;
    }
    // At 0.2 s a frame, the third No in a row brings this to 0.6, past the 0.5 of kGrace; a single
    // Yes or Undecided between them starts it from zero.
    _unwinnableFor += host::Time().deltaTime();
    if (_unwinnableFor >= kGrace) {
        _unwinnableFor = 0;
        if (ReasonText) {
            const TrayRule rule = level.CurrentTrayRule();
            std::string text = ReasonFormat;
            if (auto at = text.find("{0}"); at != std::string::npos)
                text.replace(at, 3, level.CoinNames(OutOfReach(rule.stillNeeded, _judgedCoins, rule.ladder)));
            ReasonText->text = text;
        }
        GameManager::instance().OnLevelLose();
    }
}
