/*
 * Maps each upload status to the Russian text written into the device's row.
 */
#include "collector/core/send_status.h"

namespace brisco {

std::string_view SendStatusText(TSendStatus status)
{
    switch (status) {
    case SendDone:
        return "Данные переданы";
    case SendInProgress:
        return "Отправка данных";
    case SendNoConnection:
        return "Не удалось соединиться с сервером";
    case SendFileOpenError:
        return "Ошибка при открытии файла";
    case SendTransferError:
        return "Ошибка при отправке";
    case SendFileReadError:
        return "Ошибка при чтении файла";
    case SendDeviceRefused:
        return "Прибор не обслуживается сервером";
    case SendDataRefused:
        return "Данные не переданы";
    case SendNoData:
        return "Нет данных для отправки";
    case SendUnknownError:
        return "Неизвестная ошибка";
    }
    // Reached only by a value outside the enumeration, such as an integer cast to it; the row then
    // gets an empty text.
    return {};
}

} // namespace brisco
