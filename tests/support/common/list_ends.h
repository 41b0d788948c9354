#pragma once

#include <optional>
#include <ranges>

namespace testing_support {

// The first or last element of a list, or nothing when the list is empty, so that a test whose
// list stayed empty fails its comparison instead of reading past the end.
template <std::ranges::range List> auto firstOf(const List& list)
{
    using Element = std::ranges::range_value_t<List>;
    return std::ranges::empty(list) ? std::nullopt
                                    : std::optional<Element>(*std::ranges::begin(list));
}

template <std::ranges::range List> auto lastOf(const List& list)
{
    using Element = std::ranges::range_value_t<List>;
    return std::ranges::empty(list)
        ? std::nullopt
        : std::optional<Element>(*std::ranges::prev(std::ranges::end(list)));
}

} // namespace testing_support
