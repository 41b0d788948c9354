#pragma once

#include "platform/file_access.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brisco {

// The password field: the first 8 bytes of the device's password.txt, blank-padded; eight blanks
// when the file is missing or cannot be read.
std::string ReadDevicePassword(const std::string& dataFolder, std::uint32_t device);

// The "*.bin" entries of a folder in the order the file system returns them; the name is matched
// without regard to case, as on Windows, and names beginning with "." are passed over.
class DayFileListing {
public:
    explicit DayFileListing(const std::string& folder);
    ~DayFileListing();
    DayFileListing(const DayFileListing&) = delete;
    DayFileListing& operator=(const DayFileListing&) = delete;

    // False when the folder does not exist or cannot be listed.
    bool isOpen() const { return dir_ != nullptr; }
    std::optional<std::string> next();

private:
    void* dir_;
};

// A DayFile held by the upload: while it is open, the block store cannot take it.
class UploadDayFile {
public:
    // False when the file cannot be opened or another holder has it.
    bool open(const std::string& path);
    std::uint64_t size() const { return size_; }
    // Reads the whole file, size() bytes, into `into`; false when it gave fewer.
    bool readAll(std::uint8_t* into);
    // Deletes the file while it is still held, so a block stored afterwards goes into a new file.
    void removeWhileHeld();

private:
    std::string path_;
    platform::FileHandle file_;
    std::uint64_t size_ = 0;
};

} // namespace brisco
