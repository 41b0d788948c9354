/*
 * Reads a file through a 4096-byte buffer that is refilled only once it is used up, and splits the
 * bytes into lines.
 */
#include "collector/core/text_line_reader.h"

#include <cerrno>
#include <unistd.h>

namespace brisco {

int TextLineReader::peek()
{
    if (position_ == filled_ && !ended_) {
        ssize_t got;
        do
            got = ::read(file_.get(), buffer_.data(), buffer_.size());
        while (got < 0 && errno == EINTR);
        position_ = 0;
        filled_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        // End of file and a failed read both set ended_, so every later peek returns -1 without
        // reading again.
        ended_ = got <= 0;
    }
    return position_ < filled_ ? static_cast<unsigned char>(buffer_[position_]) : -1;
}

int TextLineReader::next()
{
    const int byte = peek();
    if (byte >= 0)
        ++position_;
    return byte;
}

bool TextLineReader::ReadTextLine(std::string& line, std::size_t maxLength)
{
    line.clear();
    while (line.size() < maxLength) {
        const int byte = next();
        if (byte < 0)
            return true;
        if (byte == '\r' || byte == '\n') {
            // The opposite end byte is taken along with this one, so "a\r\nb" gives "a" and then
            // "b", with no empty line between them.
            const int pair = byte == '\r' ? '\n' : '\r';
            if (peek() == pair)
                next();
            return false;
        }
        line.push_back(static_cast<char>(byte));
    }
    return false;
}

} // namespace brisco
