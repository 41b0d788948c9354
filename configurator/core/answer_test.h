#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tarnel {

// What one attempt of an exchange got back.
struct Answer {
    std::span<const char> area;
    std::int32_t requested;
    std::uint32_t received;
};

// Decides whether an attempt's answer is accepted; a failed test costs another attempt.
using AnswerTest = std::function<bool(const Answer&)>;

// All requested bytes arrived.
AnswerTest acceptComplete();
// The answer, read as text, matches form up to its first number ("DHCP=%d;"); the byte count is not
// looked at.
AnswerTest acceptTextForm(std::string form);
// The answer begins with text ("SERIP="); the byte count is not looked at.
AnswerTest acceptPrefix(std::string text);

// The area read as text: up to its first zero byte, or all of it.
std::string_view answerText(std::span<const char> area);

} // namespace tarnel
