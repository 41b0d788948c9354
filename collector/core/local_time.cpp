/*
 * Reads the system clock as the local calendar date, or as a local day count since 1899-12-30
 * whose fraction is the time of day.
 */
#include "collector/core/local_time.h"

#include <chrono>
#include <ctime>

namespace brisco {

namespace {

    std::tm localNow(std::chrono::system_clock::time_point now)
    {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local {};
        // localtime_r fills the caller's tm, so threads share no static buffer.
        localtime_r(&seconds, &local);
        return local;
    }

} // namespace

LocalDate currentLocalDate()
{
    const std::tm local = localNow(std::chrono::system_clock::now());
    return { static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_mon + 1),
        static_cast<unsigned>(local.tm_year + 1900) };
}

double currentLocalDateTime()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::tm local = localNow(now);
    const year_month_day date { year { local.tm_year + 1900 },
        month { static_cast<unsigned>(local.tm_mon + 1) },
        day { static_cast<unsigned>(local.tm_mday) } };
    constexpr year_month_day epoch { year { 1899 }, December, day { 30 } };
    const auto days = (sys_days { date } - sys_days { epoch }).count();
    // Milliseconds come from the clock itself, because the tm holds whole seconds only.
    const auto milliseconds
        = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const double secondOfDay
        = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + milliseconds / 1000.0;
    // For example, 1900-01-01 at 12:00:00.500 is 2 days plus 43200.5 / 86400, about 2.500006.
    return static_cast<double>(days) + secondOfDay / 86400.0;
}

} // namespace brisco
