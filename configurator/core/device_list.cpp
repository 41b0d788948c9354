/*
 * Keeps SERIALList records unique by number, cutting each text to its field's capacity as it is
 * put.
 */
#include "configurator/core/device_list.h"

#include <algorithm>

namespace tarnel {

namespace {
    void cut(std::string& text, std::size_t capacity)
    {
        // Cuts at the first NUL or at the capacity, whichever comes first: "ab\0cd" gives "ab",
        // and a ten-character password keeps its first 8.
        const std::size_t end = std::min(text.find('\0'), capacity);
        if (end < text.size())
            text.resize(end);
    }
}

void ClearDeviceRecords(SERIALList& list)
{
    list.records_.clear();
}

int FindDeviceRecord(const SERIALList& list, std::int32_t number)
{
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (list[i].number == number)
            return static_cast<int>(i);
    }
    return -1;
}

bool PutDeviceRecord(SERIALList& list, VeskField record)
{
    cut(record.password, VeskFieldCapacity::Password);
    cut(record.pin, VeskFieldCapacity::Pin);
    cut(record.apnApn, VeskFieldCapacity::ApnApn);
    cut(record.apnUsr, VeskFieldCapacity::ApnUsr);
    cut(record.apnPwd, VeskFieldCapacity::ApnPwd);
    cut(record.ip, VeskFieldCapacity::Ip);
    cut(record.port, VeskFieldCapacity::Port);
    cut(record.telNum, VeskFieldCapacity::TelNum);
    cut(record.ussd, VeskFieldCapacity::Ussd);

    // Replacement keeps the record's position and works even when the list is full.
    const int index = FindDeviceRecord(list, record.number);
    if (index >= 0) {
        list.records_[static_cast<std::size_t>(index)] = std::move(record);
        return true;
    }
    // Only a new number is refused once 1024 records exist.
    if (list.count() >= SERIALList::Capacity)
        return false;
    list.records_.push_back(std::move(record));
    return true;
}

} // namespace tarnel
