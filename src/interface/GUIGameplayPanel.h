#pragma once
// The gameplay heads-up display: the wallet, the level objective and its pulse, and the world point
// under the coin icon where paid coins fly to.
#include <cstdint>
#include <string>

#include "core/GameState.h"
#include "core/OnceInSeconds.h"
#include "core/SingletonBehaviour.h"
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

    // The wallet in the label's markup: 1234 cents → "12.34<color=green>$</color>".
    static std::string WalletText(int32_t coins);

    // Bound to the panel's show event: writes the wallet and the short objective.
    void OnShow();
    // Writes the wallet.
    void OnCoinsUpdated();
    void UpdateLevelObjective(std::string text);
    // A punch of the objective, at most once a second of game time however often it is called.
    void HighlightGoal();
    // The world point under the coin icon on the floor (or anything on the default layer); the zero
    // vector when the ray from the main camera hits nothing there.
    host::Vector3 GetCoinPanelPos();

    // Listens to "PostGameStateChange"; does nothing.
    void OnGamesStateChanged(GameState newState, GameState previousState);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const host::ReferenceMap& map) override {
        map(CoinsCountText);
        map(ObjectiveText);
        map(CoinIcon);
    }

private:
    OnceInSeconds _goalHighlightTimer{1.0f, true};
    bool _listening = false;
};
