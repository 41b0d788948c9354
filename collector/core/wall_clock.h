#pragma once

#include <QDateTime>

namespace brisco {

// The local date and time now, for connection threads. Read through localtime_r, since Qt's own
// local time calls tzset() on every read: a process-wide lock and a look at the zone file for each
// block. The value is held as a UTC date-time so that nothing converts it again; its date() and
// time() are the local wall clock.
QDateTime currentWallClock();

} // namespace brisco
