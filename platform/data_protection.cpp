#include "platform/data_protection.h"

#include "platform/file_access.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

    using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;
    constexpr auto Variant = sodium_base64_VARIANT_ORIGINAL;

    // The key stays only as long as one call needs it.
    struct KeyHolder {
        Key bytes {};
        ~KeyHolder() { sodium_memzero(bytes.data(), bytes.size()); }
    };

    constexpr mode_t KeyMode = 0600;
    constexpr mode_t FolderMode = 0700;

    // The key's folder is open to this user alone: one of this user's is tightened where it is
    // found, whatever the umask made it.
    void tightenFolder(const std::string& folder)
    {
        const FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st { };
        if (handle && ::fstat(handle.get(), &st) == 0 && st.st_uid == ::geteuid()
            && (st.st_mode & 07777) != FolderMode)
            ::fchmod(handle.get(), FolderMode);
    }

    bool makeFolder(const std::string& folder)
    {
        std::error_code ignored; // a missing parent shows in the folder's own mkdir
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
        if (::mkdir(folder.c_str(), FolderMode) != 0 && errno != EEXIST)
            return false;
        tightenFolder(folder);
        return true;
    }

    // Only a key that no other user could have put in place is used: a regular file of this
    // user's, judged on the file opened, never through a link. A key that others may read is no
    // secret: a looser mode is tightened where it is found.
    bool loadKey(const std::string& folder, const std::string& path, Key& key)
    {
        tightenFolder(folder);
        const FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st { };
        if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            return false;
        std::optional<std::string> bytes = readToEnd(file);
        if (!bytes || bytes->size() != key.size())
            return false;
        std::copy(bytes->begin(), bytes->end(), key.begin());
        sodium_memzero(bytes->data(), bytes->size());
        if ((st.st_mode & 077) != 0)
            ::fchmod(file.get(), KeyMode);
        return true;
    }

    // The key of this user, made when there is none. A key file that is not a key (damaged) or
    // that is not to be used opens nothing, so a new key replaces it.
    bool loadOrCreateKey(const std::string& folder, const std::string& path, Key& key)
    {
        if (loadKey(folder, path, key))
            return true;
        if (!makeFolder(folder))
            return false;
        randombytes_buf(key.data(), key.size());
        const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
        if (createFile(path, bytes, KeyMode))
            return true;
        if (errno != EEXIST)
            return false;
        // Another run of ours made it a moment ago (use that one), or it is one not to use.
        return loadKey(folder, path, key) || replaceEntry(path, bytes, KeyMode);
    }

    // The nonce and box of a well-formed protected value: base64 of at least their two fixed parts.
    std::optional<std::vector<unsigned char>> decodedBody(std::string_view text)
    {
        std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
        std::size_t size = 0;
        if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size,
                nullptr, Variant)
                != 0
            || size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
            return std::nullopt;
        bytes.resize(size);
        return bytes;
    }

} // namespace

std::string DataProtection::defaultKeyFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/norvex";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/norvex";
    return {};
}

DataProtection::DataProtection(std::string keyFolder)
    : folder_(std::move(keyFolder))
{
}

std::string DataProtection::keyPath() const
{
    return folder_ + "/secret.key";
}

std::optional<std::string> DataProtection::protect(std::string_view plain) const
{
    KeyHolder key;
    if (folder_.empty() || sodium_init() < 0 || !loadOrCreateKey(folder_, keyPath(), key.bytes))
        return std::nullopt;
    std::vector<unsigned char> sealed(
        crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
        key.bytes.data());
    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), Variant);
    text.pop_back(); // the terminating zero
    return std::string(Prefix) + text;
}

std::optional<std::string> DataProtection::unprotect(std::string_view stored) const
{
    const auto sealed
        = stored.starts_with(Prefix) ? decodedBody(stored.substr(Prefix.size())) : std::nullopt;
    if (!sealed)
        return std::string(stored);
    KeyHolder key;
    if (folder_.empty() || sodium_init() < 0 || !loadKey(folder_, keyPath(), key.bytes))
        return std::nullopt;
    const unsigned char* nonce = sealed->data();
    const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
    const std::size_t boxSize = sealed->size() - crypto_secretbox_NONCEBYTES;
    std::string plain(boxSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), box, boxSize, nonce, key.bytes.data())
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace platform
