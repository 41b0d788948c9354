#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The FTDI D2XX calls that Tarnel makes, as one interface with two back ends: libftdi1 for real
// adapters and a simulated bus for tests.
namespace d2xx {

using Status = std::uint32_t;
using Handle = std::uintptr_t;

constexpr Status Ok = 0;
constexpr Status InvalidHandle = 1;
constexpr Status DeviceNotFound = 2;
constexpr Status DeviceNotOpened = 3;
constexpr Status IoError = 4;
constexpr Status InvalidParameter = 6;
constexpr Status OtherError = 18;
// Not a D2XX status: the adapter is there, but this user may not open it (on Linux the udev rule
// or the group is missing).
constexpr Status AccessDenied = 0x100;

constexpr std::uint32_t PurgeRx = 1;
constexpr std::uint32_t PurgeTx = 2;
constexpr std::uint8_t Bits8 = 8;
constexpr std::uint8_t StopBits1 = 0;
constexpr std::uint8_t ParityNone = 0;
constexpr std::uint16_t FlowNone = 0x0000;

class Library {
public:
    virtual ~Library() = default;

    // Enumeration, in the order in which open(index) counts.
    virtual Status listCount(std::uint32_t& count) = 0;
    virtual Status listDescription(std::uint32_t index, std::string& description) = 0;
    virtual Status listSerialNumber(std::uint32_t index, std::string& serialNumber) = 0;

    virtual Status open(std::uint32_t index, Handle& handle) = 0;
    virtual Status openBySerialNumber(const std::string& serialNumber, Handle& handle) = 0;

    // Divisor 3 is 1,000,000 baud.
    virtual Status setDivisor(Handle handle, std::uint16_t divisor) = 0;
    virtual Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) = 0;
    virtual Status setDataCharacteristics(Handle handle, std::uint8_t wordLength,
        std::uint8_t stopBits, std::uint8_t parity)
        = 0;
    virtual Status setFlowControl(Handle handle, std::uint16_t flow, std::uint8_t xon,
        std::uint8_t xoff)
        = 0;
    virtual Status setLatencyTimer(Handle handle, std::uint8_t ms) = 0;
    virtual Status purge(Handle handle, std::uint32_t mask) = 0;
    virtual Status write(Handle handle, const void* data, std::uint32_t count,
        std::uint32_t& written)
        = 0;
    // Returns when count bytes have arrived or when the read time-out has passed since the call,
    // whatever arrives in pieces; a failed read reports 0 bytes.
    virtual Status read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& received) = 0;
    virtual Status resetDevice(Handle handle) = 0;
    virtual Status close(Handle handle) = 0;
};

// Real adapters through libftdi1.
std::unique_ptr<Library> makeFtdiLibrary();

} // namespace d2xx
