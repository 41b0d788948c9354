#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brisco {

struct DatabaseLine {
    std::uint32_t number; // the five digits; 00000 gives 0
    std::string password;
};

// Accepts exactly the lines that "^(\d{5}):[\s\t]+PASSWORD=([a-zA-Z\d_-\w\S]{1,8})\s*;" matched
// with the matcher the devices' lines were written for: five digits, ':', blanks, tabs or form
// feeds, "PASSWORD=", 1 to 8 of A-Z a-z 0-9 '_' '-', blanks, tabs or form feeds, ';'. Whatever
// follows the ';' does not matter. A general-purpose engine would read that class differently.
std::optional<DatabaseLine> MatchDatabaseLine(std::string_view line);

} // namespace brisco
