#pragma once
// Opening the game's own files (the save, the preferences, the analytics outbox, an input script):
// only a regular file is opened, never through a symbolic link in its last part (so a link left in
// the data folder cannot send a write elsewhere), never blocking (a FIFO or a device in a file's
// place is refused at once instead of waiting for a peer that never comes), and a read never takes
// more than a stated size.
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace host {

// Opens `path` with `flags` (O_RDONLY, O_RDWR, or either with O_CREAT / O_APPEND / O_WRONLY) plus
// O_NOFOLLOW, O_NONBLOCK, O_NOCTTY and O_CLOEXEC; refuses anything but a regular file, then turns
// blocking mode back on. The descriptor, or -1 with "cannot open <path>: why" in `error`.
int OpenRegularFile(const std::string& path, int flags, std::string* error = nullptr, mode_t mode = 0600);

// Reads the whole regular file at `path` into `text` (untouched on failure). A file larger than
// `maxBytes` is refused without being read: "<path> is larger than <n> bytes".
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string* error = nullptr);

// Writes all of `text` to `fd`, retrying after signals. False with errno set when a write fails;
// `written` (when given) tells how much reached the file.
bool WriteFully(int fd, std::string_view text, std::size_t* written = nullptr);

// Moves whatever is at `path` (a file that cannot be read or used) to the first free name of
// "<path>.bad", "<path>.bad.2", "<path>.bad.3" …, never over an earlier one, without reading it.
// False with the reason when it cannot be moved; `keptAs` is the new path.
bool MoveAside(const std::string& path, std::string& keptAs, std::string* error = nullptr);

// "<n> bytes" in the largest whole unit: "64 KiB", "16 MiB", "100 bytes".
std::string ByteCountText(std::size_t bytes);

} // namespace host
