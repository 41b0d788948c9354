#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brisco {

constexpr std::size_t HeaderLength = 26;

enum BlockType : std::int32_t {
    NoBlock = 0,
    DataBlock = 1, // "##"
    ConfigurationBlock = 2, // "@@"
};

// The record of one device connection. A packet may span receives: the record holds the part of
// it that has arrived until it is whole.
struct TConnVars {
    std::int32_t blockType = NoBlock; // set once a header passed; its payload is then collected
    std::uint32_t deviceNumber = 0; // of the last header read on the connection; 0 before
    std::unique_ptr<std::uint8_t[]> blockBuffer; // expectedSize bytes while a block is held
    std::uint32_t expectedSize = 0;
    std::uint32_t receivedCount = 0; // block bytes collected so far
    char password[9] = {}; // the 8 header bytes of the last password check and a NUL

    char header[HeaderLength] = {}; // the start of a packet whose header is not complete yet
    std::uint32_t headerCount = 0;
    std::uint32_t payloadCount = 0; // payload bytes taken, of 2 x expectedSize
    char pendingDigit = 0; // the high digit of a hex pair whose low digit has not arrived
    bool oddByteMayLead = false; // a block ended: header[0] may be its odd last byte
};

// Drops the block and any part of a packet; keeps the device number and password for a later
// "FINISH" or time-out.
void ResetSession(TConnVars& conn);

} // namespace brisco
