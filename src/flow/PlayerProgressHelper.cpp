#include "flow/PlayerProgressHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/NumberText.h"
#include "core/Saturating.h"
#include "flow/Encryptor.h"
#include "host/platform/Log.h"
#include "host/platform/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as `value`, so 0.1f is written as 0.1 and not as
// 0.10000000149011612. Falls back to the float's exact double when the short form would not.
double ShortestDouble(float value) {
    const double shortest = std::strtod(ShortestFloatText(value).c_str(), nullptr);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

// A key's value read into a field of type Field; `ok` false for a value of the wrong kind.
// Numbers outside [lo, hi] are brought into it and noted in `clamped`.
struct FieldReader {
    const Json& object;
    std::vector<std::string>* clamped;
    bool ok = true;

    void Note(const char* key, const Json& was, const Json& now) {
        if (clamped) clamped->push_back(std::string(key) + " " + was.dump() + " read as " + now.dump());
    }

    // Integer fields take whole numbers of any size (and whole numbers written as floats, like 1e3);
    // a fraction is the wrong kind.
    void Int(const char* key, int32_t& out, int32_t lo, int32_t hi) {
        auto it = object.find(key);
        if (!ok || it == object.end()) return;
        if (!it->is_number() ||
            (it->is_number_float() && std::trunc(it->get<double>()) != it->get<double>())) {
            ok = false;
            return;
        }
        int32_t value;
        if (it->is_number_unsigned())
            value = it->get<uint64_t>() > static_cast<uint64_t>(hi)
                        ? hi
                        : std::max(lo, static_cast<int32_t>(it->get<uint64_t>()));
        else if (it->is_number_integer())
            value = static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(), lo, hi));
        else
            value = SaturatingInt(it->get<double>(), lo, hi);
        if (Json(value) != *it) Note(key, *it, value);
        out = value;
    }

    void Bool(const char* key, bool& out) {
        auto it = object.find(key);
        if (!ok || it == object.end()) return;
        if (!it->is_boolean()) {
            ok = false;
            return;
        }
        out = it->get<bool>();
    }

    // Real-number fields; the range is also what the field's type can hold (a float's largest).
    template <class Number> void Real(const char* key, Number& out, double lo, double hi) {
        auto it = object.find(key);
        if (!ok || it == object.end()) return;
        if (!it->is_number()) {
            ok = false;
            return;
        }
        const double read = it->get<double>();
        const double value = std::clamp(read, lo, hi);
        if (value != read) Note(key, *it, value);
        out = static_cast<Number>(value);
    }
};

// Names for a kept unreadable save: "zqpp.bad", then "zqpp.bad.2", "zqpp.bad.3" …
std::string BadFileName(const std::string& path, int number) {
    return path + ".bad" + (number == 1 ? std::string() : "." + std::to_string(number));
}

// Keeps `text` (the unreadable save's content) under the first free bad-file name; never writes
// over an earlier one.
bool KeepBadFile(const std::string& path, const std::string& text, std::string& keptAs, std::string& error) {
    constexpr int kMostBadFiles = 1000;
    for (int number = 1; number <= kMostBadFiles; ++number) {
        keptAs = BadFileName(path, number);
        bool existed = false;
        if (host::Storage::WriteNewFile(keptAs, text, &error, &existed)) return true;
        if (!existed) return false;
    }
    error = std::to_string(kMostBadFiles) + " unreadable save files are kept already";
    return false;
}

bool Decode(const std::string& text, PlayerProgress& progress, std::vector<std::string>* clamped) {
    const std::string json = Encryptor::DecryptBase64(text);
    return !json.empty() && PlayerProgressHelper::FromJson(json, progress, clamped);
}

struct SaveState {
    // The save file that could not be read at start-up; nothing is written over it.
    std::string unsaveablePath;
    bool lastSaveFailed = false;
};

SaveState& State() {
    static SaveState state;
    return state;
}

// Plays on with the default record that is never saved over the file at `path`.
PlayerProgress PlayUnsaved(const std::string& path, const std::string& why) {
    State().unsaveablePath = path;
    host::Log("PlayerProgressHelper: " + why + "; playing with a new progress, which cannot be saved");
    return PlayerProgress{};
}

} // namespace

std::string PlayerProgressHelper::SaveFilePath() {
    return host::Storage::DataDir() + "/zqpp";
}

std::string PlayerProgressHelper::ToJson(const PlayerProgress& p) {
    Json json;
    json["Level"] = p.Level;
    json["globalLevelDoneCount"] = p.globalLevelDoneCount;
    json["tutorialDone"] = p.tutorialDone;
    json["coins"] = p.coins;
    json["prizeProgress"] = ShortestDouble(p.prizeProgress);
    json["musicOn"] = p.musicOn;
    json["sfxOn"] = p.sfxOn;
    json["hapticOn"] = p.hapticOn;
    json["appQuitTime"] = p.appQuitTime;
    json["finishedTutorials"] = p.finishedTutorials;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool PlayerProgressHelper::FromJson(const std::string& text, PlayerProgress& progress,
                                    std::vector<std::string>* clamped) {
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return false;
    constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
    PlayerProgress p;
    std::vector<std::string> notes;
    FieldReader read{json, &notes};
    read.Int("Level", p.Level, 0, PlayerProgress::kMaxLevel);
    read.Int("globalLevelDoneCount", p.globalLevelDoneCount, 0, kMaxInt);
    read.Bool("tutorialDone", p.tutorialDone);
    read.Int("coins", p.coins, 0, PlayerProgress::kMaxCoins);
    read.Real("prizeProgress", p.prizeProgress, 0.0, 1.0);
    read.Bool("musicOn", p.musicOn);
    read.Bool("sfxOn", p.sfxOn);
    read.Bool("hapticOn", p.hapticOn);
    read.Real("appQuitTime", p.appQuitTime, 0.0, std::numeric_limits<double>::max());
    read.Int("finishedTutorials", p.finishedTutorials, 0, kMaxInt);
    if (!read.ok) return false;
    progress = p;
    if (clamped) clamped->insert(clamped->end(), notes.begin(), notes.end());
    return true;
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    const std::string path = SaveFilePath();
    State() = SaveState{};
    std::string text, error;
    const bool found = host::Storage::FileExists(path);
    // Not the file's fault: it stays as it is for a later run that can read it.
    if (found && !host::Storage::ReadFile(path, text, &error)) return PlayUnsaved(path, error);

    PlayerProgress progress;
    std::vector<std::string> clamped;
    bool decoded = found && Decode(text, progress, &clamped);
    std::string keptAs;
    if (found && !decoded) {
        if (!KeepBadFile(path, text, keptAs, error))
            return PlayUnsaved(path, path + " cannot be decoded and cannot be kept aside (" + error + ")");
        host::Storage::DeleteFile(path);
    }
    const bool recovered = host::Storage::RecoverInterruptedWrites(path, [](const std::string& written) {
                               PlayerProgress whole;
                               return Decode(written, whole, nullptr);
                           }).adopted;
    if (recovered) {
        clamped.clear();
        decoded = host::Storage::ReadFile(path, text, &error) && Decode(text, progress, &clamped);
    }

    std::string line;
    if (!keptAs.empty()) line = path + " cannot be decoded; kept as " + keptAs + ", ";
    if (recovered)
        line += (line.empty() ? "" : "then ") + std::string("took the newer record of a save cut short");
    if (!keptAs.empty() && !decoded) line += "playing with a new progress";
    if (!line.empty()) host::Log("PlayerProgressHelper: " + line);
    for (const auto& note : clamped)
        host::Log("PlayerProgressHelper: " + path + ": " + note);
    if (decoded) return progress;

    PlayerProgress fresh;
    SavePlayerProgress(fresh);
    return fresh;
}

void PlayerProgressHelper::SavePlayerProgress(const PlayerProgress* progress) {
    if (!progress) return;
    const std::string path = SaveFilePath();
    auto& state = State();
    if (path == state.unsaveablePath) {
        // Said once when the file could not be read.
        state.lastSaveFailed = true;
        return;
    }
    std::string error;
    state.lastSaveFailed =
        !host::Storage::WriteFileAtomic(path, Encryptor::EncryptBase64(ToJson(*progress)), &error);
    if (state.lastSaveFailed) host::Log("PlayerProgressHelper: cannot save the progress: " + error);
}

bool PlayerProgressHelper::CanSave() {
    return SaveFilePath() != State().unsaveablePath;
}

bool PlayerProgressHelper::LastSaveFailed() {
    return State().lastSaveFailed;
}
