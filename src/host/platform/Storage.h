#pragma once
// The application's private data folder, whole-file reads and crash-safe writes. Nothing here
// throws (but the data folder needs a runtime): failures come back as false plus a one-line reason.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// Whether what a run writes into its data folder is kept.
enum class FolderClaim {
    Owned,         // this run is the folder's one writer
    OpenElsewhere, // another copy of the game has it (another process, another tab)
    NotKept,       // the platform keeps nothing written there (a browser without usable storage)
};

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

    // An advisory lock on a file in the folder (".lock"), held until the folder is chosen again
    // or the runtime ends: Owned once it is held, OpenElsewhere while another process holds it
    // (asked again on every call, so a copy takes over once the other has ended). Where the lock
    // cannot be taken at all (no such locks on that file system, a folder that cannot be
    // written), Owned, and the reason is logged once. `why` tells who has the folder.
    FolderClaim Lock(std::string* why = nullptr);

    DataFolderChoice(const DataFolderChoice&) = delete;
    DataFolderChoice& operator=(const DataFolderChoice&) = delete;
    ~DataFolderChoice();

private:
    void Unlock();

    std::function<std::string()> platformFolder_;
    std::string path_;
    bool chosen_ = false;
    int lockFd_ = -1;
    bool lockTried_ = false; // a failure other than "held elsewhere" was met: not asked again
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

    // Whether this run may write the data folder: the platform's answer (Platform::DataFolderClaim),
    // then the folder's lock (DataFolderChoice::Lock). Needs a runtime.
    static FolderClaim ClaimDataFolder(std::string* why = nullptr);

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
    // older: that write was finished short of its rename, so its content is the latest. In the
    // data folder only while this run owns it (ClaimDataFolder): the temporary files of another
    // copy that is running are its writes under way, not writes cut short.
    static Recovery RecoverInterruptedWrites(const std::string& path,
                                             const std::function<bool(const std::string& text)>& isComplete);
    static bool FileExists(const std::string& path);
    // Deletes a file; a file that is not there counts as deleted.
    static bool DeleteFile(const std::string& path, std::string* error = nullptr);
};

} // namespace host
