#include "collector/core/device_packet.h"

#include "collector/core/block_store.h"
#include "collector/core/device_password.h"
#include "collector/core/device_state.h"

#include <cstring>

namespace brisco {

namespace {

    constexpr std::size_t NumberOffset = 2;
    constexpr std::size_t PasswordOffset = 8;
    constexpr std::size_t SizeOffset = 17;

    bool isCSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // As the C library's "%u" reads text[0, n): white space, an optional sign, digits, all taken
    // through unsigned long (saturated on overflow, a minus negating) and cut to 32 bits.
    std::optional<std::uint32_t> scanUnsigned(const char* text, std::size_t n)
    {
        std::size_t i = 0;
        while (i < n && isCSpace(text[i]))
            ++i;
        const bool negative = i < n && text[i] == '-';
        if (i < n && (text[i] == '-' || text[i] == '+'))
            ++i;
        if (i == n || text[i] < '0' || text[i] > '9')
            return std::nullopt;
        std::uint64_t value = 0;
        bool overflow = false;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            const auto digit = static_cast<std::uint64_t>(text[i] - '0');
            overflow = overflow || value > (UINT64_MAX - digit) / 10;
            value = value * 10 + digit;
        }
        if (overflow)
            value = UINT64_MAX;
        else if (negative)
            value = 0 - value;
        return static_cast<std::uint32_t>(value);
    }

    enum class Outcome { KeepOpen, Refused };

    Outcome judgeBlock(const ListenerContext& context, TConnVars& conn,
        const platform::TcpSocket& socket, const char* packet, std::size_t n)
    {
        if (n < HeaderLength)
            return Outcome::Refused;
        const bool data = packet[0] == '#' && packet[1] == '#';
        if (!data && !(packet[0] == '@' && packet[1] == '@'))
            return Outcome::Refused;
        const auto number = scanUnsigned(packet + NumberOffset, n - NumberOffset);
        if (!number)
            return Outcome::Refused;
        conn.deviceNumber = *number;
        if (conn.deviceNumber == 0 || conn.deviceNumber > MaxDeviceNumber)
            return Outcome::Refused;
        if (!context.registry.findDevice(conn.deviceNumber))
            return Outcome::Refused;
        if (packet[7] != '@' || packet[16] != 'L' || packet[25] != ':')
            return Outcome::Refused;
        std::memcpy(conn.password, packet + PasswordOffset, 8);
        conn.password[8] = '\0';
        if (!CheckDevicePassword(context, conn))
            return Outcome::Refused;
        conn.blockType = data ? DataBlock : ConfigurationBlock;

        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i) {
            const char* pair = packet + SizeOffset + 2 * i;
            const auto byte = HexPairToByte(pair[0], pair[1]);
            if (!byte)
                return Outcome::Refused;
            size |= static_cast<std::uint32_t>(*byte) << (8 * i);
        }
        if (size > MaxBlockSize)
            return Outcome::Refused;

        conn.expectedSize = size;
        conn.receivedCount = static_cast<std::uint32_t>((n - HeaderLength) / 2);
        conn.blockBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        const std::uint32_t count = std::min(conn.receivedCount, size);
        const char* payload = packet + HeaderLength;
        if (data) {
            if (!decodeHexPairs(payload, conn.blockBuffer.get(), count))
                return Outcome::Refused;
        } else {
            std::memcpy(conn.blockBuffer.get(), payload, count);
        }
        if (conn.receivedCount != size)
            return Outcome::KeepOpen; // dropped: the device may send it again

        if (StoreDeviceBlock(context, socket, conn))
            MarkDeviceState(context, conn, Receiving);
        return Outcome::KeepOpen;
    }

} // namespace

bool ProcessDevicePacket(const ListenerContext& context, TConnVars& conn,
    const platform::TcpSocket& socket, const char* packet, std::size_t n)
{
    if (n >= 6 && std::memcmp(packet, "FINISH", 6) == 0) {
        MarkDeviceState(context, conn, Finished);
        return true;
    }
    const bool keepOpen = judgeBlock(context, conn, socket, packet, n) == Outcome::KeepOpen;
    ResetSession(conn);
    return keepOpen;
}

} // namespace brisco
