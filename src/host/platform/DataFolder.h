#pragma once
// The app's private per-user data folder on a desktop: $XDG_DATA_HOME/breakbank/breakbank, or
// ~/.local/share/breakbank/breakbank without it; ./breakbank-data when neither is set. Back ends
// of other platforms name their own folder (Platform::DataFolder).
#include <string>

namespace host {

std::string DesktopDataFolder();

} // namespace host
