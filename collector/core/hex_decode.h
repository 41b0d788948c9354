#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace brisco {

// Two upper-case hexadecimal digits, high first; none for anything else (lower case included).
std::optional<std::uint8_t> HexPairToByte(char high, char low);

// Decodes count pairs of upper-case hexadecimal digits into out; false when any digit is not
// one (out then holds no meaningful bytes).
bool decodeHexPairs(const char* hex, std::uint8_t* out, std::size_t count);

} // namespace brisco
