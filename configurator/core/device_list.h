#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnel {

// VeskField: one configured device. Texts are Windows-1251 bytes, cut to their capacity (and at a
// NUL byte, as in the fixed character fields the files were designed around) when put.
struct VeskField {
    std::int32_t number = 0;
    std::string password;
    std::string pin;
    std::int32_t periodWr = 0;
    std::int32_t periodSend = 0;
    std::string apnApn;
    std::string apnUsr;
    std::string apnPwd;
    std::string ip;
    std::string port;
    std::string telNum;
    std::string ussd;

    bool operator==(const VeskField&) const = default;
};

struct VeskFieldCapacity {
    static constexpr std::size_t Password = 8;
    static constexpr std::size_t Pin = 4;
    static constexpr std::size_t ApnApn = 40;
    static constexpr std::size_t ApnUsr = 30;
    static constexpr std::size_t ApnPwd = 30;
    static constexpr std::size_t Ip = 20;
    static constexpr std::size_t Port = 6;
    static constexpr std::size_t TelNum = 20;
    static constexpr std::size_t Ussd = 10;
};

// SERIALList: the device records in the order their numbers first entered, numbers unique, at most
// Capacity of them.
class SERIALList {
public:
    static constexpr std::size_t Capacity = 1024;

    SERIALList() { records_.reserve(Capacity); }

    std::size_t count() const { return records_.size(); }
    const VeskField& operator[](std::size_t index) const { return records_[index]; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    friend void ClearDeviceRecords(SERIALList& list);
    friend bool PutDeviceRecord(SERIALList& list, VeskField record);

    std::vector<VeskField> records_;
};

void ClearDeviceRecords(SERIALList& list);

// The index of the record with that number, or -1.
int FindDeviceRecord(const SERIALList& list, std::int32_t number);

// Replaces the record of the same number in its place, or appends a new number. A full list still
// replaces, so that a device's new password is never lost; only a new number is refused (false).
bool PutDeviceRecord(SERIALList& list, VeskField record);

} // namespace tarnel
