#pragma once

#include "collector/core/device_list.h"

#include <QColor>
#include <QString>

namespace brisco {

QString StateText(TDeviceState state);
QColor StateColour(TDeviceState state);
// The vehicle name when there is one, else the number without leading zeros.
QString RowCaption(const TGSMEntry& entry);
// Received bytes as kilobytes with two decimals and a point, whatever the locale.
QString FormatKilobytes(std::uint32_t bytes);
QString FormatEventTime(double eventTime);

inline const QString NotKnownText = QStringLiteral("не известно");
inline const QString NothingReceivedText = QStringLiteral("0.00");

} // namespace brisco
