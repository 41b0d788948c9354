/*
 * Rings the desktop bell through Qt and ignores the requested pitch and length.
 */
#include "platform/sound.h"

#include <QApplication>

namespace platform {

void DesktopSound::beep(unsigned, unsigned)
{
    QApplication::beep();
}

} // namespace platform
