#include "collector/core/device_packet.h"

#include "collector/core/block_store.h"
#include "collector/core/device_password.h"
#include "collector/core/device_state.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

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

    enum class Outcome { Collect, Refused };

    constexpr char Finish[] = "FINISH";
    constexpr std::size_t FinishLength = sizeof Finish - 1;

    bool beginsWith(const char* bytes, std::size_t n, const char* word, std::size_t length)
    {
        return n >= length && std::memcmp(bytes, word, length) == 0;
    }

    // What a device sends first in every packet.
    bool beginsPacket(const char* bytes, std::size_t n)
    {
        return beginsWith(bytes, n, "##", 2) || beginsWith(bytes, n, "@@", 2)
            || beginsWith(bytes, n, Finish, FinishLength);
    }

    // Whether the first count bytes (fewer than a header) can still grow into a header or
    // "FINISH"; anything else is refused without waiting for more. Only checks that come before
    // the password check are made here, so a refusal has the outcome the whole header would have.
    bool canStillBegin(const char* start, std::size_t count)
    {
        if (std::memcmp(start, Finish, std::min(count, FinishLength)) == 0)
            return true;
        if (start[0] != '#' && start[0] != '@')
            return false;
        return (count < 2 || start[1] == start[0]) && (count <= 7 || start[7] == '@')
            && (count <= 16 || start[16] == 'L');
    }

    // The checks of a complete header, in their order. On Collect the block buffer is there and
    // the payload is awaited.
    Outcome judgeHeader(const ListenerContext& context, TConnVars& conn)
    {
        const char* header = conn.header;
        const bool data = header[0] == '#' && header[1] == '#';
        if (!data && !(header[0] == '@' && header[1] == '@'))
            return Outcome::Refused;
        const auto number = scanUnsigned(header + NumberOffset, HeaderLength - NumberOffset);
        if (!number)
            return Outcome::Refused;
        conn.deviceNumber = *number;
        if (conn.deviceNumber == 0 || conn.deviceNumber > MaxDeviceNumber)
            return Outcome::Refused;
        if (!context.registry.findDevice(conn.deviceNumber))
            return Outcome::Refused;
        if (header[7] != '@' || header[16] != 'L' || header[25] != ':')
            return Outcome::Refused;
        std::memcpy(conn.password, header + PasswordOffset, 8);
        conn.password[8] = '\0';
        if (!CheckDevicePassword(context, conn))
            return Outcome::Refused;
        conn.blockType = data ? DataBlock : ConfigurationBlock;

        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i) {
            const char* pair = header + SizeOffset + 2 * i;
            const auto byte = HexPairToByte(pair[0], pair[1]);
            if (!byte)
                return Outcome::Refused;
            size |= static_cast<std::uint32_t>(*byte) << (8 * i);
        }
        if (size > MaxBlockSize)
            return Outcome::Refused;

        conn.expectedSize = size;
        conn.receivedCount = 0;
        conn.payloadCount = 0;
        // Held until the payload is complete, so many connections may hold one each; without
        // the memory the packet is refused rather than the program ended.
        conn.blockBuffer.reset(new (std::nothrow) std::uint8_t[size]);
        return conn.blockBuffer ? Outcome::Collect : Outcome::Refused;
    }

    // Takes what the payload still lacks from bytes[0, n): the count taken, none when a hex pair
    // is invalid. A data block's pairs may be cut between receives.
    std::optional<std::size_t> collectPayload(TConnVars& conn, const char* bytes, std::size_t n)
    {
        const std::size_t taken = std::min<std::size_t>(
            n, 2 * static_cast<std::size_t>(conn.expectedSize) - conn.payloadCount);
        std::uint8_t* block = conn.blockBuffer.get();
        if (conn.blockType == ConfigurationBlock) {
            // Only the first half of the payload is the block.
            const std::size_t copied
                = std::min<std::size_t>(conn.payloadCount + taken, conn.expectedSize)
                - std::min(conn.payloadCount, conn.expectedSize);
            std::memcpy(block + conn.receivedCount, bytes, copied);
            conn.receivedCount += static_cast<std::uint32_t>(copied);
            conn.payloadCount += static_cast<std::uint32_t>(taken);
            return taken;
        }
        const char* hex = bytes;
        std::size_t left = taken;
        if (conn.payloadCount % 2 == 1 && left > 0) {
            const auto byte = HexPairToByte(conn.pendingDigit, *hex);
            if (!byte)
                return std::nullopt;
            block[conn.receivedCount++] = *byte;
            ++hex;
            --left;
        }
        const std::size_t pairs = left / 2;
        if (!decodeHexPairs(hex, block + conn.receivedCount, pairs))
            return std::nullopt;
        conn.receivedCount += static_cast<std::uint32_t>(pairs);
        if (left % 2 == 1)
            conn.pendingDigit = hex[left - 1];
        conn.payloadCount += static_cast<std::uint32_t>(taken);
        return taken;
    }

    bool payloadComplete(const TConnVars& conn)
    {
        return conn.payloadCount == 2 * static_cast<std::size_t>(conn.expectedSize);
    }

} // namespace

bool ProcessDevicePacket(const ListenerContext& context, TConnVars& conn,
    const platform::TcpSocket& socket, const char* bytes, std::size_t n)
{
    if (conn.oddByteAllowed) {
        conn.oddByteAllowed = false;
        if (n == 1)
            return true; // the odd last byte of the packet before
    }
    // A new packet while one is incomplete: the device gave that one up, so it is dropped.
    if ((conn.blockType != NoBlock || conn.headerCount > 0) && beginsPacket(bytes, n))
        ResetSession(conn);

    std::size_t at = 0;
    while (at < n) {
        if (conn.blockType == NoBlock) {
            const std::size_t taken = std::min(HeaderLength - conn.headerCount, n - at);
            std::memcpy(conn.header + conn.headerCount, bytes + at, taken);
            conn.headerCount += static_cast<std::uint32_t>(taken);
            at += taken;
            if (beginsWith(conn.header, conn.headerCount, Finish, FinishLength)) {
                // The rest of the receive is ignored.
                ResetSession(conn);
                MarkDeviceState(context, conn, Finished);
                return true;
            }
            const bool refused = conn.headerCount < HeaderLength
                ? !canStillBegin(conn.header, conn.headerCount)
                : judgeHeader(context, conn) == Outcome::Refused;
            if (refused) {
                ResetSession(conn);
                return false;
            }
            if (conn.headerCount < HeaderLength)
                return true; // the rest of the header comes in a later receive
        }
        const auto taken = collectPayload(conn, bytes + at, n - at);
        if (!taken) {
            ResetSession(conn);
            return false;
        }
        at += *taken;
        if (!payloadComplete(conn))
            return true;
        if (StoreDeviceBlock(context, socket, conn))
            MarkDeviceState(context, conn, Receiving);
        ResetSession(conn);
        if (n - at == 1)
            return true; // the odd last byte of this packet
        conn.oddByteAllowed = at == n;
    }
    return true;
}

} // namespace brisco
