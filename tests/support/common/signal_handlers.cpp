/*
 * Reads the SigCgt line of the process's status file, a hexadecimal mask of caught signals, and
 * checks one bit for each signal.
 */
#include "tests/support/common/signal_handlers.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace testing_support {

bool catchesSignals(pid_t pid, std::initializer_list<int> numbers)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string field = "SigCgt:";
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with(field))
            continue;
        const std::uint64_t caught = std::stoull(line.substr(field.size()), nullptr, 16);
        for (const int number : numbers)
            if ((caught >> (number - 1) & 1) == 0)
                return false;
        return true;
    }
    // An unreadable status file or one without the line gives false.
    return false;
}

} // namespace testing_support
