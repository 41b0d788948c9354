#pragma once

#include <cstdint>
#include <memory>

namespace brisco {

enum BlockType : std::int32_t {
    NoBlock = 0,
    DataBlock = 1, // "##"
    ConfigurationBlock = 2, // "@@"
};

// The record of one device connection.
struct TConnVars {
    std::int32_t blockType = NoBlock;
    std::uint32_t deviceNumber = 0; // of the last header read on the connection; 0 before
    std::unique_ptr<std::uint8_t[]> blockBuffer; // expectedSize bytes while a block is held
    std::uint32_t expectedSize = 0;
    std::uint32_t receivedCount = 0;
    char password[9] = {}; // the 8 header bytes of the last password check and a NUL
};

// Drops the block; keeps the device number and password for a later "FINISH" or time-out.
void ResetSession(TConnVars& conn);

} // namespace brisco
