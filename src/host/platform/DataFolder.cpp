/*
 * Takes the first absolute setting from the environment; an empty or relative one is passed over
 * like a missing one, and the last resort lies under the working directory.
 */
#include "host/platform/DataFolder.h"

#include <cstdlib>

#include "host/platform/Log.h"

namespace host {

std::string DesktopDataFolder() {
    // Only absolute settings count, as the XDG rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/breakbank/breakbank";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/breakbank/breakbank";
    const std::string fallback = "breakbank-data";
    Log("Storage: no per-user data folder (neither XDG_DATA_HOME nor HOME is set), using ./" + fallback);
    return fallback;
}

} // namespace host
