// ExtractFieldValue with any key, minimum and size on any line. The input is the minimum and the
// size as one byte each, the key up to the first newline, then the line.
#include "configurator/core/device_database_reader.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t minimum = data[0];
    const std::size_t fieldSize = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t keyEnd = std::min(rest.find('\n'), rest.size());
    const std::string_view key = rest.substr(0, keyEnd);
    rest.remove_prefix(std::min(keyEnd + 1, rest.size()));

    const auto value = tarnel::ExtractFieldValue(rest, key, minimum, fieldSize);
    // The value never outgrows its field, and is only there when the key is.
    if (value && fieldSize > 0 && value->size() >= fieldSize)
        __builtin_trap();
    if (value.has_value() != (rest.find(key) != std::string_view::npos))
        __builtin_trap();
    return 0;
}
