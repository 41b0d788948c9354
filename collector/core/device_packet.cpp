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

    BlockType kindOf(const char* header)
    {
        if (header[0] == '#' && header[1] == '#')
            return DataBlock;
        if (header[0] == '@' && header[1] == '@')
            return ConfigurationBlock;
        return NoBlock;
    }

    std::optional<std::uint32_t> numberOf(const char* header)
    {
        return scanUnsigned(header + NumberOffset, HeaderLength - NumberOffset);
    }

    bool numberInRange(std::uint32_t number)
    {
        return number != 0 && number <= MaxDeviceNumber;
    }

    bool marksInPlace(const char* header)
    {
        return header[7] == '@' && header[16] == 'L' && header[25] == ':';
    }

    // Whether the first count bytes of a packet can still grow into "FINISH" or into a header
    // that passes every check before the password check; a start that cannot is refused at once,
    // as the whole header would be. The missing bytes are filled in the way that passes the most:
    // the kind's byte again, "1" for each missing number byte (after any start that can still
    // lead to a number in range, they make one) and the marks.
    bool canStillBegin(const char* start, std::size_t count)
    {
        if (std::memcmp(start, Finish, std::min(count, FinishLength)) == 0)
            return true;
        char header[HeaderLength + 1] = "  11111@        L00000000:";
        header[0] = header[1] = start[0];
        std::memcpy(header, start, count);
        const auto number = numberOf(header);
        return kindOf(header) != NoBlock && number && numberInRange(*number)
            && marksInPlace(header);
    }

    // After a block, the first byte that follows may be its odd last byte. It is when it cannot
    // begin a packet, or when the bytes after it can; otherwise it begins the next packet. While
    // both still fit (a lone "#", or "##"), more bytes decide.
    void settleOddByte(TConnVars& conn)
    {
        if (!conn.oddByteMayLead || conn.headerCount == 0)
            return;
        if (canStillBegin(conn.header, conn.headerCount)) {
            if (conn.headerCount == 1 || canStillBegin(conn.header + 1, conn.headerCount - 1))
                return;
        } else {
            --conn.headerCount;
            std::memmove(conn.header, conn.header + 1, conn.headerCount);
        }
        conn.oddByteMayLead = false;
    }

    // The checks of a complete header, in their order. On Collect the block buffer is there and
    // the payload is awaited.
    Outcome judgeHeader(const ListenerContext& context, TConnVars& conn)
    {
        const char* header = conn.header;
        const BlockType kind = kindOf(header);
        if (kind == NoBlock)
            return Outcome::Refused;
        const auto number = numberOf(header);
        if (!number)
            return Outcome::Refused;
        conn.deviceNumber = *number;
        if (!numberInRange(conn.deviceNumber))
            return Outcome::Refused;
        if (!context.registry.findDevice(conn.deviceNumber))
            return Outcome::Refused;
        if (!marksInPlace(header))
            return Outcome::Refused;
        std::memcpy(conn.password, header + PasswordOffset, 8);
        conn.password[8] = '\0';
        if (!CheckDevicePassword(context, conn))
            return Outcome::Refused;
        conn.blockType = kind;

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
            settleOddByte(conn);
            if (beginsWith(conn.header, conn.headerCount, Finish, FinishLength)) {
                // The rest of the receive is ignored.
                ResetSession(conn);
                MarkDeviceState(context, conn, Finished);
                return true;
            }
            if (conn.headerCount < HeaderLength) {
                if (!canStillBegin(conn.header, conn.headerCount)) {
                    ResetSession(conn);
                    return false;
                }
                // The rest comes later in this receive when an odd byte was dropped, else in a
                // later one.
                continue;
            }
            if (judgeHeader(context, conn) == Outcome::Refused) {
                ResetSession(conn);
                return false;
            }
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
        conn.oddByteMayLead = true;
    }
    return true;
}

} // namespace brisco
