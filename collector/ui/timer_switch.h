#pragma once

#include <QTimer>

namespace brisco {

// Switches a timer on the class library's way: a timer that already runs keeps its first deadline
// (QTimer::start would restart it).
inline void SwitchTimerOn(QTimer& timer)
{
    if (!timer.isActive())
        timer.start();
}

} // namespace brisco
