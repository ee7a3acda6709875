/*
 * Opens, reads, writes and sets aside files with plain POSIX calls. ReadRegularFile gets its
 * descriptor from OpenRegularFile, which checks the opened file itself rather than its path, so a
 * swap of the path in between changes nothing. Failures come back as a return value plus an
 * optional reason, and calls interrupted by a signal are repeated.
 */
#include "host/platform/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/RuntimeAccess.h"

namespace host {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The reason an open failed; a link in the last part reads as what it is.
std::string OpenFailure(int code) {
    // With O_NOFOLLOW, open reports a link in the last part as ELOOP, whose usual text speaks of
    // too many levels of links.
    if (code == ELOOP) return "a symbolic link, which is not followed";
    // A non-blocking open for writing gives ENXIO on a FIFO that has no reader.
    if (code == ENXIO) return "not a regular file";
    return std::strerror(code);
}

} // namespace

int OpenRegularFile(const std::string& path, int flags, std::string* error, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(error, "cannot open " + path + ": " + OpenFailure(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        SetError(error, "cannot open " + path + ": not a regular file");
        return -1;
    }
    // Only O_NONBLOCK is cleared from the flags in force, so O_APPEND, if the caller asked for it,
    // stays on.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        SetError(error, "cannot open " + path + ": " + std::strerror(code));
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string* error) {
    const int fd = OpenRegularFile(path, O_RDONLY, error);
    if (fd < 0) return false;
    auto tooLarge = [&] {
        ::close(fd);
        SetError(error, "cannot read " + path + ": larger than " + ByteCountText(maxBytes));
        return false;
    };
    struct stat info {};
    // Refuses by the reported size before any read. If fstat fails, the zeroed st_size makes the
    // reserve below harmless and the loop alone enforces the bound.
    if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > maxBytes) return tooLarge();
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            SetError(error, "cannot read " + path + ": " + std::strerror(code));
            return false;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) return tooLarge();
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    text = std::move(content);
    return true;
}

// A write may take fewer bytes than offered, so each round continues at `done`. On failure
// `written` still counts the bytes accepted before it.
bool WriteFully(int fd, std::string_view text, std::size_t* written) {
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written) *written = done;
    return ok;
}

namespace {

// Renames `from` to `to` unless something is there already (EEXIST).
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The kernel checks and renames in one step, so a file that appears at `to` meanwhile is not
    // replaced.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
    // One copy of the game per data folder: nothing else names the file between the look and
    // the move.
    struct stat info {};
    // lstat rather than stat, so even a link that points nowhere counts as a taken name.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
#endif
}

} // namespace

// Tries the numbers in order and lets the rename itself find out whether a name is free. Only
// EEXIST leads to the next number; another error would recur for each name, so it ends the search.
bool MoveAside(const std::string& path, std::string& keptAs, std::string* error) {
    constexpr int kMostKept = 1000;
    for (int number = 1; number <= kMostKept; ++number) {
        keptAs = path + ".bad" + (number == 1 ? std::string() : "." + std::to_string(number));
        if (RenameNoReplace(path, keptAs) == 0) {
            if (Runtime::HasCurrent()) Runtime::Current().platform().DataFolderChanged();
            return true;
        }
        if (errno != EEXIST) {
            SetError(error, "cannot move " + path + " to " + keptAs + ": " + std::strerror(errno));
            return false;
        }
    }
    SetError(error, std::to_string(kMostKept) + " files are kept beside " + path + " already");
    return false;
}

// Picks a unit only when it divides exactly: 65536 gives "64 KiB", 1572864 gives "1536 KiB" and
// 1500 stays "1500 bytes".
std::string ByteCountText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace host
