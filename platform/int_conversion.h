#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The class library's text-to-integer conversion: optional leading blanks and sign, then decimal
// digits, or hexadecimal after "$" or "0x"; nothing may follow; the value must fit 32 bits
// (hexadecimal up to FFFFFFFF, taken as signed).
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Throws platform::Exception "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

} // namespace platform
