/*
 * Keeps a runtime's data folder, the lock that marks its one writer, and the file operations used
 * inside it. The folder is settled by Choose or by the first Path call, and Lock then works on
 * that path. Writes go to a temporary file that is renamed over the target;
 * RecoverInterruptedWrites later finds what such a write left behind by the same name pattern,
 * after ClaimDataFolder has confirmed ownership where the data folder is concerned. Replacing or
 * deleting a file also tells the current runtime's platform that the folder changed.
 */
#include "host/platform/Storage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/RuntimeAccess.h"
#include "host/platform/Log.h"

namespace host {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string ErrnoText(int code) {
    return std::strerror(code);
}

// Stops at one character, so "/data//" becomes "/data" while the root "/" stays whole.
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void TellPlatformTheFolderChanged() {
    if (Runtime::HasCurrent()) Runtime::Current().platform().DataFolderChanged();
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

// WriteFileAtomic's temporary file for "<folder>/<name>" is "<folder>/.<name>.tmp-" and six
// letters from mkstemp.
constexpr const char* kTemporarySuffix = ".tmp-";
// Used both to build the mkstemp pattern and to recognise leftovers, so the two stay in step.
constexpr std::size_t kTemporaryLetters = 6;

// A bare name such as "prefs.json" has an empty parent, which stands for the current folder.
std::string FolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// Makes a completed rename survive a power cut; a failure here loses nothing already written.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DataFolderChoice::~DataFolderChoice() {
    Unlock();
}

// Forgets a failed attempt as well, so that the next folder gets a try of its own.
void DataFolderChoice::Unlock() {
    if (lockFd_ >= 0) ::close(lockFd_); // closing the file lets go of its lock
    lockFd_ = -1;
    lockTried_ = false;
}

// Owned is remembered in one of two ways: a descriptor that holds the lock, or lockTried_ when
// locking proved impossible. Either one answers later calls without touching the file.
FolderClaim DataFolderChoice::Lock(std::string* why) {
    if (lockFd_ >= 0 || lockTried_) return FolderClaim::Owned;
#ifdef __EMSCRIPTEN__
    // A page's folder is its own copy in memory; the page itself knows about other tabs.
    (void)why;
    lockTried_ = true;
    return FolderClaim::Owned;
#else
    const std::string file = Path() + "/.lock";
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        lockTried_ = true;
        Log("Storage: cannot open the lock file " + file + ": " + ErrnoText(errno));
        return FolderClaim::Owned;
    }
    int result;
    do {
        // LOCK_NB returns at once instead of waiting for the other holder to end.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        // The lock lasts as long as this open file, so the descriptor is kept rather than closed.
        lockFd_ = fd;
        return FolderClaim::Owned;
    }
    // Saved before close, which may overwrite errno.
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) {
        // lockTried_ stays false here, which is what makes the next call ask again.
        SetError(why, "another copy of the game is using " + Path());
        return FolderClaim::OpenElsewhere;
    }
    lockTried_ = true;
    Log("Storage: cannot lock " + file + ": " + ErrnoText(code));
    return FolderClaim::Owned;
#endif
}

bool DataFolderChoice::Choose(const std::string& path, std::string* error) {
    // The lock belongs to the old folder, so it is released before the path changes.
    Unlock();
    path_ = WithoutTrailingSeparator(path.empty() ? std::string(".") : path);
    chosen_ = true;
    return Storage::CreateFolder(path_, error);
}

std::string DataFolderChoice::Path() {
    if (!chosen_) {
        path_ = WithoutTrailingSeparator(platformFolder_());
        // Set before the folder is created, so a failure is logged once and not on every call.
        chosen_ = true;
        std::string error;
        if (!Storage::CreateFolder(path_, &error)) Log("Storage: " + error);
    }
    return path_;
}

bool Storage::SetDataDir(const std::string& path, std::string* error) {
    return Runtime::Current().dataFolder().Choose(path, error);
}

std::string Storage::DataDir() {
    return Runtime::Current().dataFolder().Path();
}

FolderClaim Storage::ClaimDataFolder(std::string* why) {
    Runtime& runtime = Runtime::Current();
    std::string reason;
    const FolderClaim platform = runtime.platform().DataFolderClaim(reason);
    // A refusal by the platform ends the claim here, before any lock file is opened.
    if (platform != FolderClaim::Owned) {
        SetError(why, reason);
        return platform;
    }
    return runtime.dataFolder().Lock(why);
}

bool Storage::CreateFolder(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The second test catches a path that exists but is something other than a folder; `ec` is
    // then clear and the fixed text gives the reason.
    if (ec || !fs::is_directory(path, ec)) {
        SetError(error, "cannot create the data folder " + path + ": " +
                            (ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    return true;
}

bool Storage::ReadFile(const std::string& path, std::string& text, std::string* error) {
    // Non-blocking, so a FIFO in the file's place is opened at once and refused below instead of
    // waiting for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + path + ": " + ErrnoText(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        SetError(error, "cannot read " + path + ": not a regular file");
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
    // The caller's text is replaced only once the end of the file was reached, so a read that
    // fails halfway leaves it alone.
    text = std::move(content);
    return true;
}

// The temporary file lies in the target's own folder because rename works only within one file
// system. Each failure up to the rename removes it and leaves the target as it was.
bool Storage::WriteFileAtomic(const std::string& path, std::string_view text, std::string* error) {
    const std::string folder = FolderOf(path);
    const std::string pattern = folder + "/." + fs::path(path).filename().string() + kTemporarySuffix +
                                std::string(kTemporaryLetters, 'X');
    // mkstemp writes the chosen letters over the X's, so it needs a writable, null-terminated
    // buffer.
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
    // The content must reach the disk before the rename. Otherwise a power cut could leave the new
    // name on a file whose data was never stored.
    if (::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return fail("cannot flush", code);
    }
    if (::close(fd) != 0) return fail("cannot close the new content of", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
    SyncFolder(folder);
    TellPlatformTheFolderChanged();
    return true;
}

bool Storage::WriteNewFile(const std::string& path, std::string_view text, std::string* error,
                           bool* existed) {
    if (existed) *existed = false;
    // O_EXCL makes the check for an existing file and the creation one step; a symbolic link at
    // the path counts as existing too.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (existed) *existed = errno == EEXIST;
        SetError(error, "cannot create " + path + ": " + ErrnoText(errno));
        return false;
    }
    int code = 0;
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) code = errno;
    // The descriptor is closed in either case, but an earlier write or flush error is the one
    // reported.
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) {
        ::unlink(path.c_str());
        SetError(error, "cannot write " + path + ": " + ErrnoText(code));
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

Storage::Recovery
Storage::RecoverInterruptedWrites(const std::string& path,
                                  const std::function<bool(const std::string&)>& isComplete) {
    // Returned with its zero defaults when the claim fails, so a folder owned elsewhere is left
    // untouched.
    Recovery recovery;
    if (Runtime::HasCurrent() &&
        fs::path(FolderOf(path)).lexically_normal() == fs::path(DataDir()).lexically_normal() &&
        ClaimDataFolder() != FolderClaim::Owned)
        return recovery;
    const fs::path target(path);
    const std::string prefix = "." + target.filename().string() + kTemporarySuffix;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> leftovers;
    for (const auto& entry : fs::directory_iterator(FolderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        // Both length and prefix must match: for "save.json" the prefix ".save.json.tmp-" has 15
        // characters, so only names of 21 are taken.
        if (name.size() != prefix.size() + kTemporaryLetters || name.rfind(prefix, 0) != 0) continue;
        leftovers.emplace_back(entry.last_write_time(ec), entry.path());
    }
    // Newest first: the first complete one is the latest content that was meant to be kept.
    std::sort(leftovers.begin(), leftovers.end(), std::greater<>());
    std::error_code targetError;
    const auto targetTime = fs::last_write_time(target, targetError);
    for (const auto& [time, leftover] : leftovers) {
        // A target whose time cannot be read, as when it is missing, counts as older, and so does
        // one with an equal time.
        const bool newer = targetError || time >= targetTime;
        std::string text;
        // The tests run from left to right, with the rename last, so only content that was read
        // and accepted can replace the target. A leftover that fails a test falls through to the
        // deletion below, as do those that follow an adopted one.
        if (!recovery.adopted && newer && ReadFile(leftover.string(), text) && isComplete(text) &&
            ::rename(leftover.c_str(), path.c_str()) == 0) {
            recovery.adopted = true;
            continue;
        }
        if (::unlink(leftover.c_str()) == 0) ++recovery.removed;
    }
    // One flush of the folder covers the rename and the deletions together.
    if (recovery.adopted || recovery.removed > 0) SyncFolder(FolderOf(path));
    return recovery;
}

bool Storage::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Storage::DeleteFile(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) == 0) {
        TellPlatformTheFolderChanged();
        return true;
    }
    // Nothing was removed in this case, so the platform is not told of a change.
    if (errno == ENOENT) return true;
    SetError(error, "cannot delete " + path + ": " + ErrnoText(errno));
    return false;
}

} // namespace host
