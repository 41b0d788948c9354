#pragma once

#include "configurator/core/answer_test.h"
#include "platform/clock.h"
#include "platform/d2xx.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnel {

constexpr std::size_t CommandBufferSize = 256;
// One byte of the buffer always stays 0 behind the command.
constexpr std::int32_t MaxCommandLength = CommandBufferSize - 1;
// Text answers are read into an area of this size, cleared before every attempt.
constexpr std::size_t TextAnswerSize = 100;
constexpr int ExchangeAttempts = 10;
constexpr std::uint32_t RetryPauseMs = 100;
constexpr std::uint32_t LinkReadTimeoutMs = 500;
constexpr std::uint32_t LinkWriteTimeoutMs = 500;
// Divisor 3: 1,000,000 baud.
constexpr std::uint16_t LinkDivisor = 3;
constexpr std::uint8_t LinkLatencyMs = 1;

// The outgoing command: its text bytes, zeros behind them, and its length.
struct CommandText {
    std::array<char, CommandBufferSize> bytes {};
    std::int32_t length = 0;

    std::string_view text() const { return { bytes.data(), static_cast<std::size_t>(length) }; }
};

enum class AnswerArea { Keep, Clear };

// The device link over the FTDI adapter and the one exchange pattern of every device command:
// purge, write, read, test, up to ten attempts. Only the number of bytes read decides; the statuses
// of purge, write and read are not looked at.
class DeviceLink {
public:
    DeviceLink(d2xx::Library& library, platform::Clock& clock);

    // The adapter that detection accepted, opened by its serial number so that the device shown is
    // the device read; empty when none is accepted, and then the adapter at index 0 is opened.
    void setAcceptedSerialNumber(std::string serialNumber);
    const std::string& acceptedSerialNumber() const { return acceptedSerialNumber_; }

    // Opens and configures the adapter; on a failed configuration step it is reset and closed.
    bool OpenDeviceLink();
    // Whether the last open failed because this user may not open the adapter.
    bool openDenied() const { return openDenied_; }
    void PurgeDeviceLink();
    void SendCommand();
    // Reads up to count bytes (never more than the area holds); BytesDone gets how many arrived,
    // 0 when the read failed.
    void ReadAnswer(std::span<char> area, std::int32_t count);
    void CloseDeviceLink();

    // Clears the whole buffer and formats the command into it. A text longer than MaxCommandLength
    // is cut there; the result is false then, so a caller can refuse to send it.
    bool FormatCommand(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends behind the command; stops silently once the buffer holds MaxCommandLength bytes.
    void AppendCommandBytes(const void* bytes, std::size_t count);
    void AppendCommandBytes(std::string_view bytes)
    {
        AppendCommandBytes(bytes.data(), bytes.size());
    }

    // Sends the command in the buffer and reads count bytes into area until test accepts the
    // answer, at most ExchangeAttempts times with a RetryPauseMs pause after each failed attempt.
    // AnswerArea::Clear zeroes the area before every attempt.
    bool ExchangeCommand(std::span<char> area, std::int32_t count, const AnswerTest& test,
        AnswerArea clearing = AnswerArea::Keep);

    d2xx::Handle linkHandle() const { return LinkHandle; }
    std::uint32_t bytesDone() const { return BytesDone; }
    const CommandText& commandBuffer() const { return CommandBuffer; }

private:
    d2xx::Library& library_;
    platform::Clock& clock_;
    std::string acceptedSerialNumber_;
    bool openDenied_ = false;
    d2xx::Handle LinkHandle = 0;
    std::uint32_t BytesDone = 0;
    CommandText CommandBuffer;
};

} // namespace tarnel
