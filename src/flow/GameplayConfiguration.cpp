/*
 * Wipes the stored player data and loads the gameplay settings from an asset. Curve keys are
 * checked one by one as they are read, and the curve is built only once the whole list has passed.
 */
#include "flow/GameplayConfiguration.h"

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"
#include "flow/PlayerProgressHelper.h"
#include "host/platform/Log.h"
#include "host/platform/Preferences.h"
#include "host/platform/Storage.h"

void GameplayConfiguration::ClearAllGameFiles() {
    const std::string saveFile = PlayerProgressHelper::SaveFilePath();
    std::string error;
    // A missing save file is not an error, and a failed delete is only logged, so the preferences
    // are cleared in either case.
    if (host::Storage::FileExists(saveFile) && !host::Storage::DeleteFile(saveFile, &error))
        host::Log("GameplayConfiguration: " + error);
    host::Preferences::DeleteAll();
    host::Preferences::Save();
    host::Log("All data cleared!");
}

void GameplayConfiguration::Read(AssetReader& reader) {
    reader.Required("DEBUG_LEVEL", DEBUG_LEVEL);
    reader.Required("DEBUG_LevelNumber", DEBUG_LevelNumber);
    std::vector<Keyframe> keys;
    reader.RequiredObjects("FakeProgressCurve", [&](AssetReader& key, std::size_t index) {
        Keyframe frame;
        key.Required("time", frame.time);
        key.Required("value", frame.value);
        key.CheckRange("time", frame.time, 0.0f, limits::kMaxCurveTime, "a time");
        key.CheckRange("value", frame.value, 0.0f, 1.0f, "a prize progress");
        // The push comes last, so keys.back() is still the previous key. After a key at 0.5
        // another at 0.5 is refused, and the negated comparison refuses NaN too.
        if (index > 0 && !(frame.time > keys.back().time))
            throw key.Error("time", "a time later than the key before");
        keys.push_back(frame);
    });
    if (keys.empty()) throw reader.Error("FakeProgressCurve", "at least one key {\"time\": t, \"value\": v}");
    reader.CheckCount("FakeProgressCurve", keys.size(), 1, limits::kMaxCurveKeys, "keys");
    FakeProgressCurve = Curve(std::move(keys));
}
