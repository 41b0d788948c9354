#include "collector/core/device_password.h"

#include "collector/core/device_folder.h"
#include "platform/file_access.h"

#include <cerrno>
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

    // A new folder's entry is made durable in its parent, so that what is stored in it
    // survives a power cut.
    bool ensureFolder(const ListenerContext& context, const std::string& path, bool withParents)
    {
        struct stat st { };
        if (::stat(path.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode);
        if (!withParents) {
            if (::mkdir(path.c_str(), 0777) != 0)
                return false;
        } else {
            std::error_code error;
            std::filesystem::create_directories(path, error);
            if (error)
                return false;
        }
        std::filesystem::path folder(path);
        if (!folder.has_filename())
            folder = folder.parent_path(); // a data folder ends in a separator
        const std::filesystem::path parent = folder.parent_path();
        context.storeCalls->syncFolder(parent.empty() ? "." : parent.string());
        return true;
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
    // that is synced and renamed into place, so a reader on another connection never sees it
    // half written and a power cut leaves the old file or the new one.
    void createPasswordFile(
        const ListenerContext& context, const std::string& path, const std::string& text)
    {
        std::error_code error;
        if (std::filesystem::exists(path, error) && platform::isReadOnly(path))
            return;
        std::string temporary = path + ".XXXXXX";
        platform::FileHandle file(::mkstemp(temporary.data()));
        if (!file)
            return;
        const bool written = writeAll(file.get(), text) && ::fchmod(file.get(), S_IRUSR) == 0
            && context.storeCalls->syncData(file.get());
        if (!file.close() || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return;
        }
        context.storeCalls->syncFolder(std::filesystem::path(path).parent_path().string());
    }

} // namespace

std::optional<std::string> readPasswordFile(const std::string& path)
{
    // A folder of that name opens on Linux but cannot be read: it counts as not opened.
    const platform::FileHandle file = platform::openForReading(path);
    if (!file) {
        // A dangling link is there all the same, and would be replaced at first use.
        struct stat st { };
        if (errno == ENOENT && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
            return std::string();
        return std::nullopt;
    }
    if (!platform::lockShared(file))
        return std::nullopt;
    // A regular file gives all it has up to the count in one read.
    char bytes[PasswordLength];
    const ssize_t count = ::read(file.get(), bytes, PasswordLength);
    if (count < 0)
        return std::nullopt;
    std::string stored(bytes, static_cast<std::size_t>(count));
    stored.resize(PasswordLength, ' ');
    return stored;
}

std::string readStoredPassword(const std::string& path)
{
    return readPasswordFile(path).value_or(std::string());
}

bool CheckDevicePassword(const ListenerContext& context, const TConnVars& conn)
{
    // Every header pays for each look at a path. When the data folder ends in a separator, a
    // password.txt that opens shows that both folders exist; otherwise they are made sure of
    // first, as the order of the checks asks.
    const std::string path = passwordFilePath(context.dataFolder, conn.deviceNumber);
    const bool inside = !context.dataFolder.empty() && context.dataFolder.back() == '/';
    std::optional<std::string> stored = inside ? readPasswordFile(path) : std::string();
    if (!stored || stored->empty()) {
        if (!ensureFolder(context, context.dataFolder, true)
            || !ensureFolder(
                context, deviceFolderPath(context.dataFolder, conn.deviceNumber), false))
            return false;
        stored = readPasswordFile(path);
    }
    // A password.txt that is there but cannot be read, for want of descriptors for instance,
    // must neither be bypassed nor replaced.
    if (!stored)
        return false;
    if (!stored->empty() && (*stored)[0] != '\0')
        return comparable(stored->c_str()) == comparable(conn.password);

    // First use: the password of the device's database line decides.
    const std::string presented = withoutTrailingBlanks(std::string(conn.password, PasswordLength));
    const auto entry = context.registry.findDevice(conn.deviceNumber);
    if (!entry || entry->password != presented)
        return false;
    // A file that cannot be written leaves the next header on this path again.
    createPasswordFile(context, path, presented);
    return true;
}

} // namespace brisco
