/*
 * Turns a folder of asset files into shared typed objects and hands them out by type or by name.
 * An AssetLibrary holds the files and builds each object on demand; while one asset is being read,
 * the names in it lead back into the same library. One library is current at a time, and lazy
 * lookups and the per-type instances are served from it. LoadLibrary instead builds and
 * cross-checks a candidate library completely before making it current, so a bad folder leaves the
 * old one in place.
 */
#include "flow/Configuration.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "flow/AssetReader.h"
#include "flow/AssetsConfiguration.h"
#include "flow/AudioConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/EditorConfiguration.h"
#include "flow/GUIConfiguration.h"
#include "flow/GameplayConfiguration.h"
#include "flow/LevelSO.h"
#include "flow/LevelsConfiguration.h"
#include "host/platform/Assets.h"

namespace {

// Swaps each break or tab for one space, so the length stays the same: "a\r\nb" comes out with two
// spaces between the letters.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

// Every kind of asset a file may name in "type".
struct AssetType {
    std::string_view name;
    bool isConfiguration;
    // Makes the asset with its default field values; AssetLibrary::Build then sets name and file
    // and calls Read.
    std::function<std::shared_ptr<DataAsset>()> make;
};

// Takes everything from T itself: it needs a kTypeName and a default constructor, and
// isConfiguration follows from its base class. ColorThemeSO derives straight from DataAsset, so it
// yields false and may occur many times in a folder.
template <class T> AssetType TypeOf() {
    return {T::kTypeName, std::is_base_of_v<Configuration, T>, [] { return std::make_shared<T>(); }};
}

// Built on the first call and constant afterwards, so the pointers FindType returns stay valid.
// The order here is also the order of the list in error messages.
const std::vector<AssetType>& AssetTypes() {
    static const std::vector<AssetType> types = {
        TypeOf<AssetsConfiguration>(),
        TypeOf<AudioConfiguration>(),
        TypeOf<EditorConfiguration>(),
        TypeOf<GUIConfiguration>(),
        TypeOf<GameplayConfiguration>(),
        TypeOf<LevelsConfiguration>(),
        TypeOf<LevelSO>(),
        TypeOf<ColorThemeSO>(),
    };
    return types;
}

const AssetType* FindType(std::string_view name) {
    for (const auto& type : AssetTypes())
        if (type.name == name) return &type;
    return nullptr;
}

std::string TypeList() {
    std::string list;
    for (const auto& type : AssetTypes())
        list += (list.empty() ? "" : ", ") + std::string(type.name);
    return list;
}

} // namespace

// The assets of one folder: the files as read, and each asset once it has been built. Assets are
// built on first use, so a level or theme named by two configurations is one shared object.
class AssetLibrary {
public:
    explicit AssetLibrary(std::string folder)
        : folder_(std::move(folder)) {}
    // A library of files already read (as if from `folder`).
    AssetLibrary(std::string folder, std::vector<host::AssetFile> files)
        : folder_(std::move(folder))
        , read_(true)
        , files_(std::move(files)) {}

    const std::string& folder() const { return folder_; }

    // Reads the folder on the first call only. The flag is set after success, so a failed read is
    // tried again next time, while an empty folder still counts as read. AssetError becomes
    // ConfigurationError, so callers have one type to catch.
    const std::vector<host::AssetFile>& files() {
        if (!read_) {
            try {
                files_ = host::Assets::ReadFolder(folder_);
            } catch (const host::AssetError& e) {
                throw ConfigurationError(e.what());
            }
            read_ = true;
        }
        return files_;
    }

    // Returns the one shared object for a file, building it if needed. Read can come back here
    // through ByName for an asset that this one names, so a build may nest several levels deep.
    std::shared_ptr<DataAsset> Build(const host::AssetFile& file) {
        if (auto it = built_.find(file.name); it != built_.end()) return it->second;
        const AssetType* type = FindType(file.type);
        if (!type)
            throw ConfigurationError(file.path + ": field \"type\": expected one of " + TypeList() +
                                     ", found \"" + file.type + "\"");
        // The name is in building_ while its Read runs. If A names B and B names A, the second
        // Build of A finds it absent from built_ but present here, and throws instead of recursing
        // without end.
        if (!building_.insert(file.name).second)
            throw ConfigurationError(file.path + ": expected no chain of assets that leads back to this one");
        auto asset = type->make();
        asset->name = file.name;
        asset->file = file.path;
        AssetReader reader(file.path, file.data, [this](const std::string& name) { return ByName(name); });
        try {
            asset->Read(reader);
            reader.RejectUnknownFields(type->name);
        } catch (...) {
            // A failed build must clear its mark too, or a later lookup would report a chain of
            // assets instead of the real fault.
            building_.erase(file.name);
            throw;
        }
        building_.erase(file.name);
        // Cached only after Read and the unknown-field check have passed, so a half-read asset is
        // never handed out later.
        built_[file.name] = asset;
        return asset;
    }

    // Gives nullptr when no file has the name, but throws when the file exists and cannot be
    // built.
    std::shared_ptr<DataAsset> ByName(std::string_view name) {
        for (const auto& file : files())
            if (file.name == name) return Build(file);
        return nullptr;
    }

    // The first match in file order wins. Only that file and the assets it names are built, so
    // faults elsewhere in the folder go unnoticed on this path.
    std::shared_ptr<DataAsset> FirstOfType(std::string_view type) {
        for (const auto& file : files())
            if (file.type == type) return Build(file);
        return nullptr;
    }

private:
    std::string folder_;
    bool read_ = false;
    // Not modified once read, which keeps references into it valid while nested builds loop over
    // the same list.
    std::vector<host::AssetFile> files_;
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> built_;
    std::set<std::string, std::less<>> building_;
};

namespace {

// Empty until Current, SetFolder or LoadLibrary fills it; returned by reference so that they can
// replace the library.
std::unique_ptr<AssetLibrary>& CurrentLibrary() {
    static std::unique_ptr<AssetLibrary> library;
    return library;
}

// Falls back to the default folder when none was chosen. Creating the library reads no files yet.
AssetLibrary& Current() {
    auto& library = CurrentLibrary();
    if (!library) library = std::make_unique<AssetLibrary>(Configuration::DefaultFolder());
    return *library;
}

// The static cast holds because a file of type T::kTypeName is built by the table entry made from
// T. A missing asset stays nullptr.
template <class T> std::shared_ptr<T> First(AssetLibrary& library) {
    return std::static_pointer_cast<T>(library.FirstOfType(T::kTypeName));
}

// Cleared instances load again from the current library on their next use. A new configuration
// type needs a line here and in LoadLibrary, or it would go on serving an asset of the previous
// folder.
void ResetInstances() {
    AssetsConfiguration::SetInstance(nullptr);
    AudioConfiguration::SetInstance(nullptr);
    EditorConfiguration::SetInstance(nullptr);
    GUIConfiguration::SetInstance(nullptr);
    GameplayConfiguration::SetInstance(nullptr);
    LevelsConfiguration::SetInstance(nullptr);
}

// Each configuration type has exactly one asset.
void CheckOneOfEachConfiguration(AssetLibrary& library) {
    for (const auto& type : AssetTypes()) {
        if (!type.isConfiguration) continue;
        const host::AssetFile* first = nullptr;
        for (const auto& file : library.files()) {
            if (file.type != type.name) continue;
            // The scan goes on after the first match in order to find a second one; the error is
            // reported against the later file and mentions the earlier.
            if (first)
                throw ConfigurationError(file.path + ": field \"type\": expected one " +
                                         std::string(type.name) + " asset in the folder, but " + first->path +
                                         " is one too");
            first = &file;
        }
        if (!first)
            throw ConfigurationError(library.folder() + ": field \"type\": expected an asset of type " +
                                     std::string(type.name) + " in the folder, found none");
    }
}

// Every coin value a level hides or asks for is a coin type of every theme.
void CheckLevelsFitThemes(const LevelsConfiguration& levels, const AssetsConfiguration& assets) {
    for (const auto& level : levels.AllLevels) {
        // The error is raised through the level, so it names the level's file and the exact
        // element, with the theme that lacks the coin as detail.
        auto check = [&](std::string_view field, const std::vector<int32_t>& values) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                for (const auto& theme : assets.ColorThemes) {
                    if (theme->FindCoinDescription(values[i])) continue;
                    throw level->FieldError(AssetReader::Element(field, i),
                                            "the value of a coin of every colour theme, found " +
                                                std::to_string(values[i]) + ", but theme \"" + theme->name +
                                                "\" (" + theme->file + ") has no coin of that value");
                }
            }
        };
        check("CoinValuesOnLvl", level->CoinValuesOnLvl);
        // The values to collect are checked only for a level that _isGetCoins() says asks for
        // coins.
        if (level->_isGetCoins()) check("CoinValuesToGet", level->CoinValuesToGet);
    }
}

// The number is zero-based: with 10 levels, 0 to 9 pass and 10 throws. While DEBUG_LEVEL is off,
// it is not checked.
void CheckDebugLevel(const GameplayConfiguration& gameplay, const LevelsConfiguration& levels) {
    if (!gameplay.DEBUG_LEVEL) return;
    const auto count = static_cast<int32_t>(levels.AllLevels.size());
    if (gameplay.DEBUG_LevelNumber < 0 || gameplay.DEBUG_LevelNumber >= count)
        throw gameplay.FieldError("DEBUG_LevelNumber", "an index into AllLevels from 0 to " +
                                                           std::to_string(count - 1) +
                                                           " while DEBUG_LEVEL is on, found " +
                                                           std::to_string(gameplay.DEBUG_LevelNumber));
}

} // namespace

// Flattening here covers every ConfigurationError, including those that carry file content or the
// text of another exception.
ConfigurationError::ConfigurationError(const std::string& message)
    : std::runtime_error(OneLine(message)) {}

// Returns the error and leaves the throw to the caller. An asset made in code has no file, so its
// name stands in.
ConfigurationError DataAsset::FieldError(std::string_view field, std::string_view expected) const {
    return ConfigurationError((file.empty() ? name : file) + ": field \"" + std::string(field) +
                              "\": expected " + std::string(expected));
}

std::string Configuration::DefaultFolder() {
    return BREAKBANK_RESOURCES_DIR "/_Configuration";
}

std::string Configuration::Folder() {
    return Current().folder();
}

// Reads nothing itself, so a bad folder shows up only at the next lookup. Assets that callers
// still hold stay alive through their shared pointers.
void Configuration::SetFolder(const std::string& folder) {
    CurrentLibrary() = std::make_unique<AssetLibrary>(folder);
    ResetInstances();
}

std::shared_ptr<DataAsset> Configuration::LoadAsset(std::string_view type) {
    return Current().FirstOfType(type);
}

// An asset of another kind, such as a level, is still built, and then the dynamic cast turns it
// into nullptr.
std::shared_ptr<Configuration> Configuration::Load(std::string_view type) {
    return std::dynamic_pointer_cast<Configuration>(Current().FirstOfType(type));
}

std::shared_ptr<DataAsset> Configuration::FindAsset(std::string_view name) {
    return Current().ByName(name);
}

std::string Configuration::LoadAsyncPath(std::string_view typeName) {
    std::string shortName(typeName);
    constexpr std::string_view kWord = "Configuration";
    // Each search starts again from the beginning, because an erase can join two halves into a new
    // match: "ConfigConfigurationuration" first becomes "Configuration" and then an empty string.
    for (auto at = shortName.find(kWord); at != std::string::npos; at = shortName.find(kWord))
        shortName.erase(at, kWord.size());
    return "_Configuration/" + shortName;
}

void Configuration::LoadAll(const std::string& folder) {
    LoadLibrary(std::make_unique<AssetLibrary>(folder));
}

void Configuration::LoadAll(const std::string& folder, std::vector<host::AssetFile> files) {
    LoadLibrary(std::make_unique<AssetLibrary>(folder, std::move(files)));
}

void Configuration::LoadLibrary(std::unique_ptr<AssetLibrary> library) {
    // Builds every file, even one that no other asset names, so that its faults surface now. Order
    // does not matter, since an asset already built through a reference comes from the cache.
    for (const auto& file : library->files())
        library->Build(file);
    // Has to precede the lookups below: it guarantees that each configuration exists, so the
    // pointers can be dereferenced without a null check.
    CheckOneOfEachConfiguration(*library);
    auto assets = First<AssetsConfiguration>(*library);
    auto levels = First<LevelsConfiguration>(*library);
    auto gameplay = First<GameplayConfiguration>(*library);
    CheckLevelsFitThemes(*levels, *assets);
    CheckDebugLevel(*gameplay, *levels);

    // Everything is good: serve from it.
    CurrentLibrary() = std::move(library);
    AssetsConfiguration::SetInstance(assets);
    // The local pointer was moved from above, so the remaining assets come through Current(). They
    // are already built, so this only fetches them from the cache.
    AudioConfiguration::SetInstance(First<AudioConfiguration>(Current()));
    EditorConfiguration::SetInstance(First<EditorConfiguration>(Current()));
    GUIConfiguration::SetInstance(First<GUIConfiguration>(Current()));
    GameplayConfiguration::SetInstance(gameplay);
    LevelsConfiguration::SetInstance(levels);
}
