/*
 * Loads JSON assets in three layers: ReadFolder lists and sorts paths, ReadFile fetches the text
 * of one, and ParseFile checks it and fills in the AssetFile. A failure at a layer leaves as an
 * AssetError led by the path or folder, so one bad file ends the whole folder load and no partial
 * list is returned.
 */
#include "host/platform/Assets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/platform/JsonText.h"
#include "host/platform/Storage.h"

namespace host {
namespace fs = std::filesystem;

AssetFile Assets::ReadFile(const std::string& path) {
    std::string text, error;
    if (!Storage::ReadFile(path, text, &error)) throw AssetError(path + ": " + error);
    return ParseFile(path, text);
}

AssetFile Assets::ParseFile(const std::string& path, std::string_view text) {
    AssetFile asset;
    asset.path = path;
    asset.name = fs::path(path).stem().string();
    // Syntax errors, numbers too large for a double ("1e999") and nesting past the bound.
    std::string error;
    auto parsed = ParseJson(text, error);
    if (!parsed) throw AssetError(path + ": not valid JSON: " + error);
    asset.data = std::move(*parsed);
    if (!asset.data.is_object())
        throw AssetError(path + ": expected a JSON object of the form {\"type\": \"<asset type>\", ...}");
    auto type = asset.data.find("type");
    // The string test must come before get, which throws the JSON library's own exception for
    // another kind of value.
    if (type == asset.data.end() || !type->is_string() || type->get<std::string>().empty())
        throw AssetError(path + ": field \"type\": expected the asset's type name as a string");
    asset.type = type->get<std::string>();
    return asset;
}

std::vector<AssetFile> Assets::ReadFolder(const std::string& folderPath) {
    std::string folder = folderPath;
    // "data//" becomes "data", while "/" alone is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::vector<std::string> paths;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) throw AssetError(folder + ": cannot list the asset folder: " + ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw AssetError(folder + ": cannot list the asset folder: " + ec.message());
        const fs::path& file = it->path();
        if (file.extension() != ".json") continue;
        std::error_code kindError;
        // An entry whose kind cannot be read stays in the list, so ReadFile meets it.
        if (it->is_directory(kindError)) continue;
        paths.push_back(folder + "/" + file.filename().string());
    }
    // Directory order is unspecified; sorting also fixes which bad file is reported first.
    std::sort(paths.begin(), paths.end());

    std::vector<AssetFile> assets;
    assets.reserve(paths.size());
    for (const auto& path : paths)
        assets.push_back(ReadFile(path));
    return assets;
}

} // namespace host
