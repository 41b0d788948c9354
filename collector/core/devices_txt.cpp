/*
 * Writes every device number of the list, one per line, into a read-only text file.
 */
#include "collector/core/devices_txt.h"

#include "platform/file_access.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisco {

void WriteDevicesTxt(const std::string& path, const DeviceList& list)
{
    // The read-only flag is lifted so that the file can be truncated; the file is made read-only
    // again as soon as it is open.
    if (platform::isReadOnly(path))
        platform::setReadOnly(path, false);
    platform::FileHandle file
        = platform::openForWriting(path, O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IRGRP | S_IROTH);
    if (!file)
        return;
    platform::setReadOnly(path, true);
    std::string text;
    // Each line is seven characters, five digits and CR LF: device 42 gives "00042\r\n".
    text.reserve(list.size() * 7);
    char line[16];
    for (const auto& entry : list) {
        std::snprintf(line, sizeof line, "%05u\r\n", entry->number);
        text += line;
    }
    // Written in one piece; the first failed write ends it.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(file.get(), text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

} // namespace brisco
