#include "interface/GUIGameplayPanel.h"

#include <cstdio>

#include "flow/GameManager.h"

void GUIGameplayPanel::OnCoinsUpdated() {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f",
                  static_cast<float>(GameManager::instance().Progress.coins) / 100.0f);
    if (CoinsCountText) CoinsCountText->text = std::string(amount) + "<color=green>$</color>";
}
