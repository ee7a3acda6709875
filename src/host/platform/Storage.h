#pragma once
// The application's private data folder, whole-file reads and crash-safe writes. Nothing here
// throws (but the data folder needs a runtime): failures come back as false plus a one-line reason.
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

} // namespace host
