/*
 * Reads device answers: scans numbers from fixed-size answers, tests an answer's text prefix and
 * cuts the value out of a text answer.
 */
#include "configurator/core/read_answers.h"

#include "configurator/core/answer_test.h"
#include "configurator/core/scan_form.h"

#include <algorithm>

namespace tarnel {

std::vector<std::int32_t> scanFixedAnswer(std::span<const char> answer, std::string_view form)
{
    std::vector<char> bounded(answer.size() + 1, '\0');
    std::copy(answer.begin(), answer.end(), bounded.begin());
    return scanNumbers(answerText(bounded), form);
}

bool answerBeginsWith(std::span<const char> answer, std::string_view text)
{
    return std::string_view(answer.data(), answer.size()).starts_with(text);
}

std::string textAnswerValue(std::span<const char> area, std::uint32_t received, std::size_t offset)
{
    const std::size_t kept = std::min<std::size_t>(received, area.size());
    const std::string_view text = answerText(area.first(kept == 0 ? 0 : kept - 1));
    return offset < text.size() ? std::string(text.substr(offset)) : std::string();
}

} // namespace tarnel
