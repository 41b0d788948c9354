/*
 * Gives each read a fresh ProfileText parsed from the file's current bytes, and turns each write
 * into a read, edit and replace through update, so nothing is kept between calls. Reads forgive a
 * missing or unreadable file. update refuses to write when an existing file cannot be read.
 */
#include "platform/profile_file.h"

#include "platform/exception.h"
#include "platform/file_access.h"

#include <optional>

namespace platform {

ProfileFile::ProfileFile(std::string path)
    : path_(std::move(path))
{
}

ProfileText ProfileFile::snapshot() const
{
    // A missing or unreadable file reads as an empty one: every key gives its default.
    return ProfileText(readWholeFile(path_).value_or(std::string()));
}

bool ProfileFile::sectionExists(std::string_view section) const
{
    // Each single read parses the whole file; several look-ups in a row cost less on one
    // snapshot().
    return snapshot().sectionExists(section);
}

bool ProfileFile::valueExists(std::string_view section, std::string_view key) const
{
    return snapshot().valueExists(section, key);
}

std::string ProfileFile::readString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    return snapshot().readString(section, key, fallback);
}

std::int32_t ProfileFile::readInteger(
    std::string_view section, std::string_view key, std::int32_t fallback) const
{
    return snapshot().readInteger(section, key, fallback);
}

bool ProfileFile::readBool(std::string_view section, std::string_view key, bool fallback) const
{
    return snapshot().readBool(section, key, fallback);
}

void ProfileFile::update(const std::function<void(ProfileText&)>& edits)
{
    // An existing file that cannot be read must not be replaced by what little we know of it.
    std::optional<std::string> bytes = readWholeFile(path_);
    // A missing file reads as empty text, so this throws only for a file that exists but cannot be
    // read; the first write on a missing file creates it.
    if (!bytes)
        throw Exception("Unable to write to " + path_);
    ProfileText text(std::move(*bytes));
    edits(text);
    // The file is replaced even when the edits changed nothing.
    if (!replaceFile(path_, text.text()))
        throw Exception("Unable to write to " + path_);
}

void ProfileFile::writeString(
    std::string_view section, std::string_view key, std::string_view value)
{
    // update runs the edit before it returns, so capturing the views by reference keeps them
    // valid.
    update([&](ProfileText& text) { text.writeString(section, key, value); });
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    update([&](ProfileText& text) { text.writeInteger(section, key, value); });
}

void ProfileFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    update([&](ProfileText& text) { text.writeBool(section, key, value); });
}

} // namespace platform
