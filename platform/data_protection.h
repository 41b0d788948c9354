#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The stand-in for Windows' per-user data protection of secrets kept in settings files: a libsodium
// secretbox under a random key of this user's own, kept in a file of mode 0600 (a looser one is
// tightened) and made when first needed. A protected value is Prefix followed by base64 of nonce
// and box; every other text, a malformed one after Prefix included, is plain and reads as itself.
class DataProtection {
public:
    static constexpr std::string_view Prefix = "NVXPROT1:";

    // $XDG_CONFIG_HOME/norvex, else ~/.config/norvex; empty when neither can be found.
    static std::string defaultKeyFolder();

    // The key is keyFolder + "/secret.key"; the folder is made when the key is.
    explicit DataProtection(std::string keyFolder = defaultKeyFolder());

    // The stored form of plain; nullopt when no key can be had, and then nothing may be written.
    std::optional<std::string> protect(std::string_view plain) const;

    // A plain text as itself; a protected one opened with this user's key; nullopt (a missing
    // value) for a well-formed one that does not open, or when this user has no key.
    std::optional<std::string> unprotect(std::string_view stored) const;

    std::string keyPath() const;

private:
    std::string folder_;
};

} // namespace platform
