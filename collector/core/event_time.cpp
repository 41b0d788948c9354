#include "collector/core/event_time.h"

#include <cmath>

namespace brisco {

namespace {
    constexpr double MsPerDay = 86400000.0;

    // Counted in local wall-clock time, as the day count is: no shift across daylight saving.
    QDateTime wallClock(const QDate& date, const QTime& time)
    {
        return QDateTime(date, time, Qt::UTC);
    }
    const QDateTime Epoch = wallClock(QDate(1899, 12, 30), QTime(0, 0));
}

double ToEventTime(const QDateTime& local)
{
    return static_cast<double>(Epoch.msecsTo(wallClock(local.date(), local.time()))) / MsPerDay;
}

QDateTime FromEventTime(double days)
{
    const QDateTime wall = Epoch.addMSecs(static_cast<qint64>(std::llround(days * MsPerDay)));
    return QDateTime(wall.date(), wall.time());
}

double EventTimeNow()
{
    return ToEventTime(QDateTime::currentDateTime());
}

} // namespace brisco
