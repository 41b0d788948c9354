/*
 * Builds the current local date and time from a single system_clock reading, with the fields
 * packed into a UTC QDateTime.
 */
#include "collector/core/wall_clock.h"

#include <chrono>
#include <ctime>

namespace brisco {

QDateTime currentWallClock()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    // The milliseconds come from the same reading as the seconds, e.g. 1712.345 s gives 345.
    const auto milliseconds
        = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    return QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
        QTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(milliseconds.count())),
        Qt::UTC);
}

} // namespace brisco
