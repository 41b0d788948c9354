#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisco {

// The server upload protocol: every record starts with a 26-byte header of little-endian numbers
// and fixed-width texts; each record is answered by a reply whose word stands at offset 26.
inline constexpr std::size_t UploadHeaderSize = 26;
inline constexpr std::size_t PasswordFieldSize = 8;
inline constexpr std::size_t DateFieldSize = 6;

enum UploadRecordType : std::uint32_t {
    IdentificationRecord = 1,
    DataRecord = 2,
};

inline constexpr std::string_view DeviceAcceptWord = "DEVICE_ACCEPT";
inline constexpr std::string_view DataAcceptWord = "DATA_ACCEPT";

// Characters 7 to 12 of a DayFile's name (DDMMYY); blanks stand for what lies past a short name.
std::string DayFileDate(std::string_view fileName);

// Bytes 8 to 25, the same in both records of one file.
void FillUploadIdentity(
    std::uint8_t* header, std::uint32_t device, std::string_view password, std::string_view date);

// Bytes 0 to 7: the record's total length and type.
void SetUploadRecordKind(std::uint8_t* header, std::uint32_t totalLength, UploadRecordType type);

// Only the word's own bytes are compared; a reply too short to hold it does not carry it.
bool ReplyCarries(const std::vector<std::uint8_t>& reply, std::string_view word);

} // namespace brisco
