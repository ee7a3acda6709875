#pragma once
// What a player sees at one moment, as one JSON document: the game state, the level, the wallet,
// the bank, the tray's label, the panels on screen and every coin in play with where it is. Written
// by --dump-state at the end of a run, for tests and bug reports.
#include <string>

#include <nlohmann/json.hpp>

#include "host/Runtime.h"

class Coin;

namespace breakbank {

// {"state", "level", "levelName", "wallet", "bankWhole", "trayLabel", "saveWarning" (the menu's line
//  on the saves, "" while they are kept), "screens", "popups",
//  "coins": [{"value", "where", "world", "screen"}]} — "where" is "field", "held", "tray", "flying"
// or "stack"; "screen" is in the pixels input scripts use (from the bottom left).
nlohmann::ordered_json DumpState(host::Runtime& runtime);

// One coin's "where" of the dump.
std::string WhereIs(host::Runtime& runtime, const Coin& coin);

// Writes DumpState to `path`; false with `error` set when the file cannot be written.
bool WriteStateDump(host::Runtime& runtime, const std::string& path, std::string& error);

} // namespace breakbank
