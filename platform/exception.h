#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The class library's Exception: a message (UTF-8) that the event loop shows in a message box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace platform
