// The platform's own defaults, apart from the runtime: the storage's change notice reaches the
// platform through its interface, and the fuzz targets link this file without the rest of the host.
#include "host/Runtime.h"
#include "host/platform/DataFolder.h"

namespace host {

std::string Platform::DataFolder() const {
    return DesktopDataFolder();
}

} // namespace host
