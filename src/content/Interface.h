#pragma once
// The authored interface: one screen-space canvas with the panel system, the screen flow and the
// input lock, and the screens — menu, gameplay HUD, win, lose, settings and pause — each a panel
// whose buttons call the game's flow, plus the tray's label that follows the tray on screen.
#include "host/scene/Scene.h"

class CoinMerger;

namespace content {

// goalFarEdge: the far edge of the goal on the table, which the menu's title keeps clear of.
void BuildInterface(host::Scene& scene, CoinMerger& tray, host::Transform& trayTransform,
                    host::Vector3 goalFarEdge);

} // namespace content
