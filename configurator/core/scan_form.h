#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnel {

// Reads text against a scanf-style form the way the C library does, for forms whose only
// conversion is %d: a blank in the form skips any white space, %d takes optional white space, a
// sign and at least one digit, every other character must match itself. Returns the numbers taken
// before the first mismatch; a number too large for 32 bits is held at the nearest limit.
std::vector<std::int32_t> scanNumbers(std::string_view text, std::string_view form);

} // namespace tarnel
