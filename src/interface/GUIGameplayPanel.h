#pragma once
// The gameplay heads-up display: the wallet, the level objective and its pulse, and the world point
// under the coin icon where paid coins fly to.
#include <cstdint>
#include <string>

#include "core/GameState.h"
#include "core/OnceInSeconds.h"
#include "core/Palette.h"
#include "core/SingletonBehaviour.h"
#include "host/ui/ActionList.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

class GUIGameplayPanel : public SingletonBehaviour<GUIGameplayPanel> {
public:
    // The wallet.
    host::Ref<host::TextLabel> CoinsCountText;
    // The short level objective; timed levels write their countdown here too.
    host::Ref<host::TextLabel> ObjectiveText;
    // The coin icon beside the wallet.
    host::Ref<host::RectTransform> CoinIcon;
    // Authored: the pill behind the objective. A refused sum flashes it in GoalFlashColor, fading
    // back to its own colour over GoalFlashSeconds.
    host::Ref<host::Image> ObjectiveBack;
    host::Color GoalFlashColor = palette::RefusalFlash;
    float GoalFlashSeconds = 0.6f;

    // The wallet in the label's markup: 1234 cents → "12.34<color=green>$</color>".
    static std::string WalletText(int32_t coins);

    // Bound to the panel's show event: writes the wallet and the short objective.
    void OnShow();
    // Writes the wallet; while the wallet rolls up, the roll ends on it instead.
    void OnCoinsUpdated();
    void UpdateLevelObjective(std::string text);
    // A timed level's countdown: the text, in the hurry colour and with a pulse at every whole
    // second in its last CountdownHurrySeconds; in its authored colour before.
    void ShowCountdown(std::string text, float secondsLeft);
    float CountdownHurrySeconds = 5;
    host::Color CountdownHurryColor = palette::Refusal;
    // Every needed coin is made: the objective reads ObjectiveDoneText in the palette's green, with
    // a punch, until the next level shows its own.
    void ShowObjectiveDone();
    std::string ObjectiveDoneText = "Complete!";
    // A punch of the objective and a flash of its pill, at most once a second of game time however
    // often it is called; each pulse also runs OnGoalHighlighted (authored: the goal on the pad
    // flashes with it).
    void HighlightGoal();
    host::ActionList OnGoalHighlighted;
    // Authored: how far in front of the main camera paid coins end their flight. Nearer than the far
    // wall, so a coin is seen all the way up to the icon and is never hidden behind the room.
    float CoinIconDepth = 16;

    // Where paid coins fly to: the world point that the main camera shows under the coin icon, at
    // CoinIconDepth in front of it, so a coin arriving there is drawn at the icon on any screen.
    // The zero vector without a camera or an icon.
    host::Vector3 GetCoinPanelPos();
    // Writes this amount into the wallet label at once.
    void ShowCoins(int32_t coins);
    // Rolls the wallet label up (or down) from what it shows to this amount over WalletRollSeconds,
    // and punches the coin icon: a paid coin has arrived. A roll under way continues from where it
    // stands. Shorter than the level end's last wait, so the wallet stands still when the win shows.
    void RollCoinsTo(int32_t coins);
    bool IsWalletRolling() const;
    float WalletRollSeconds = 0.18f;

    // Listens to "PostGameStateChange"; does nothing.
    void OnGamesStateChanged(GameState newState, GameState previousState);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(CoinsCountText);
        map(ObjectiveText);
        map(CoinIcon);
        map(ObjectiveBack);
        OnGoalHighlighted.Remap(map);
    }

private:
    void CalmObjective();
    void WriteWallet(int64_t coins);
    // What the wallet label shows now, and where a roll under way ends.
    int64_t _shownCoins = 0;
    int64_t _rollTarget = 0;
    void FlashGoal();
    host::Color _objectiveBackColor{0};
    bool _objectiveBackTaken = false;
    OnceInSeconds _goalHighlightTimer{1.0f, true};
    host::Color _calmColor{0};
    bool _calmTaken = false;
    // The whole second of the countdown last pulsed (0: none yet).
    int _pulsedSecond = 0;
    bool _listening = false;
};
