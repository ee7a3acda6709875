#pragma once
// Plays a merge plan by the tray's rule (TrayRule.h), one coin at a time, the way the game's tray
// judges every trayful, looking ahead as it does: what the level checker proves a plan with.
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/MergePlanner.h"

// Empty when `plan` wins `puzzle` and pays what it says, otherwise its first fault ("merge 2: the
// first 2 coins already merge into 10").
std::string ReplayPlan(const MergePuzzle& puzzle, const std::vector<int32_t>& ladder, const MergePlan& plan);

// Values as the replay's and the checker's messages list them: "5, 10, 20".
std::string JoinValues(const std::vector<int32_t>& values);
