/*
 * Keeps preferences as one JSON object in memory, read from prefs.json in the data folder on first
 * use and written back only by Save. Getters and setters go through State::Values, which loads
 * again when the data folder's path has changed. A file that can't be used is moved aside and the
 * store starts empty; if it can't be moved either, saving is refused. The static Preferences
 * functions forward to the running runtime's store.
 */
#include "host/platform/Preferences.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "host/RuntimeAccess.h"
#include "host/platform/JsonText.h"
#include "host/platform/Log.h"
#include "host/platform/RegularFile.h"
#include "host/platform/Storage.h"

namespace host {
namespace {
// The player's two switches take a few dozen bytes; anything past this is not the game's file.
constexpr std::size_t kMaxPreferencesBytes = 1 << 20;
} // namespace

// The loaded values together with what is known about their file. `loadedFrom` ties the values to
// one path, and `unreadable` blocks saving until the next load.
struct PreferenceStore::State {
    bool loaded = false;
    std::string loadedFrom;
    // The file is there but could not be used nor moved aside: it is never written over, so
    // nothing in it is lost.
    bool unreadable = false;
    bool lastSaveFailed = false;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Why the file was not taken: "<file>: why" or "cannot open <file>: why"; empty when it was,
    // or when there was none.
    std::string fault;

    // Starts from a clean state, so unsaved changes are dropped. It then reads the file, lets
    // Storage recover an interrupted write, and parses whichever text was read last.
    void Load(const std::string& path) {
        loaded = true;
        loadedFrom = path;
        unreadable = false;
        lastSaveFailed = false;
        values = nlohmann::ordered_json::object();
        fault.clear();
        std::string text, error;
        std::error_code ec;
        // symlink_status doesn't follow links, so a dangling link counts as found. So does a path
        // whose status can't be read, which makes the read below report the reason instead of
        // passing it off as a first start.
        bool found =
            std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
        if (found && !ReadRegularFile(path, kMaxPreferencesBytes, text, &error)) {
            KeepAside(path, error);
            // The file is still in place, so recovery, which might put another one there, is not
            // attempted.
            if (unreadable) return;
            found = false;
        }
        // A recovered text has to pass the same test as the file itself: valid JSON within the
        // depth limit, with an object at the top.
        const auto recovery = Storage::RecoverInterruptedWrites(path, [](const std::string& written) {
            std::string why;
            const auto parsed = ParseOrderedJson(written, why);
            return parsed && parsed->is_object();
        });
        // The text read earlier, if any, is out of date once a recovered write has been adopted.
        if (recovery.adopted) found = ReadRegularFile(path, kMaxPreferencesBytes, text, &error);
        if (!found) return;
        auto parsed = ParseOrderedJson(text, error);
        if (!parsed) {
            KeepAside(path, path + ": not valid JSON: " + error);
        } else if (!parsed->is_object()) {
            KeepAside(path, path + ": expected a JSON object of preferences {\"key\": value, ...}");
        } else {
            values = std::move(*parsed);
        }
    }

    // A file that cannot be used is moved aside (prefs.json.bad, .bad.2 …) and the store starts
    // empty, with the default settings; one that cannot be moved is never written over.
    void KeepAside(const std::string& path, const std::string& why) {
        // Set even when the move succeeds, so Load still reports false although the store is
        // usable with defaults.
        fault = why;
        std::string keptAs, error;
        if (MoveAside(path, keptAs, &error)) {
            Log("Preferences: " + why + "; kept as " + std::filesystem::path(keptAs).filename().string() +
                ", starting with the default settings");
        } else {
            unreadable = true;
            Log("Preferences: " + why + "; starting with the default settings, which cannot be saved (" +
                error + ")");
        }
    }

    // The values of the current data folder's file.
    nlohmann::ordered_json& Values() {
        const std::string path = Preferences::FilePath();
        // A changed data folder discards the values held for the old one, including any not yet
        // saved.
        if (!loaded || loadedFrom != path) Load(path);
        return values;
    }

    // The pointer refers into `values`, so it is good only until the next change or load.
    const nlohmann::ordered_json* Find(const std::string& key) {
        auto& all = Values();
        auto it = all.find(key);
        return it == all.end() ? nullptr : &*it;
    }
};

PreferenceStore::PreferenceStore()
    : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it.
PreferenceStore::~PreferenceStore() = default;

// Gives the default unless the stored value is an integer that fits an int: 3.0, "3" and
// 3000000000 all do.
int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const auto* value = state_->Find(key);
    if (!value || !value->is_number_integer()) return defaultValue;
    auto number = value->get<long long>();
    // Checked as unsigned because the conversion above can wrap: 18446744073709551615 would become
    // -1 and pass the range test below.
    if (value->is_number_unsigned() && value->get<unsigned long long>() > std::numeric_limits<int>::max())
        return defaultValue;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const auto* value = state_->Find(key);
    // Integers are accepted too, so a stored 1 reads as 1.0.
    if (!value || !value->is_number()) return defaultValue;
    return static_cast<float>(value->get<double>());
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto* value = state_->Find(key);
    if (!value || !value->is_string()) return defaultValue;
    return value->get<std::string>();
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    // Values() loads first if needed; otherwise a later first load would wipe this change. An
    // existing value of another type is replaced.
    state_->Values()[key] = value;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    // Widening to double is exact, so GetFloat returns the same float; 0.1f is held as about
    // 0.100000001.
    state_->Values()[key] = static_cast<double>(value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    state_->Values()[key] = value;
}
bool PreferenceStore::HasKey(const std::string& key) {
    // True for a value of any type, so a getter may still return its default for a key that
    // exists.
    return state_->Find(key) != nullptr;
}
void PreferenceStore::DeleteKey(const std::string& key) {
    state_->Values().erase(key);
}
void PreferenceStore::DeleteAll() {
    // An empty object rather than null, which erase would throw on and the next load would refuse.
    state_->Values() = nlohmann::ordered_json::object();
}

bool PreferenceStore::Save() {
    // Comes before the flag is set, because a load triggered here resets lastSaveFailed.
    auto& values = state_->Values();
    // Assumes failure until the write succeeds, so both early returns leave it set.
    state_->lastSaveFailed = true;
    if (state_->unreadable) return false;
    // Text that isn't UTF-8 gets replacement characters; with the default handler dump would
    // throw.
    std::string text = values.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Storage::WriteFileAtomic(Preferences::FilePath(), text, &error)) {
        Log("Preferences: " + error);
        return false;
    }
    state_->lastSaveFailed = false;
    return true;
}

bool PreferenceStore::LastSaveFailed() {
    // Called for its effect: after a change of data folder it loads the new file and clears the
    // old folder's result.
    state_->Values();
    return state_->lastSaveFailed;
}

// Reads the file again even if it was already loaded. `error` is written only when the result is
// false.
bool PreferenceStore::Load(std::string* error) {
    state_->Load(Preferences::FilePath());
    if (state_->fault.empty()) return true;
    if (error) *error = state_->fault;
    return false;
}

void PreferenceStore::Reload() {
    state_->Load(Preferences::FilePath());
}

// --- The running runtime's store -----------------------------------------------------------------

namespace {
// Needs a running runtime; unlike logging and haptics, there is no fallback without one.
PreferenceStore& Store() {
    return Runtime::Current().preferences();
}
} // namespace

std::string Preferences::FilePath() {
    // Built anew on each call, which is how State::Values notices that the data folder has
    // changed.
    return Storage::DataDir() + "/prefs.json";
}
int Preferences::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float Preferences::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Preferences::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
void Preferences::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
bool Preferences::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void Preferences::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void Preferences::DeleteAll() {
    Store().DeleteAll();
}
bool Preferences::Save() {
    return Store().Save();
}
bool Preferences::LastSaveFailed() {
    return Store().LastSaveFailed();
}
void Preferences::Reload() {
    Store().Reload();
}
bool Preferences::Load(std::string* error) {
    return Store().Load(error);
}

} // namespace host
