#pragma once
// The save file: one line of Base64 of the progress record's compact JSON text, at
// SaveFilePath(). It is written only by SavePlayerProgress and replaced atomically.
#include <cstddef>
#include <string>
#include <vector>

#include "flow/PlayerProgress.h"

class PlayerProgressHelper {
public:
    // The largest save file that is read: a record is a few hundred bytes; anything larger is
    // kept aside unread.
    static constexpr std::size_t kMaxSaveBytes = 64 * 1024;

    // The data folder + "/zqpp". Computed on each call, so it follows a change of data folder.
    static std::string SaveFilePath();
    // The record in the save file, read once at start-up:
    // - no file: the default record, saved at once;
    // - a file that exists but cannot be read (no permission, an I/O error, a folder or a FIFO in
    //   its place): the default record, and the file is never written over in this run; one log
    //   line says so and CanSave() answers false;
    // - a file that reads but does not decode (not Base64, empty, not a record), or one larger
    //   than kMaxSaveBytes (not read at all): it is first kept as "zqpp.bad" (then "zqpp.bad.2",
    //   "zqpp.bad.3" … so no earlier one is written over; renamed, not copied), then replaced by
    //   the default record, with one log line; when it cannot be kept it is not replaced either,
    //   as for an unreadable file;
    // - a data folder that another copy of the game has (Storage::ClaimDataFolder): the file is
    //   read as it stands and nothing is written, kept aside or recovered; one log line says so.
    //   The run saves once that copy has ended.
    // A save cut short by a kill leaves a temporary file: it is removed, and when it holds a
    // whole record newer than the file, that record is the one read. Keys missing from the file
    // keep their defaults, unknown keys are ignored, values outside their range are brought into
    // it with one log line each.
    static PlayerProgress ReadPlayerProgress();
    // Writes the record; nothing for nullptr. A failure is logged, and nothing is written while
    // the file read at start-up could not be read or another copy has the folder. The file is
    // read again first: a record with more won levels there (another copy saved it) is kept, and
    // the save counts as refused; only a reset (the file deleted) lets fewer wins be written.
    static void SavePlayerProgress(const PlayerProgress* progress);
    static void SavePlayerProgress(const PlayerProgress& progress) { SavePlayerProgress(&progress); }

    // False when the save file of the current data folder could not be read at start-up, so
    // this run's progress is not written over it.
    static bool CanSave();
    // The menu's line while CanSave() is false, "" while it is true.
    static std::string SaveWarning();
    // Whether the latest save since the last read failed (or was refused, see CanSave).
    static bool LastSaveFailed();

    // The record's JSON text: compact, keys in field order, no appQuitDateTime.
    static std::string ToJson(const PlayerProgress& progress);
    // Builds a record from JSON text; false when the text is not a JSON object or one of the
    // record's keys holds the wrong kind of value. A number outside its field's range (a negative
    // level or wallet, a prize progress outside 0..1, one too large for its field) is brought
    // into the range and named in `clamped` ("<key> <value> read as <value>").
    static bool FromJson(const std::string& json, PlayerProgress& progress,
                         std::vector<std::string>* clamped = nullptr);
};
