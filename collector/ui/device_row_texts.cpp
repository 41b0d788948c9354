/*
 * Turns a device's state into the caption and background colour of its row, and formats the row's
 * name, kilobytes and event time for the device list.
 */
#include "collector/ui/device_row_texts.h"

#include "collector/core/event_time.h"
#include "platform/cp1251.h"

namespace brisco {

QString StateText(TDeviceState state)
{
    switch (state) {
    case NotDetected:
        return QStringLiteral("Прибор не обнаружен");
    case Receiving:
        return QStringLiteral("Прием данных");
    case Finished:
        return QStringLiteral("Прием данных завершен");
    case LinkLost:
        return QStringLiteral("Потеряна связь с прибором");
    }
    // A value outside the four states gives an empty string here and an invalid colour below.
    return {};
}

QColor StateColour(TDeviceState state)
{
    switch (state) {
    case Receiving:
        return QColor(0, 255, 255); // aqua
    case LinkLost:
        return QColor(255, 0, 255); // fuchsia
    case NotDetected:
        return QColor(255, 182, 193); // light pink
    case Finished:
        return QColor(144, 238, 144); // light green
    }
    return {};
}

QString RowCaption(const TGSMEntry& entry)
{
    return entry.name.empty() ? QString::number(entry.number) : platform::fromCp1251(entry.name);
}

QString FormatKilobytes(std::uint32_t bytes)
{
    // Dividing by 1024.0, 1536 bytes become "1.50"; QString::number does not use the locale.
    return QString::number(bytes / 1024.0, 'f', 2);
}

QString FormatEventTime(double eventTime)
{
    // Day, month and year, then a 24-hour clock.
    return FromEventTime(eventTime).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

} // namespace brisco
