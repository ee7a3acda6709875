#pragma once
// A bot that plays levels through the real pointer path: it finds screen points with the camera and
// queues the same pointer events a player's finger makes. It taps the bank, drags coins into the
// tray in the order of a merge plan, waits for merges and flights, and presses the win screen's
// Next button after each win, or the lose screen's Retry after a loss. One log line per won or
// lost level.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "host/Runtime.h"

class Coin;

namespace breakbank {

class AutoplayBot : public host::Component {
public:
    // Quit after this many won levels (-1: never).
    int levelsToPlay = -1;
    // Seconds of game time from the tap on the bank after which an unfinished level is given up.
    float levelTimeout = 240;
    int levelsFinished() const { return levelsFinished_; }
    // True once the bot has given up (a level not finished in time, no button to press on an end
    // screen); the run then fails.
    bool gaveUp() const { return gaveUp_; }
    int levelsLost() const { return levelsLost_; }
    int mergesThisLevel() const { return merges_; }

    void OnUpdate() override;

private:
    enum class Phase {
        WaitLevel,
        TapBank,
        Settle,
        Plan,
        Pick,
        Drag,
        Drop,
        WaitMerge,
        // On the win or the lose screen: a look at it, then a press on its button.
        WaitNext,
        PressNext,
        Idle
    };

    void Press(host::Vector2 p);
    void Move(host::Vector2 p);
    void Release(host::Vector2 p);
    void Enter(Phase phase);
    float InPhase() const;

    std::vector<Coin*> FreeCoins() const;
    // The coin's middle lies in the tray: a drop arrived.
    bool InTray(const Coin& coin) const;
    // The tray counts the coin in its sum: also one at its edge.
    bool CountedByTray(const Coin& coin) const;
    std::optional<host::Vector2> ScreenPoint(host::Vector3 world) const;
    host::Vector3 DropPoint() const;
    host::Vector3 AsideSpot() const;
    void PlanNextMerge();
    void PickNextCoin();
    // Presses on the next coin of the merge and goes on to check the pick; re-plans when none is free.
    void PressOnNextCoin();
    // Logs why, quits the run and plays no more.
    void GiveUp(const std::string& why);
    // Logs the level's end; `won` tells a win from a loss.
    void FinishLevel(bool won);

    // Every frame, before the phase's own step: counts the merges as they begin.
    void CountMerges();
    // A win or a loss seen for the first time: logs it and goes on to its end screen (or quits
    // after the last level asked for). True when it did.
    bool SeeLevelEnd(GameState state);
    // A level played for longer than levelTimeout: gives the run up. True when it did.
    bool GiveUpOnSlowLevel();
    // On an end screen, or between it and the next level's tap on the bank.
    bool OnEndScreen() const;
    // One step of each phase.
    void LookAtEndScreen(GameState state); // WaitNext
    void WaitForLevel(GameState state);    // WaitLevel: then taps the bank
    void WaitForBankToBreak();             // TapBank
    void PlanDrag();                       // Plan: the next coin to carry, into the tray or out of it
    void CheckPick();                      // Pick: the coin under the finger is the one wanted
    void DragCoin();                       // Drag: toward the drop point, let go at rest
    void SeeDrop();                        // Drop: whether the coin arrived, then the next one

    Phase phase_ = Phase::WaitLevel;
    double phaseStart_ = 0;
    double levelStart_ = 0;
    int levelNumber_ = 0; // the level being played, counted from 1 as the screens show it
    int levelsFinished_ = 0;
    bool gaveUp_ = false;
    int levelsLost_ = 0;
    // The button that leaves the end screen: "NextButton" after a win, "RetryButton" after a loss.
    std::string endButton_;
    int merges_ = 0;
    bool wasMerging_ = false;
    bool pointerDown_ = false;
    host::Vector2 pointer_{0};
    std::vector<int32_t> pendingOrder_; // values still to drop for the current merge
    host::Ref<Coin> dragged_;
    host::Vector3 dropPoint_{0};
    host::Vector3 lastDragAt_{0}; // the dragged coin's position in the frame before
    int dropIndex_ = 0;
    int failures_ = 0;
    bool movingAside_ = false;
    std::vector<host::Ref<Coin>> skip_;
};

// Adds the bot to the scene.
AutoplayBot& AddAutoplayBot(host::Scene& scene, int levelsToPlay);

} // namespace breakbank
