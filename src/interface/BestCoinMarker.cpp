/*
 * Polls the game and level state on each update and passes the follower a new target, or hides it,
 * only when the answer differs from the last one.
 */
#include "interface/BestCoinMarker.h"

#include "flow/GameManager.h"
#include "flow/LevelSO.h"
#include "gameplay/Coin.h"
#include "gameplay/LevelManager.h"
#include "interface/WorldToUIPanel.h"

void BestCoinMarker::OnUpdate() {
    if (!Follower) return;
    const LevelManager& level = LevelManager::instance();
    const bool clockRuns = GameManager::instance().GameState() == GameState::Gameplay &&
                           level.CurrentLevel() && level.CurrentLevel()->Type == LevelType::Timed &&
                           level.IsPiggyBankDestroyed && !level.LevelEnded();
    Coin* best = clockRuns ? level.BestCoinOnTable() : nullptr;
    // Comparing coins alone would match null with null on the first update; _shown starts true, so
    // that update still hides the mark.
    if (best == _marked.get() && _shown == (best != nullptr)) return;
    _marked = host::Ref<Coin>(best);
    _shown = best != nullptr;
    if (best)
        Follower->Show(true, host::Ref<host::Transform>(best->transform()));
    else
        Follower->Show(false, {});
}

void BestCoinMarker::RemapReferences(const host::ReferenceMap& map) {
    map(Follower);
}
