#include "collector/core/device_password.h"

#include "collector/core/device_folder.h"
#include "platform/file_access.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace brisco {

namespace {

    constexpr std::size_t PasswordLength = 8;

    std::string withoutTrailingBlanks(std::string text)
    {
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
            text.pop_back();
        return text;
    }

    // Compared like with like: a text ending at its first NUL, without trailing blanks and control
    // bytes. A short password that a device pads with NULs then matches the stored one each time.
    std::string comparable(const char* bytes)
    {
        return withoutTrailingBlanks(std::string(bytes, ::strnlen(bytes, PasswordLength)));
    }

    bool isFolder(const std::string& path)
    {
        struct stat st { };
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool ensureFolder(const std::string& path, bool withParents)
    {
        struct stat st { };
        if (::stat(path.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode);
        if (!withParents)
            return ::mkdir(path.c_str(), 0777) == 0;
        std::error_code error;
        std::filesystem::create_directories(path, error);
        return !error;
    }

    bool writeAll(int fd, const std::string& text)
    {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
            if (written <= 0)
                return false;
            done += static_cast<std::size_t>(written);
        }
        return true;
    }

    // A read-only file is never replaced, as Windows refuses. The text goes to a private file
    // that is renamed into place, so a reader on another connection never sees it half written.
    void createPasswordFile(const std::string& path, const std::string& text)
    {
        if (std::filesystem::exists(path) && platform::isReadOnly(path))
            return;
        std::string temporary = path + ".XXXXXX";
        platform::FileHandle file(::mkstemp(temporary.data()));
        if (!file)
            return;
        const bool written = writeAll(file.get(), text) && ::fchmod(file.get(), S_IRUSR) == 0;
        if (!file.close() || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
            ::unlink(temporary.c_str());
    }

} // namespace

std::string readStoredPassword(const std::string& path)
{
    // A folder of that name opens on Linux but cannot be read: it counts as not opened.
    const platform::FileHandle file = platform::openForReading(path);
    if (!file || !platform::lockShared(file))
        return {};
    char bytes[PasswordLength];
    std::size_t count = 0;
    while (count < PasswordLength) {
        const ssize_t got = ::read(file.get(), bytes + count, PasswordLength - count);
        if (got < 0 && count == 0)
            return {};
        if (got <= 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    std::string stored(bytes, count);
    stored.resize(PasswordLength, ' ');
    return stored;
}

bool CheckDevicePassword(const ListenerContext& context, const TConnVars& conn)
{
    // The device folder lies inside a data folder that ends in a separator, so once it exists
    // the data folder needs no look of its own.
    const std::string folder = deviceFolderPath(context.dataFolder, conn.deviceNumber);
    const bool inside = !context.dataFolder.empty() && context.dataFolder.back() == '/';
    if (!(inside && isFolder(folder))
        && (!ensureFolder(context.dataFolder, true) || !ensureFolder(folder, false)))
        return false;

    const std::string path = passwordFilePath(context.dataFolder, conn.deviceNumber);
    const std::string stored = readStoredPassword(path);
    if (!stored.empty() && stored[0] != '\0')
        return comparable(stored.c_str()) == comparable(conn.password);

    // First use: the password of the device's database line decides.
    const std::string presented = withoutTrailingBlanks(std::string(conn.password, PasswordLength));
    const auto entry = context.registry.findDevice(conn.deviceNumber);
    if (!entry || entry->password != presented)
        return false;
    // A file that cannot be written leaves the next header on this path again.
    createPasswordFile(path, presented);
    return true;
}

} // namespace brisco
