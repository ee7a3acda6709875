#pragma once
// Data assets: every "*.json" file directly inside a folder is one asset, a JSON object that names
// its kind in "type". The asset's name is the file name without ".json".
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

struct AssetFile {
    std::string name;
    std::string type;
    // The file the asset was read from: folder + "/" + name + ".json".
    std::string path;
    // The whole object, "type" included.
    nlohmann::json data;
};

// One line naming the file (or folder) and what is wrong with it.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    // Every asset of the folder in order of file name. Throws AssetError for a folder that cannot
    // be listed and for the first file that cannot be read, is not JSON or has no "type".
    static std::vector<AssetFile> ReadFolder(const std::string& folder);
    // One file as an asset (same checks as ReadFolder).
    static AssetFile ReadFile(const std::string& path);
    // The asset a file at `path` holding `text` would be (same checks, no file is read).
    static AssetFile ParseFile(const std::string& path, std::string_view text);
};

} // namespace host
