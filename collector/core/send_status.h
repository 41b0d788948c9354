#pragma once

#include <cstdint>
#include <string_view>

namespace brisco {

// The outcome of one file of an upload, shown in the device's row; 0 and 2 also serve as the
// result of a whole run.
enum TSendStatus : std::int32_t {
    SendDone = 0,
    SendInProgress = 1,
    SendNoConnection = 2,
    SendFileOpenError = 3,
    SendTransferError = 4,
    SendFileReadError = 5,
    SendDeviceRefused = 6,
    SendDataRefused = 7,
    SendNoData = 8,
    SendUnknownError = 9,
};

// The row text of a status (UTF-8).
std::string_view SendStatusText(TSendStatus status);

} // namespace brisco
