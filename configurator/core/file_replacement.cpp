/*
 * Replaces a file's contents by writing them to a temporary file in the same folder and renaming
 * that file over the target. ReplaceFileContents first resolves a symbolic link to its target and
 * checks that neither the file nor its folder is read-only. It then removes any stale temporary,
 * so that writeNewFile can open a fresh one with O_EXCL, copy the old permission bits, write, sync
 * and close it.
 */
#include "configurator/core/file_replacement.h"

#include "platform/file_access.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace {
    // Like a file created by fopen; the umask applies.
    constexpr mode_t NewFileMode = 0666;

    std::string folderOf(const std::string& path)
    {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // A bare file name has an empty parent, so the current folder is checked instead.
        return folder.empty() ? "." : folder;
    }

    bool writeAll(int fd, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += static_cast<std::size_t>(written);
        }
        return true;
    }

    bool writeNewFile(const std::string& path, const std::string& bytes, const struct stat* old)
    {
        platform::FileHandle file
            = platform::openForWriting(path, O_WRONLY | O_CREAT | O_EXCL, NewFileMode);
        if (!file)
            return false;
        // The replacement keeps the old file's permissions: the database holds passwords.
        if (old && ::fchmod(file.get(), old->st_mode & 07777) != 0)
            return false;
        // Syncing before the rename means the file that takes the old one's place has already
        // reached the disk.
        return writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close();
    }
}

bool ReplaceFileContents(const std::string& givenPath, const std::string& bytes)
{
    if (givenPath.empty())
        return false;
    // A link stays a link: the file it names is the one replaced.
    std::string path = givenPath;
    struct stat link { };
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code error;
        // Renaming onto the link itself would replace the link with a plain file, so the link's
        // target path is found first.
        path = std::filesystem::weakly_canonical(givenPath, error).string();
        if (error)
            return false;
    }
    if (platform::isReadOnly(path) || platform::isReadOnly(folderOf(path)))
        return false;
    struct stat old { };
    const bool exists = ::stat(path.c_str(), &old) == 0;

    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str()); // a leftover of an interrupted save
    if (writeNewFile(temporary, bytes, exists ? &old : nullptr)
        && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace tarnel
