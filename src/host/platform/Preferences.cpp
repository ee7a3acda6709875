/*
 * Keeps preferences as one ordered JSON object in memory, read from the data folder's file on
 * first use and written back by Save. Reads and changes go through State::Values, which loads
 * again when the file path has changed; unsaved changes made for the old folder are then dropped.
 * The static Preferences calls pass straight on to the running runtime's PreferenceStore. A file
 * that could not be read bars saving, while one with bad JSON gives an empty store that Save may
 * write over.
 */
#include "host/platform/Preferences.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "host/Runtime.h"
#include "host/platform/Log.h"
#include "host/platform/Storage.h"

namespace host {

struct PreferenceStore::State {
    bool loaded = false;
    // Path the values belong to; Values compares it with the current one to notice a changed data
    // folder.
    std::string loadedFrom;
    // The file is there but could not be read: it is never written over, so nothing in it is lost.
    bool unreadable = false;
    bool lastSaveFailed = false;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Why the file was not taken: "<file>: why"; empty when it was, or when there was none.
    std::string fault;

    // Every field is reset before the disk is touched, so an early return leaves an empty store
    // and not the previous file's values. loaded turns true even when reading fails, which keeps a
    // bad file from being read and logged again on each access.
    void Load(const std::string& path) {
        loaded = true;
        loadedFrom = path;
        unreadable = false;
        lastSaveFailed = false;
        values = nlohmann::ordered_json::object();
        fault.clear();
        std::string text, error;
        bool found = Storage::FileExists(path);
        // Returns before the recovery step, so leftovers beside an unreadable file stay where they
        // are.
        if (found && !Storage::ReadFile(path, text, &error)) {
            unreadable = true;
            Log("Preferences: " + error + "; settings changed now are not saved");
            return;
        }
        // A save that was broken off may have left a complete temporary file; only text that
        // parses as a JSON object may take the file's place. Text cut short, such as {"a": 1
        // without its closing brace, parses to a discarded value, for which is_object() is false.
        const auto recovery = Storage::RecoverInterruptedWrites(path, [](const std::string& written) {
            return nlohmann::ordered_json::parse(written, nullptr, /*allow_exceptions=*/false).is_object();
        });
        // Adoption replaced the file, so the text read above is out of date. It also makes found
        // true where only a leftover existed.
        if (recovery.adopted) found = Storage::ReadFile(path, text, &error);
        if (!found) return;
        nlohmann::ordered_json parsed;
        try {
            parsed = nlohmann::ordered_json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            // The message without nlohmann's "[json.exception.parse_error.101] " in front.
            std::string why = e.what();
            if (auto end = why.find("] "); !why.empty() && why.front() == '[' && end != std::string::npos)
                why.erase(0, end + 2);
            // The log takes single lines, so line breaks in the parser's message become spaces.
            std::replace(why.begin(), why.end(), '\n', ' ');
            fault = path + ": not valid JSON: " + why;
        }
        // Valid JSON of another kind, such as [1, 2], is refused as well: the setters index by
        // key, which throws on an array.
        if (fault.empty() && !parsed.is_object())
            fault = path + ": expected a JSON object of preferences {\"key\": value, ...}";
        if (fault.empty()) values = std::move(parsed);
    }

    // Load, and a log line for a file that was not taken.
    void LoadOrLog(const std::string& path) {
        Load(path);
        if (!fault.empty()) Log("Preferences: " + fault + "; starting with no preferences");
    }

    // The values of the current data folder's file.
    nlohmann::ordered_json& Values() {
        const std::string path = Preferences::FilePath();
        if (!loaded || loadedFrom != path) LoadOrLog(path);
        return values;
    }

    // Null when the key is missing. The pointer leads into the store itself, so it holds only
    // until the next change or load.
    const nlohmann::ordered_json* Find(const std::string& key) {
        auto& all = Values();
        auto it = all.find(key);
        return it == all.end() ? nullptr : &*it;
    }
};

PreferenceStore::PreferenceStore()
    : state_(std::make_unique<State>()) {}
PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const auto* value = state_->Find(key);
    if (!value || !value->is_number_integer()) return defaultValue;
    auto number = value->get<long long>();
    // A value beyond the signed 64-bit range wraps when read as long long: 18446744073709551615
    // becomes -1 and would pass the range test below. Unsigned values are therefore compared
    // unsigned first.
    if (value->is_number_unsigned() && value->get<unsigned long long>() > std::numeric_limits<int>::max())
        return defaultValue;
    // Catches what is left, such as -3000000000 from the file: out of int's range, so the default
    // is given and not a cut-off number.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const auto* value = state_->Find(key);
    if (!value || !value->is_number()) return defaultValue;
    return static_cast<float>(value->get<double>());
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto* value = state_->Find(key);
    if (!value || !value->is_string()) return defaultValue;
    return value->get<std::string>();
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    state_->Values()[key] = value;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    // A double holds every float exactly, so a finite value comes back unchanged after a save and
    // a load.
    state_->Values()[key] = static_cast<double>(value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    state_->Values()[key] = value;
}
bool PreferenceStore::HasKey(const std::string& key) {
    return state_->Find(key) != nullptr;
}
void PreferenceStore::DeleteKey(const std::string& key) {
    state_->Values().erase(key);
}
void PreferenceStore::DeleteAll() {
    state_->Values() = nlohmann::ordered_json::object();
}

bool PreferenceStore::Save() {
    auto& values = state_->Values();
    // Assumed failed until the write is through, so each early return below counts as a failure.
    // This has to follow the Values() call, because a load in there resets the flag.
    state_->lastSaveFailed = true;
    if (state_->unreadable) return false;
    // Strings may hold bytes that are not valid UTF-8; they are written as the replacement
    // character, where dump's default handler would throw.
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
    // Called for its effect alone: after a change of folder it loads the new file and resets the
    // flag, so a failure in the old folder is not reported for the new one.
    state_->Values();
    return state_->lastSaveFailed;
}

// Only content that was not taken gives false. A missing file gives true, and so does an
// unreadable one, which State::Load logs itself.
bool PreferenceStore::Load(std::string* error) {
    state_->Load(Preferences::FilePath());
    if (state_->fault.empty()) return true;
    if (error) *error = state_->fault;
    return false;
}

void PreferenceStore::Reload() {
    state_->LoadOrLog(Preferences::FilePath());
}

// --- The running runtime's store -----------------------------------------------------------------

namespace {
PreferenceStore& Store() {
    return Runtime::Current().preferences();
}
} // namespace

std::string Preferences::FilePath() {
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
