#pragma once

#include <QDateTime>

namespace brisco {

// A device's last event time is a day count since 1899-12-30 in local time, 0 meaning none.
double ToEventTime(const QDateTime& local);
QDateTime FromEventTime(double days);
double EventTimeNow();

} // namespace brisco
