// The platform's own defaults, apart from the runtime: the storage's change notice reaches the
// platform through its interface, and the fuzz targets link this file without the rest of the host.
#include "host/Runtime.h"
#include "host/platform/DataFolder.h"
#include "host/platform/Storage.h"

namespace host {

std::string Platform::DataFolder() const {
    return DesktopDataFolder();
}

FolderClaim Platform::DataFolderClaim(std::string& /*why*/) {
    return FolderClaim::Owned;
}

} // namespace host
