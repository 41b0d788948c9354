/*
 * Lists the DayFiles in a device's folder. It also holds one DayFile at a time for the upload: the
 * file is opened, locked exclusively, sized, read whole and deleted while still locked. It also
 * supplies the identification record's password field, filled with blanks when none is stored.
 */
#include "collector/core/upload_day_file.h"

#include "collector/core/device_folder.h"
#include "collector/core/device_password.h"
#include "collector/core/upload_record.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisco {

namespace {
    constexpr std::string_view DayFileSuffix = ".bin";

    bool isDayFileName(std::string_view name)
    {
        // Names shorter than the suffix, or starting with ".", are refused. "x.BIN" matches;
        // ".x.bin" and "bin" do not.
        if (name.size() < DayFileSuffix.size() || name.front() == '.')
            return false;
        const std::string_view tail = name.substr(name.size() - DayFileSuffix.size());
        // Only the name's side is lowered, which is enough because the suffix is already in lower
        // case.
        return std::equal(tail.begin(), tail.end(), DayFileSuffix.begin(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    }

    // Reads up to size bytes; the count read, or -1 on a failed read.
    ssize_t readUpTo(int fd, std::uint8_t* at, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, at + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            // At the end of the file the short count is returned, and readAll compares it with the
            // size from fstat.
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }
}

std::string ReadDevicePassword(const std::string& dataFolder, std::uint32_t device)
{
    const std::string stored = readStoredPassword(passwordFilePath(dataFolder, device));
    // An empty stored text becomes eight blanks.
    return stored.empty() ? std::string(PasswordFieldSize, ' ') : stored;
}

DayFileListing::DayFileListing(const std::string& folder)
    : dir_(::opendir(folder.c_str()))
{
}

DayFileListing::~DayFileListing()
{
    if (dir_)
        ::closedir(static_cast<DIR*>(dir_));
}

std::optional<std::string> DayFileListing::next()
{
    if (!dir_)
        return std::nullopt;
    while (const dirent* entry = ::readdir(static_cast<DIR*>(dir_))) {
        if (isDayFileName(entry->d_name))
            return std::string(entry->d_name);
    }
    return std::nullopt;
}

bool UploadDayFile::open(const std::string& path)
{
    path_ = path;
    file_ = platform::openForReading(path);
    struct stat st { };
    // If the lock or fstat fails, the handle is closed so that the file is not left held.
    if (!platform::lockExclusive(file_) || ::fstat(file_.get(), &st) != 0) {
        file_.close();
        return false;
    }
    // The size is taken after the lock is held.
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool UploadDayFile::readAll(std::uint8_t* into)
{
    const ssize_t n = readUpTo(file_.get(), into, size_);
    return n >= 0 && static_cast<std::uint64_t>(n) == size_;
}

void UploadDayFile::removeWhileHeld()
{
    // Windows refuses to delete a read-only file; the file then goes again with the next run.
    if (!platform::isReadOnly(path_))
        ::unlink(path_.c_str());
}

} // namespace brisco
