#pragma once
// The game's one palette: every colour that means something to the player (success, refusal,
// an action, a switch that is off) is taken from here, so the tray label, the buttons and the
// switches agree, and none is a raw debug primary.
#include "host/render/Material.h"

namespace palette {

// A merge that worked, a go-ahead button, a switch that is on.
inline constexpr host::Color Success{0.3f, 0.72f, 0.38f, 1};
// A refused sum, a lost level.
inline constexpr host::Color Refusal{0.88f, 0.36f, 0.32f, 1};
// A refusal flashed over a light surface (the objective's pill on an "X").
inline constexpr host::Color RefusalFlash{1.0f, 0.72f, 0.66f, 1};
// The ordinary buttons: pause, restart, settings, close.
inline constexpr host::Color Action{0.3f, 0.55f, 0.9f, 1};
// A switch that is off: a muted slate, plainly not the green of on.
inline constexpr host::Color Off{0.52f, 0.55f, 0.6f, 1};
inline constexpr host::Color Gold{1.0f, 0.8f, 0.2f, 1};
inline constexpr host::Color Ink{0.15f, 0.1f, 0.05f, 1};
inline constexpr host::Color Paper{1, 1, 1, 0.88f};
inline constexpr host::Color Card{0.99f, 0.96f, 0.9f, 1};
inline constexpr host::Color Shade{0.05f, 0.05f, 0.1f, 0.55f};

} // namespace palette
