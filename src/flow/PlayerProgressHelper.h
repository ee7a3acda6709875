#pragma once
// The save file: one line of Base64 of the progress record's compact JSON text, at
// SaveFilePath(). It is written only by SavePlayerProgress and replaced atomically.
#include <string>

#include "flow/PlayerProgress.h"

class PlayerProgressHelper {
public:
    // The data folder + "/zqpp". Computed on each call, so it follows a change of data folder.
    static std::string SaveFilePath();
    // The record in the save file. A missing or unreadable file (not Base64, empty, or not a
    // record) gives the default record, which is saved at once; an unreadable file is first kept
    // beside as "zqpp.bad". Keys missing from the file keep their defaults, unknown keys are
    // ignored. A file that exists but cannot be read at all is logged and left as it is.
    static PlayerProgress ReadPlayerProgress();
    // Writes the record; nothing for nullptr. A failure is logged.
    static void SavePlayerProgress(const PlayerProgress* progress);
    static void SavePlayerProgress(const PlayerProgress& progress) { SavePlayerProgress(&progress); }

    // The record's JSON text: compact, keys in field order, no appQuitDateTime.
    static std::string ToJson(const PlayerProgress& progress);
    // Builds a record from JSON text; false when the text is not a JSON object or one of the
    // record's keys holds the wrong kind of value.
    static bool FromJson(const std::string& json, PlayerProgress& progress);
};
