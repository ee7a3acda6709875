#pragma once
// Data assets and the configuration assets built from them.
//
// Every file in resources/_Configuration is one asset naming its "type". Configuration types are
// found by that type, never by file name; levels and colour themes are assets that configuration
// assets name. Each configuration type has a shared `instance()`, loaded on first use.
//
// At start-up the app calls Configuration::LoadAll(), which reads and checks the whole folder and
// throws a ConfigurationError (one line naming the file, the field and what was expected) for the
// first fault; the game never runs on half-read data.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <vector>

#include "host/platform/Assets.h"

class AssetReader;
class AssetLibrary;

// One line: "<file>: field \"<field>\": expected <what>".
struct ConfigurationError : std::runtime_error {
    explicit ConfigurationError(const std::string& message);
};

// An authored asset: a configuration, a level or a colour theme.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    // The "type" that files of this kind name.
    virtual std::string_view TypeName() const = 0;
    // Takes the asset's fields from its file; throws ConfigurationError for a bad one.
    virtual void Read(AssetReader& reader) = 0;

    // The file name without ".json"; other assets refer to this asset by it.
    std::string name;
    // The file the asset was read from; empty for an asset made in code.
    std::string file;

    // The error for a bad value of one of this asset's fields, e.g. for content code that finds no
    // template of the name a field holds.
    ConfigurationError FieldError(std::string_view field, std::string_view expected) const;
};

class Configuration : public DataAsset {
public:
    // The first asset of type T in the configuration folder; nullptr when there is none. Throws
    // ConfigurationError when the folder or the asset cannot be read.
    template <class T> static std::shared_ptr<T> Load() {
        return std::static_pointer_cast<T>(LoadAsset(T::kTypeName));
    }
    // The same for a type named at run time; nullptr also when that type is not a configuration.
    static std::shared_ptr<Configuration> Load(std::string_view type);
    // The path an asynchronous load of T would ask for: "_Configuration/" + T's name with every
    // "Configuration" taken out ("_Configuration/Levels" for LevelsConfiguration).
    template <class T> static std::string LoadAsync() { return LoadAsyncPath(T::kTypeName); }
    static std::string LoadAsyncPath(std::string_view typeName);

    // Reads every asset of `folder`, builds them all, checks that each configuration type has
    // exactly one asset and that levels and themes fit together; then every instance() serves
    // from what was loaded. On error nothing that was loaded before is replaced.
    static void LoadAll(const std::string& folder = DefaultFolder());
    // The same for files already read; `folder` only names the folder in errors.
    static void LoadAll(const std::string& folder, std::vector<host::AssetFile> files);
    // Where assets are read from; LoadAll and SetFolder change it.
    static std::string Folder();
    // Reads from `folder` from now on, lazily; forgets every loaded asset and instance.
    static void SetFolder(const std::string& folder);
    // BREAKBANK_RESOURCES_DIR "/_Configuration".
    static std::string DefaultFolder();

    // Any asset by its name (levels, themes, configurations); nullptr when there is none.
    static std::shared_ptr<DataAsset> FindAsset(std::string_view name);

private:
    static std::shared_ptr<DataAsset> LoadAsset(std::string_view type);
    static void LoadLibrary(std::unique_ptr<AssetLibrary> library);
};

// Gives configuration type T its own shared instance.
template <class T> class SharedConfiguration : public Configuration {
public:
    // The loaded asset of type T; loaded on first use, nullptr (and tried again on the next use)
    // while the folder holds none.
    static std::shared_ptr<T> instance() {
        if (!_instance) _instance = Load<T>();
        return _instance;
    }
    // Replaces the shared instance (nullptr: load again on the next use).
    static void SetInstance(std::shared_ptr<T> value) { _instance = std::move(value); }

private:
    static inline std::shared_ptr<T> _instance;
};
