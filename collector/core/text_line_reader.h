#pragma once

#include "platform/file_access.h"

#include <array>
#include <cstddef>
#include <string>

namespace brisco {

// Reads text lines from an open file through a buffer, giving exactly what reading one byte at a
// time gives: CR, LF, CR LF and LF CR each end one line, a line longer than the maximum is cut and
// its rest becomes the next line, and a failed read counts as the end of the file.
class TextLineReader {
public:
    explicit TextLineReader(const platform::FileHandle& file)
        : file_(file)
    {
    }

    // Puts the next line (at most maxLength bytes, without its end) into line; returns true when
    // the end of the file was reached while reading it.
    bool ReadTextLine(std::string& line, std::size_t maxLength);

private:
    // The next byte, or -1 at the end of the file; peek leaves it to be read again.
    int next();
    int peek();

    const platform::FileHandle& file_;
    std::array<char, 4096> buffer_ {};
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
};

} // namespace brisco
