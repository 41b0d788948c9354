#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The Windows read-only attribute: a file without any write permission bit. Our own file layer
// refuses to open such a file for writing, also as root, as Windows refuses an administrator.
bool isReadOnly(const std::string& path);
bool isReadOnlyMode(mode_t mode);
bool setReadOnly(const std::string& path, bool readOnly);

// An owned file descriptor.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd)
        : fd_(fd)
    {
    }
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; false when the close reported an error.
    bool close();

private:
    int fd_ = -1;
};

// open(2) of regular files only (a new one included): the open never waits (a FIFO, a device),
// and any other kind of file fails as one that cannot be opened (EISDIR for a folder, ENXIO for
// writing to a FIFO that nobody reads, else EINVAL).
FileHandle openRegularFile(const std::string& path, int flags, mode_t mode = 0644);
// openRegularFile for reading.
FileHandle openForReading(const std::string& path);
// openRegularFile with O_WRONLY or O_RDWR in flags; fails (EACCES) on a read-only file even for
// root.
FileHandle openForWriting(const std::string& path, int flags, mode_t mode = 0644);

// Windows sharing modes between threads and processes: a lock on the open file, taken without
// waiting; false when another open file holds a conflicting one.
bool lockExclusive(const FileHandle& file);
bool lockShared(const FileHandle& file);

// The rest of an open file; nullopt when a read fails.
std::optional<std::string> readToEnd(const FileHandle& file);

// The whole file; an empty text for a missing file, nullopt when it exists but cannot be read
// (a file that is not a regular file included).
std::optional<std::string> readWholeFile(const std::string& path);

// Writes a new file in the same folder and renames it over path, so that nobody ever finds a half
// file; keeps an existing file's permission bits (new files get newMode). Refuses a read-only file
// like openForWriting, and a file that this user may not write (EACCES). False on any failure,
// path then untouched.
bool replaceFile(const std::string& path, std::string_view bytes, mode_t newMode = 0644);

// Puts a new file of this user's with the given mode under path, whatever is there now, as for a
// file that nobody may trust: a symbolic link is replaced itself, and only the folder's permission
// decides. False on any failure, path then untouched.
bool replaceEntry(const std::string& path, std::string_view bytes, mode_t mode);

// Creates path whole or not at all, with the given mode; false (EEXIST) when it exists already,
// also when another process created it a moment earlier.
bool createFile(const std::string& path, std::string_view bytes, mode_t mode);

} // namespace platform
