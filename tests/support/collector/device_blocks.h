#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A DeviceBlock as a device sends it: kind "##" (data, payload as upper-case hex pairs) or "@@"
// (configuration, payload followed by as many unused bytes), the number as "%05u", the 8 password
// bytes, the size as four little-endian hex pairs, ":".
std::string dataBlock(std::uint32_t number, const std::string& password, const std::string& bytes);
std::string configurationBlock(
    std::uint32_t number, const std::string& password, const std::string& bytes);

// The 26-byte header with every field given as text, for packets that break a rule.
std::string blockHeader(const std::string& kind, const std::string& numberField,
    const std::string& password, const std::string& sizeField, char at = '@', char l = 'L',
    char colon = ':');
// The size field: each byte of value as two upper-case hex digits, least significant byte first.
std::string sizeField(std::uint32_t size);
std::string upperHex(const std::string& bytes);

// Records of 12 bytes, each different from every other of the same seed.
std::string records(std::uint32_t seed, std::uint32_t first, std::uint32_t count);

} // namespace testing_support
