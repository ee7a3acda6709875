#include "flow/PlayerProgressHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "core/NumberText.h"
#include "core/Saturating.h"
#include "flow/Encryptor.h"
#include "host/Runtime.h"
#include "host/platform/JsonText.h"
#include "host/platform/Log.h"
#include "host/platform/RegularFile.h"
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

bool Decode(const std::string& text, PlayerProgress& progress, std::vector<std::string>* clamped) {
    const std::string json = Encryptor::DecryptBase64(text);
    return !json.empty() && PlayerProgressHelper::FromJson(json, progress, clamped);
}

// What the save file holds now.
struct OnDisk {
    enum class Kind { Missing, Unreadable, TooLarge, Undecodable, Decoded };
    Kind kind = Kind::Missing;
    std::string error; // why it is Unreadable or TooLarge
    PlayerProgress progress;
    std::vector<std::string> clamped;
};

OnDisk ReadSave(const std::string& path) {
    OnDisk disk;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return disk;
    // Far larger than a record: moved aside without being opened.
    if (S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > PlayerProgressHelper::kMaxSaveBytes) {
        disk.kind = OnDisk::Kind::TooLarge;
        disk.error = path + " is larger than " + host::ByteCountText(PlayerProgressHelper::kMaxSaveBytes);
        return disk;
    }
    std::string text;
    if (!host::ReadRegularFile(path, PlayerProgressHelper::kMaxSaveBytes, text, &disk.error)) {
        disk.kind = OnDisk::Kind::Unreadable;
        return disk;
    }
    disk.kind =
        Decode(text, disk.progress, &disk.clamped) ? OnDisk::Kind::Decoded : OnDisk::Kind::Undecodable;
    return disk;
}

// Why a save that reads but cannot be used is kept aside.
std::string BadSaveReason(const std::string& path, const OnDisk& disk) {
    return disk.kind == OnDisk::Kind::TooLarge ? disk.error + ", more than a save can be"
                                               : path + " cannot be decoded";
}

struct SaveState {
    // The save file that this run does not write: it could not be read at start-up, or another
    // copy of the game has the data folder (`claim`).
    std::string unsaveablePath;
    host::FolderClaim claim = host::FolderClaim::Owned;
    bool lastSaveFailed = false;
    // The record on the disk with more won levels was kept once already (said once).
    bool keptBetterRecordSaid = false;
};

// This run's, so two runtimes in one process (two tests, a restarted app) never share it.
SaveState& State() {
    return host::Runtime::Current().State<SaveState>();
}

// Plays on with the default record that is never saved over the file at `path`.
PlayerProgress PlayUnsaved(const std::string& path, const std::string& why) {
    State().unsaveablePath = path;
    host::Log("PlayerProgressHelper: " + why + "; playing with a new progress, which cannot be saved");
    return PlayerProgress{};
}

// Writes `progress` unless the file now holds more won levels (another copy of the game saved
// them since this run read the file): a record never replaces one with more wins. A file that
// cannot be used is kept aside first, one that cannot be read is not written over.
bool WriteSave(const std::string& path, const PlayerProgress& progress) {
    auto& state = State();
    OnDisk disk = ReadSave(path);
    std::string error;
    switch (disk.kind) {
    case OnDisk::Kind::Missing:
        break;
    case OnDisk::Kind::Unreadable:
        host::Log("PlayerProgressHelper: cannot save the progress: " + disk.error);
        return false;
    case OnDisk::Kind::TooLarge:
    case OnDisk::Kind::Undecodable: {
        std::string keptAs;
        if (!host::MoveAside(path, keptAs, &error)) {
            host::Log("PlayerProgressHelper: cannot save the progress: " + BadSaveReason(path, disk) +
                      " and cannot be kept aside (" + error + ")");
            return false;
        }
        host::Log("PlayerProgressHelper: " + BadSaveReason(path, disk) + "; kept as " + keptAs);
        break;
    }
    case OnDisk::Kind::Decoded:
        if (disk.progress.Level > progress.Level) {
            if (!state.keptBetterRecordSaid)
                host::Log("PlayerProgressHelper: " + path + " holds more won levels (" +
                          std::to_string(disk.progress.Level) + ") than this run's progress (" +
                          std::to_string(progress.Level) + "); kept it");
            state.keptBetterRecordSaid = true;
            return false;
        }
        break;
    }
    if (!host::Storage::WriteFileAtomic(
            path, Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(progress)), &error)) {
        host::Log("PlayerProgressHelper: cannot save the progress: " + error);
        return false;
    }
    return true;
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
    std::string error;
    const std::optional<Json> parsed = host::ParseOrderedJson(text, error);
    if (!parsed || !parsed->is_object()) return false;
    const Json& json = *parsed;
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
    auto& state = State();
    state = SaveState{};
    std::string why;
    const host::FolderClaim claim = host::Storage::ClaimDataFolder(&why);
    if (claim != host::FolderClaim::Owned) {
        // The folder is another copy's (or kept nowhere): read as it stands, nothing written,
        // moved or recovered.
        const OnDisk disk = ReadSave(path);
        state.unsaveablePath = path;
        state.claim = claim;
        const bool decoded = disk.kind == OnDisk::Kind::Decoded;
        host::Log("PlayerProgressHelper: " + why + "; playing " +
                  (decoded ? "on from its progress" : std::string("with a new progress")) +
                  " without saving");
        return decoded ? disk.progress : PlayerProgress{};
    }

    OnDisk disk = ReadSave(path);
    // Not the file's fault: it stays as it is for a later run that can read it.
    if (disk.kind == OnDisk::Kind::Unreadable) return PlayUnsaved(path, disk.error);

    std::string keptAs, error;
    const bool unusable = disk.kind == OnDisk::Kind::TooLarge || disk.kind == OnDisk::Kind::Undecodable;
    const std::string badReason = unusable ? BadSaveReason(path, disk) : std::string();
    if (unusable && !host::MoveAside(path, keptAs, &error))
        return PlayUnsaved(path, badReason + " and cannot be kept aside (" + error + ")");
    const bool recovered = host::Storage::RecoverInterruptedWrites(path, [](const std::string& written) {
                               PlayerProgress whole;
                               return Decode(written, whole, nullptr);
                           }).adopted;
    if (recovered) disk = ReadSave(path);
    const bool decoded = disk.kind == OnDisk::Kind::Decoded;

    std::string line;
    if (!keptAs.empty()) line = badReason + "; kept as " + keptAs + ", ";
    if (recovered)
        line += (line.empty() ? "" : "then ") + std::string("took the newer record of a save cut short");
    if (!keptAs.empty() && !decoded) line += "playing with a new progress";
    if (!line.empty()) host::Log("PlayerProgressHelper: " + line);
    for (const auto& note : disk.clamped)
        host::Log("PlayerProgressHelper: " + path + ": " + note);
    if (decoded) return disk.progress;

    PlayerProgress fresh;
    SavePlayerProgress(fresh);
    return fresh;
}

void PlayerProgressHelper::SavePlayerProgress(const PlayerProgress* progress) {
    if (!progress) return;
    const std::string path = SaveFilePath();
    auto& state = State();
    if (path == state.unsaveablePath) {
        // Another copy's folder becomes this one's once that copy has ended; a file that could
        // not be read stays as it is (said once when it could not be read).
        if (state.claim != host::FolderClaim::OpenElsewhere ||
            host::Storage::ClaimDataFolder() != host::FolderClaim::Owned) {
            state.lastSaveFailed = true;
            return;
        }
        state = SaveState{};
        host::Log("PlayerProgressHelper: the other copy of the game has let go of " +
                  host::Storage::DataDir() + "; this one saves from now on");
    }
    state.lastSaveFailed = !WriteSave(path, *progress);
}

bool PlayerProgressHelper::CanSave() {
    return SaveFilePath() != State().unsaveablePath;
}

std::string PlayerProgressHelper::SaveWarning() {
    if (CanSave()) return {};
    return State().claim == host::FolderClaim::OpenElsewhere ? "Game open elsewhere: progress not saved"
                                                             : "Progress cannot be saved";
}

bool PlayerProgressHelper::LastSaveFailed() {
    return State().lastSaveFailed;
}
