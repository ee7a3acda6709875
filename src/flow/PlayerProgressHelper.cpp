#include "flow/PlayerProgressHelper.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "flow/Encryptor.h"
#include "host/platform/Log.h"
#include "host/platform/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as `value`, so 0.1f is written as 0.1 and not as
// 0.10000000149011612. Falls back to the float's exact double when the short form would not.
double ShortestDouble(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    std::from_chars(text, result.ptr, shortest);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

bool ReadInt(const Json& object, const char* key, int32_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number_integer()) return false;
    if (it->is_number_unsigned()) {
        auto value = it->get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(value);
        return true;
    }
    auto value = it->get<int64_t>();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool ReadBool(const Json& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

template <class Number> bool ReadNumber(const Json& object, const char* key, Number& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return false;
    auto value = static_cast<Number>(it->get<double>());
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

void KeepBadFile(const std::string& path, const std::string& text) {
    std::string error;
    if (!host::Storage::WriteFileAtomic(path + ".bad", text, &error))
        host::Log("PlayerProgressHelper: cannot keep the unreadable save file: " + error);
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

bool PlayerProgressHelper::FromJson(const std::string& text, PlayerProgress& progress) {
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return false;
    PlayerProgress p;
    bool ok = ReadInt(json, "Level", p.Level) &&
              ReadInt(json, "globalLevelDoneCount", p.globalLevelDoneCount) &&
              ReadBool(json, "tutorialDone", p.tutorialDone) && ReadInt(json, "coins", p.coins) &&
              ReadNumber(json, "prizeProgress", p.prizeProgress) && ReadBool(json, "musicOn", p.musicOn) &&
              ReadBool(json, "sfxOn", p.sfxOn) && ReadBool(json, "hapticOn", p.hapticOn) &&
              ReadNumber(json, "appQuitTime", p.appQuitTime) &&
              ReadInt(json, "finishedTutorials", p.finishedTutorials);
    if (!ok) return false;
    progress = p;
    return true;
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    const std::string path = SaveFilePath();
    if (host::Storage::FileExists(path)) {
        std::string text, error;
        if (!host::Storage::ReadFile(path, text, &error)) {
            // Not the file's fault: keep it for the next run rather than overwrite the progress.
            host::Log("PlayerProgressHelper: " + error + "; playing with a new progress");
            return PlayerProgress{};
        }
        PlayerProgress progress;
        std::string json = Encryptor::DecryptBase64(text);
        if (!json.empty() && FromJson(json, progress)) return progress;
        KeepBadFile(path, text);
    }
    PlayerProgress fresh;
    SavePlayerProgress(fresh);
    return fresh;
}

void PlayerProgressHelper::SavePlayerProgress(const PlayerProgress* progress) {
    if (!progress) return;
    std::string error;
    if (!host::Storage::WriteFileAtomic(SaveFilePath(), Encryptor::EncryptBase64(ToJson(*progress)), &error))
        host::Log("PlayerProgressHelper: cannot save the progress: " + error);
}
