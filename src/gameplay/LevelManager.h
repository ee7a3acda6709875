#pragma once
// Everything inside a level: the piggy bank, the coins, the needed values and the target stack, the
// countdown of a timed level and the pointer input. Its scene object is the level root: every object
// a level makes is a direct child of it, so tearing a level down destroys the root's children.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/SingletonBehaviour.h"
#include "gameplay/TrayRule.h"
#include "host/physics/Layers.h"
#include "host/physics/PhysicsWorld.h"
#include "host/ui/ActionList.h"
#include "host/ui/EventSystem.h"

class Coin;
class ColorThemeSO;
class LevelSO;
class Room;

class LevelManager : public SingletonBehaviour<LevelManager> {
public:
    std::shared_ptr<ColorThemeSO> CurrentTheme;
    bool IsPiggyBankDestroyed = false;
    int32_t CoinsAddedThisLevel = 0;
    host::Vector3 StackPos{0};
    int32_t MaxCoinsInStack = 10;
    // Where the level's hidden coins were placed when it was prepared (the first random draws of a
    // level), by value, in the order they were made: the same for a seed in every build.
    struct HiddenCoinStart {
        int32_t value = 0;
        host::Vector3 position{0};
    };
    std::vector<HiddenCoinStart> HiddenCoinStarts;
    // Authored: the room the table stands in. Held coins are steered only inside it, and loose coins
    // found outside it are put back onto the table.
    host::Ref<Room> PlayRoom;
    // Authored cues (sounds, shakes): a coin is picked up; a coin lands on the target stack; a paid
    // coin arrives at the wallet.
    host::ActionList OnCoinPickedEvent;
    host::ActionList OnCoinStackedEvent;
    host::ActionList OnCoinPaidEvent;

    // The level as the rest of the program sees it, read-only; only the level's own code changes it.
    // The level being played, null before the first one is prepared.
    const std::shared_ptr<const LevelSO>& CurrentLevel() const { return _currentLevel; }
    // The level has ended (won, or a timed level's clock has run out): its payout is under way.
    bool LevelEnded() const { return _levelEnded; }
    // The level's hidden coins, in the order they were made (null where one is gone since).
    std::span<const host::Ref<Coin>> CoinsOnLevel() const { return _coinsOnLevel; }
    // The coins on the target stack, from the bottom up (null where one has been paid out).
    std::span<const host::Ref<Coin>> CoinsStack() const { return _coinsStack; }
    // Templates of the needed values still missing, ascending by value.
    std::span<const host::Ref<Coin>> CoinsNeeded() const { return _coinsNeeded; }
    // A timed level's seconds left on the clock.
    float TimeLeft() const { return _timeLeft; }
    // The coin under the finger, or null.
    Coin* SelectedCoin() const { return _selectedCoin.get(); }
    // The pointer is held down on the level (with or without a coin).
    bool InputHeld() const { return _inputHeld; }
    // How long the held coin has been held, in seconds: its speed grows with it.
    float MoveTime() const { return _moveTime; }

    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnGameStateChange(GameState state, GameState previousState);

    void PrepareLevel(std::shared_ptr<const LevelSO> levelSO);
    void SetColorTheme();
    void DestroyCurrentLevel();
    std::string GetObjectiveText();
    std::string GetShortLevelObjective();

    host::RaycastHit PerformRaycast(host::Vector3 mousePos, host::LayerMask layerMask) const;
    Coin* GetCoinFromPos(host::Vector3 mousePos) const;

    // The tray's rule with the current theme's coin values and the values still needed.
    TrayRule CurrentTrayRule() const;
    // The same into `rule`, reusing its storage (the tray asks every frame).
    void FillTrayRule(TrayRule& rule) const;
    bool IsTargetCoin(const Coin& coin) const;
    bool IsHigherThanNeeded(int32_t value) const;
    // Where the next coin lands on the target stack: columns of MaxCoinsInStack, each coin lying
    // on the one below (`incoming`: the coin about to fly there, for its thickness).
    host::Vector3 GetNextStackPos(const Coin* incoming = nullptr) const;
    void AddCoinToStack(Coin& coin);
    void CheckLevelWin();
    host::Sequence LevelEndSequence();
    // A level that has ended but is not yet won (its end held by the pause popup): its reward goes
    // into the wallet at once and the game counts the win, so that leaving the level does not take
    // the win away. False when there is no such level.
    bool SettleEndedLevel();

    // The first template of the current theme with this value, or null.
    Coin* FindTemplate(int32_t value) const;
    // The coins' names joined for a line of text: "10¢ + 20¢" (a value with no coin as its number).
    std::string CoinNames(const std::vector<int32_t>& values) const;

    // What a timed level pays: the most valuable coin in play (on the layer "Coin": on the field,
    // in the tray, in hand, or a made coin dropping back), of several the last in the level root's
    // order; null when there is none. The coin marked while the clock runs, and the one that flies
    // to the wallet when it has run out.
    Coin* BestCoinOnTable() const;

    // The values of the coins in play: on the field, in the tray and in hand, and a made coin on its
    // way back onto the field; in the order of the level root's children.
    std::vector<int32_t> ValuesInPlay() const;

    // Steers a coin flicked toward the tray from the next physics step on, until it has arrived and
    // slowed down (or was put back on the table).
    void SteerFlickedCoin(Coin& coin);

private:
    std::shared_ptr<const LevelSO> _currentLevel;
    bool _levelEnded = false;
    std::vector<host::Ref<Coin>> _coinsOnLevel;
    std::vector<host::Ref<Coin>> _coinsStack;
    std::vector<host::Ref<Coin>> _coinsNeeded;
    float _timeLeft = 0;
    host::LayerMask _inputLayerMask;
    host::LayerMask _coinLayerMask;
    host::LayerMask _pigLayerMask;
    host::Ref<Coin> _selectedCoin;
    bool _inputHeld = false;
    host::Vector3 _inputDesiredPos{0};
    float _speedUpTime = 0.6f;
    float _moveTime = 0;

    void BreakBankUnderPointer();
    // The press in progress began on a button or a popup: only the release of a coin held from an
    // earlier press is still handled.
    void HandleCoinInput(bool pressOnInterface);
    void PickCoinUnderPointer();
    // Lets go of the held coin: it moves on with the velocity of its last move, and a flick toward
    // the tray is recognised.
    void ReleaseSelectedCoin();
    // Drops the held coin where it is, with the velocity of its last move.
    void LetGoOfCoin();
    void MoveHeldCoin();
    void BringBackStrayCoins();
    // The physics world's motion version at the last look for coins out of the room.
    std::uint64_t _strayLookAt = 0;
    // The flicked coins' steering, in the order they were flicked (each steers only itself).
    void SteerFlickedCoins();
    std::vector<host::Ref<Coin>> _flickedCoins;
    // Flies a coin of the reward to the wallet's icon; there the shown wallet rolls up by its value.
    void PayOut(Coin& coin, host::Vector3 target);
    // The shown wallet during the payout: what it held before, and what has arrived since.
    int32_t _walletBeforePayout = 0;
    int32_t _paidOnArrival = 0;
    // The level end's reward is in the wallet; the win is counted (by the level end or settled).
    bool _rewardPaid = false;
    bool _winCounted = false;
    std::optional<int32_t> _payoutReward; // from the payout's start on
    // What the level that has ended pays: the stack's values, or a timed level's best coin.
    int32_t EndedLevelReward() const;
    void RunCountdown();

    host::InterfacePress _interfacePress;
};
