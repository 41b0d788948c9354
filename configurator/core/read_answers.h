#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

// A fixed-size answer carries no zero byte behind its text, so it is scanned from a zeroed copy one
// byte longer: only its own bytes count. The numbers that form yields, as scanNumbers gives them.
std::vector<std::int32_t> scanFixedAnswer(std::span<const char> answer, std::string_view form);

// Whether the answer's first bytes are text, e.g. "EMPTY" for a value the device does not hold.
bool answerBeginsWith(std::span<const char> answer, std::string_view text);

// The value of a text answer ("SERIP=192.168.0.10;"): the bytes from offset on, up to the first
// zero byte, without the last byte received (the closing character).
std::string textAnswerValue(std::span<const char> area, std::uint32_t received, std::size_t offset);

} // namespace tarnel
