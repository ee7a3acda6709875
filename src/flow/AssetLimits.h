#pragma once
// The ranges every number of the data assets is checked against at load. They are set generously
// around what the shipped assets use, so a designer has room, while a value that could not work
// (a level that never ends, a coin too large for the tray, a level too large to simulate, a sum
// of coin values beyond the wallet's 32 bits) stops start-up with one line.
#include <cstdint>

namespace limits {

// Coin values in cents: up to $10,000. With kMaxCoinsOnLevel, a level's sum stays far inside
// 32 bits.
inline constexpr int32_t kMaxCoinValue = 1'000'000;
// Coins hidden in one bank (the shipped levels have up to 30).
inline constexpr int32_t kMaxCoinsOnLevel = 200;
// Coins a GetCoins level asks for (the shipped levels: up to 5).
inline constexpr int32_t kMaxCoinsToGet = 50;
// The countdown of a timed level, in seconds (shipped: 20 to 40).
inline constexpr float kMinLevelSeconds = 1;
inline constexpr float kMaxLevelSeconds = 600;

// Coin sizes in world units (shipped: radius 0.525 to 0.84, thickness 0.084 to 0.126). Two of the
// largest coins still lie side by side in the 3.4-unit-wide tray.
inline constexpr float kMinCoinRadius = 0.1f;
inline constexpr float kMaxCoinRadius = 0.85f;
inline constexpr float kMinCoinThickness = 0.01f;
inline constexpr float kMaxCoinThickness = 0.3f;
// Coin types of one theme (shipped: 10).
inline constexpr int32_t kMaxCoinTypes = 50;

// The bank stands inside the room: the table's half width and depth and the lid's height.
inline constexpr float kRoomHalfWidth = 4.5f;
inline constexpr float kRoomHalfDepth = 6.5f;
inline constexpr float kRoomHeight = 7.0f;
// Euler angles in degrees.
inline constexpr float kMaxAngle = 360;
// Levels that share a colour theme (shipped: 5).
inline constexpr int32_t kMaxLevelsPerTheme = 1000;

// Delays and show/hide times of the interface, in seconds (shipped: 0.7 to 1.5).
inline constexpr float kMaxInterfaceSeconds = 10;

// The prize curve maps the wallet / 20000 to the progress shown, from 0 to 1.
inline constexpr float kMaxCurveTime = 1'000'000;
inline constexpr int32_t kMaxCurveKeys = 100;

// Characters in a sound clip's name (letters, digits, "_" and "-" only).
inline constexpr int32_t kMaxClipNameLength = 64;

} // namespace limits
