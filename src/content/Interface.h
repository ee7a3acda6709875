#pragma once
// The authored interface: one screen-space canvas with the gameplay HUD, the menu screen, the win
// screen, the level panel and the tray's label that follows the tray on screen.
#include "host/scene/Scene.h"

class CoinMerger;

namespace content {

void BuildInterface(host::Scene& scene, CoinMerger& tray, host::Transform& trayTransform);

} // namespace content
