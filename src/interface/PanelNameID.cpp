/*
 * Indexes a name table by the enumerator's number, so kNames must keep the enumeration's order: 3
 * gives "GameoverWin", 6 gives "6".
 */
#include "interface/PanelNameID.h"

#include <array>
#include <string_view>

std::string ToString(PanelNameID id) {
    static constexpr std::array<std::string_view, 6> kNames = {
        "Menu", "Settings", "Gameplay", "GameoverWin", "GameoverLose", "Pause",
    };
    auto index = static_cast<std::int32_t>(id);
    if (index >= 0 && index < static_cast<std::int32_t>(kNames.size())) return std::string(kNames[index]);
    return std::to_string(index);
}
