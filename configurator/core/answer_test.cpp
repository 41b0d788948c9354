/*
 * Builds AnswerTest predicates that accept or reject one attempt of an exchange, by byte count, by
 * text form or by prefix; answerText reads the answer area as zero-terminated text for the text
 * tests.
 */
#include "configurator/core/answer_test.h"

#include "configurator/core/scan_form.h"

#include <algorithm>

namespace tarnel {

AnswerTest acceptComplete()
{
    return [](const Answer& answer) {
        // A negative request is never accepted, which makes the cast safe; 8 requested and 8
        // received is accepted.
        return answer.requested >= 0
            && answer.received == static_cast<std::uint32_t>(answer.requested);
    };
}

AnswerTest acceptTextForm(std::string form)
{
    return [form = std::move(form)](const Answer& answer) {
        // Accepted when scanNumbers finds at least one number in the text.
        return !scanNumbers(answerText(answer.area), form).empty();
    };
}

AnswerTest acceptPrefix(std::string text)
{
    return [text = std::move(text)](
               const Answer& answer) { return answerText(answer.area).starts_with(text); };
}

std::string_view answerText(std::span<const char> area)
{
    // With no zero byte, the whole area is the text.
    const auto end = std::find(area.begin(), area.end(), '\0');
    return { area.data(), static_cast<std::size_t>(end - area.begin()) };
}

} // namespace tarnel
