#include "host/platform/Storage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "host/Runtime.h"
#include "host/platform/DataFolder.h"
#include "host/platform/Log.h"

namespace host {
namespace fs = std::filesystem;

namespace {

struct DataDirState {
    std::string path;
    bool chosen = false;
};

DataDirState& DataDirs() {
    static DataDirState state;
    return state;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string ErrnoText(int code) {
    return std::strerror(code);
}

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool CreateFolder(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path, ec)) {
        SetError(error, "cannot create the data folder " + path + ": " +
                            (ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    return true;
}

// The running platform's folder for the app; the desktop one before any runtime runs.
std::string DefaultDataDir() {
    return WithoutTrailingSeparator(Runtime::HasCurrent() ? Runtime::Current().platform().DataFolder()
                                                          : DesktopDataFolder());
}

bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes a completed rename survive a power cut; a failure here loses nothing already written.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool Storage::SetDataDir(const std::string& path, std::string* error) {
    auto& state = DataDirs();
    state.path = WithoutTrailingSeparator(path.empty() ? std::string(".") : path);
    state.chosen = true;
    return CreateFolder(state.path, error);
}

std::string Storage::DataDir() {
    auto& state = DataDirs();
    if (!state.chosen) {
        state.path = DefaultDataDir();
        state.chosen = true;
        std::string error;
        if (!CreateFolder(state.path, &error)) Log("Storage: " + error);
    }
    return state.path;
}

bool Storage::ReadFile(const std::string& path, std::string& text, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + path + ": " + ErrnoText(errno));
        return false;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            SetError(error, "cannot read " + path + ": " + ErrnoText(code));
            return false;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    text = std::move(content);
    return true;
}

bool Storage::WriteFileAtomic(const std::string& path, std::string_view text, std::string* error) {
    fs::path target(path);
    std::string folder = target.parent_path().string();
    if (folder.empty()) folder = ".";
    std::string pattern = folder + "/." + target.filename().string() + ".tmp-XXXXXX";
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');

    int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + path + ": " + ErrnoText(errno));
        return false;
    }
    const std::string temp = tempName.data();
    auto fail = [&](const std::string& what, int code) {
        ::unlink(temp.c_str());
        SetError(error, what + " " + path + ": " + ErrnoText(code));
        return false;
    };
    if (!WriteAll(fd, text)) {
        int code = errno;
        ::close(fd);
        return fail("cannot write", code);
    }
    if (::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return fail("cannot flush", code);
    }
    if (::close(fd) != 0) return fail("cannot close the new content of", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
    SyncFolder(folder);
    return true;
}

bool Storage::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Storage::DeleteFile(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    SetError(error, "cannot delete " + path + ": " + ErrnoText(errno));
    return false;
}

// --- Preferences -------------------------------------------------------------------------------

namespace {

struct PreferenceState {
    bool loaded = false;
    std::string loadedFrom;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Why the file was not taken: "<file>: why"; empty when it was, or when there was none.
    std::string fault;
};

PreferenceState& Prefs() {
    static PreferenceState state;
    return state;
}

void LoadPreferences(PreferenceState& state, const std::string& path) {
    state.loaded = true;
    state.loadedFrom = path;
    state.values = nlohmann::ordered_json::object();
    state.fault.clear();
    if (!Storage::FileExists(path)) return;
    std::string text, error;
    if (!Storage::ReadFile(path, text, &error)) {
        Log("Preferences: " + error);
        return;
    }
    nlohmann::ordered_json parsed;
    try {
        parsed = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The message without nlohmann's "[json.exception.parse_error.101] " in front.
        std::string why = e.what();
        if (auto end = why.find("] "); !why.empty() && why.front() == '[' && end != std::string::npos)
            why.erase(0, end + 2);
        std::replace(why.begin(), why.end(), '\n', ' ');
        state.fault = path + ": not valid JSON: " + why;
    }
    if (state.fault.empty() && !parsed.is_object())
        state.fault = path + ": expected a JSON object of preferences {\"key\": value, ...}";
    if (state.fault.empty()) state.values = std::move(parsed);
}

// LoadPreferences, and a log line for a file that was not taken.
void LoadPreferencesOrLog(PreferenceState& state, const std::string& path) {
    LoadPreferences(state, path);
    if (!state.fault.empty()) Log("Preferences: " + state.fault + "; starting with no preferences");
}

// The store of the current data folder (a new folder means a new store).
nlohmann::ordered_json& Values() {
    auto& state = Prefs();
    std::string path = Preferences::FilePath();
    if (!state.loaded || state.loadedFrom != path) LoadPreferencesOrLog(state, path);
    return state.values;
}

const nlohmann::ordered_json* Find(const std::string& key) {
    auto& values = Values();
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

} // namespace

std::string Preferences::FilePath() {
    return Storage::DataDir() + "/prefs.json";
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    const auto* value = Find(key);
    if (!value || !value->is_number_integer()) return defaultValue;
    auto number = value->get<long long>();
    if (value->is_number_unsigned() && value->get<unsigned long long>() > std::numeric_limits<int>::max())
        return defaultValue;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    const auto* value = Find(key);
    if (!value || !value->is_number()) return defaultValue;
    return static_cast<float>(value->get<double>());
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    const auto* value = Find(key);
    if (!value || !value->is_string()) return defaultValue;
    return value->get<std::string>();
}

void Preferences::SetInt(const std::string& key, int value) {
    Values()[key] = value;
}
void Preferences::SetFloat(const std::string& key, float value) {
    Values()[key] = static_cast<double>(value);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Values()[key] = value;
}
bool Preferences::HasKey(const std::string& key) {
    return Find(key) != nullptr;
}
void Preferences::DeleteKey(const std::string& key) {
    Values().erase(key);
}
void Preferences::DeleteAll() {
    Values() = nlohmann::ordered_json::object();
}

bool Preferences::Save() {
    std::string text = Values().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Storage::WriteFileAtomic(FilePath(), text, &error)) {
        Log("Preferences: " + error);
        return false;
    }
    return true;
}

bool Preferences::Load(std::string* error) {
    LoadPreferences(Prefs(), FilePath());
    if (Prefs().fault.empty()) return true;
    SetError(error, Prefs().fault);
    return false;
}

void Preferences::Reload() {
    LoadPreferencesOrLog(Prefs(), FilePath());
}

} // namespace host
