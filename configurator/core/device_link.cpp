/*
 * Drives one FTDI adapter through the d2xx library for device commands. OpenDeviceLink stores the
 * handle that the other calls use. FormatCommand and AppendCommandBytes fill CommandBuffer, and
 * SendCommand writes it. ReadAnswer sets BytesDone, which ExchangeCommand hands to the answer
 * test. Calls are expected in the order open, format, exchange, close.
 */
#include "configurator/core/device_link.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tarnel {

DeviceLink::DeviceLink(d2xx::Library& library, platform::Clock& clock)
    : library_(library)
    , clock_(clock)
{
}

void DeviceLink::setAcceptedSerialNumber(std::string serialNumber)
{
    acceptedSerialNumber_ = std::move(serialNumber);
}

bool DeviceLink::OpenDeviceLink()
{
    // The handle is kept only from a successful open: a second open while the write-all holds the
    // adapter fails and must not take the write's handle away.
    d2xx::Handle handle = 0;
    const d2xx::Status opened = acceptedSerialNumber_.empty()
        ? library_.open(0, handle)
        : library_.openBySerialNumber(acceptedSerialNumber_, handle);
    // Set again on every attempt, so it describes only the most recent open.
    openDenied_ = opened == d2xx::AccessDenied;
    if (opened != d2xx::Ok)
        return false;
    LinkHandle = handle;
    const bool configured = library_.setDivisor(LinkHandle, LinkDivisor) == d2xx::Ok
        && library_.setTimeouts(LinkHandle, LinkReadTimeoutMs, LinkWriteTimeoutMs) == d2xx::Ok
        && library_.setDataCharacteristics(
               LinkHandle, d2xx::Bits8, d2xx::StopBits1, d2xx::ParityNone)
            == d2xx::Ok
        && library_.setFlowControl(LinkHandle, d2xx::FlowNone, 0, 0) == d2xx::Ok
        && library_.setLatencyTimer(LinkHandle, LinkLatencyMs) == d2xx::Ok;
    // LinkHandle already holds the new handle here, so the close releases it.
    if (!configured)
        CloseDeviceLink();
    return configured;
}

void DeviceLink::PurgeDeviceLink()
{
    library_.purge(LinkHandle, d2xx::PurgeRx | d2xx::PurgeTx);
}

void DeviceLink::SendCommand()
{
    std::uint32_t written = 0;
    // The count of bytes written is not checked; only the answer's test decides.
    library_.write(LinkHandle, CommandBuffer.bytes.data(),
        static_cast<std::uint32_t>(CommandBuffer.length), written);
}

void DeviceLink::ReadAnswer(std::span<char> area, std::int32_t count)
{
    // count is clamped to 0..area size: asking 200 bytes of a 100-byte area reads 100, and a
    // negative count reads none.
    const auto wanted = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(area.size())));
    std::uint32_t received = 0;
    const d2xx::Status status = library_.read(LinkHandle, area.data(), wanted, received);
    // Capped at wanted, so BytesDone never exceeds what the area holds.
    BytesDone = status == d2xx::Ok ? std::min(received, wanted) : 0;
}

void DeviceLink::CloseDeviceLink()
{
    library_.resetDevice(LinkHandle);
    library_.close(LinkHandle);
}

bool DeviceLink::FormatCommand(const char* format, ...)
{
    CommandBuffer.bytes.fill(0);
    va_list arguments;
    va_start(arguments, format);
    const int length
        = std::vsnprintf(CommandBuffer.bytes.data(), CommandBuffer.bytes.size(), format, arguments);
    va_end(arguments);
    // An encoding error leaves an all-zero buffer with length 0.
    if (length < 0)
        CommandBuffer.bytes.fill(0);
    // A 300-character text gives length 255 and returns false.
    CommandBuffer.length = std::clamp(length, 0, MaxCommandLength);
    // vsnprintf leaves its terminating zero behind a cut text; the buffer stays zero-filled there.
    return length >= 0 && length <= MaxCommandLength;
}

void DeviceLink::AppendCommandBytes(const void* bytes, std::size_t count)
{
    const char* from = static_cast<const char*>(bytes);
    // Stops at 255 bytes: at length 250, only 5 of 10 bytes are appended.
    for (std::size_t i = 0; i < count && CommandBuffer.length < MaxCommandLength; ++i)
        CommandBuffer.bytes[CommandBuffer.length++] = from[i];
}

bool DeviceLink::ExchangeCommand(
    std::span<char> area, std::int32_t count, const AnswerTest& test, AnswerArea clearing)
{
    for (int attempt = 1; attempt <= ExchangeAttempts; ++attempt) {
        if (clearing == AnswerArea::Clear)
            std::fill(area.begin(), area.end(), '\0');
        PurgeDeviceLink();
        SendCommand();
        ReadAnswer(area, count);
        // The test sees the area, the count asked for and BytesDone.
        if (test({ area, count, BytesDone }))
            return true;
        // The pause follows every failed attempt, the last one included.
        clock_.sleepMs(RetryPauseMs);
    }
    return false;
}

} // namespace tarnel
