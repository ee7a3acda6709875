#pragma once
// Key-value preferences (ints, floats, strings) kept as "prefs.json" in the data folder. Changes
// live in memory until Save(). A value read as another kind than it was stored as gives the
// default (an int key does read as a float, since every int is a number).
#include <memory>
#include <string>

namespace host {

// One runtime's store, for the file of its data folder (a new folder means a new store).
class PreferenceStore {
public:
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the store to the data folder; false (and a log line) when it cannot. A file that was
    // there but could neither be used nor moved aside is left as it is (false, logged once when it
    // was read).
    bool Save();
    // Whether the latest Save() of the current store failed (false before any).
    bool LastSaveFailed();
    // Drops unsaved changes and reads the file again. A file that cannot be read (not a regular
    // file, a symbolic link, over 1 MiB) or is no JSON object (nested at most 64 deep) is moved to
    // "prefs.json.bad" (then ".bad.2" …) with one log line, and the store starts empty: the
    // default settings.
    void Reload();
    // Reload(), and false with "<file>: why" when the file was there but not taken.
    bool Load(std::string* error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The running runtime's store (Runtime::preferences()); every call needs a runtime.
class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
    static bool LastSaveFailed();
    static void Reload();
    static bool Load(std::string* error);
    // "prefs.json" in the running runtime's data folder.
    static std::string FilePath();
};

} // namespace host
