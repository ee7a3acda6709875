#pragma once
// The gameplay heads-up display: the wallet, the level objective and the point under the coin icon.
#include "core/SingletonBehaviour.h"
#include "host/ui/Graphic.h"

class GUIGameplayPanel : public SingletonBehaviour<GUIGameplayPanel> {
public:
    host::Ref<host::TextLabel> CoinsCountText;
    host::Ref<host::TextLabel> ObjectiveText;
    host::Ref<host::RectTransform> CoinIcon;

    // Writes the wallet: the coins in dollars with two decimals and a green dollar sign.
    void OnCoinsUpdated();
    void HighlightGoal() {}
    host::Vector3 GetCoinPanelPos() { return {-3, 0, 5}; }
};
