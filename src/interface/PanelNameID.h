#pragma once
// Identifiers and kinds of the interface's panels. Buttons in the panel data pass a PanelNameID as its
// plain number.
#include <cstdint>
#include <string>

enum class PanelNameID : std::int32_t {
    Menu = 0,
    Settings = 1,
    Gameplay = 2,
    GameoverWin = 3,
    GameoverLose = 4,
    Pause = 5,
};

// Picks the show and hide durations of a panel.
enum class PanelType : std::int32_t {
    Screen = 0,
    Popup = 1,
};

// How a panel hides: fading out, or vanishing at once.
enum class GUIPanelAnimType : std::int32_t {
    Fade = 0,
    Pop = 1,
};

// The member's name ("GameoverWin"), as the panel log lines show it; the plain number for a value
// outside the enumeration.
std::string ToString(PanelNameID id);
