#pragma once
// The application's private data folder, whole-file reads and crash-safe writes, and the key-value
// preference store kept in that folder. Nothing here throws: failures come back as false plus a
// one-line reason.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// One runtime's data folder: one chosen for it (--data-dir, a test's), or else its platform's
// per-user folder for this app, created on first use.
class DataFolderChoice {
public:
    explicit DataFolderChoice(std::function<std::string()> platformFolder)
        : platformFolder_(std::move(platformFolder)) {}
    // Uses `path` from now on and creates it if missing. The folder is used even when it cannot
    // be created; the error tells why writes will fail.
    bool Choose(const std::string& path, std::string* error = nullptr);
    // The folder without a trailing separator.
    std::string Path();

private:
    std::function<std::string()> platformFolder_;
    std::string path_;
    bool chosen_ = false;
};

class Storage {
public:
    // The running runtime's data folder (DataFolderChoice): SetDataDir chooses it, DataDir reads
    // it; both need a runtime.
    static bool SetDataDir(const std::string& path, std::string* error = nullptr);
    static std::string DataDir();
    // Creates `path` and every folder above it that is missing; false with the reason when it
    // is not a folder afterwards.
    static bool CreateFolder(const std::string& path, std::string* error = nullptr);

    // Reads the whole file into `text` (left untouched on failure). Only regular files are read:
    // a folder, a FIFO or a device in the file's place is an error, and opening never blocks.
    static bool ReadFile(const std::string& path, std::string& text, std::string* error = nullptr);
    // Writes `text` to a temporary file beside `path`, flushes it to the disk and renames it over
    // `path`: the file holds either its old content or the new one, never a part of either.
    static bool WriteFileAtomic(const std::string& path, std::string_view text, std::string* error = nullptr);
    // Writes `text` to a new file at `path`, flushed to the disk; fails and changes nothing when
    // anything is already there (`*existed` then reads true).
    static bool WriteNewFile(const std::string& path, std::string_view text, std::string* error = nullptr,
                             bool* existed = nullptr);

    // What a start-up found of the atomic writes of `path` that were cut short (a kill between the
    // temporary file and its rename).
    struct Recovery {
        int removed = 0;      // temporary files deleted
        bool adopted = false; // one of them became `path`
    };
    // Deletes the temporary files that WriteFileAtomic left beside `path`. Before that, the newest
    // of them whose content `isComplete` accepts takes `path`'s place when `path` is missing or
    // older: that write was finished short of its rename, so its content is the latest.
    static Recovery RecoverInterruptedWrites(const std::string& path,
                                             const std::function<bool(const std::string& text)>& isComplete);
    static bool FileExists(const std::string& path);
    // Deletes a file; a file that is not there counts as deleted.
    static bool DeleteFile(const std::string& path, std::string* error = nullptr);
};

// Key-value preferences (ints, floats, strings) kept as "prefs.json" in the data folder. Changes
// live in memory until Save(). A value read as another kind than it was stored as gives the
// default (an int key does read as a float, since every int is a number).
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
    // Writes the store to the data folder; false (and a log line) when it cannot. A file that was
    // there but could not be read is left as it is (false, logged once when it was read).
    static bool Save();
    // Whether the latest Save() of the current store failed (false before any).
    static bool LastSaveFailed();
    // Drops unsaved changes and reads the file again.
    static void Reload();
    // Like Reload(), but says what is wrong instead of logging it: false with "<file>: why" when
    // the file is there but is no JSON object (the store is then empty).
    static bool Load(std::string* error);
    static std::string FilePath();
};

} // namespace host
