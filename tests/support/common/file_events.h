#pragma once

#include "platform/file_access.h"

#include <cstdint>
#include <string>

namespace testing_support {

// What the kernel reports of a file or a folder (inotify), counted. The kernel merges an event
// into an identical one still unread just before it, so a count of opens or of renames needs
// their counterpart (closes, moves away) in the mask too: it comes between them.
class FileEvents {
public:
    FileEvents(const std::string& path, std::uint32_t mask);

    bool watching() const { return watching_; }

    // How many events of that kind came since the last count; for a folder's watch, name limits
    // them to one entry.
    int count(std::uint32_t kind, const std::string& name = {}) const;

private:
    platform::FileHandle inotify_;
    bool watching_;
};

} // namespace testing_support
