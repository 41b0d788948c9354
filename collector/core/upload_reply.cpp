#include "collector/core/upload_reply.h"

namespace brisco {

namespace {
    // Fills reply[have..] up to its size, each piece waited for at most `wait`.
    bool receiveRest(UploadConnection& connection, std::vector<std::uint8_t>& reply,
        std::size_t have, std::chrono::milliseconds wait)
    {
        while (have < reply.size()) {
            if (!connection.waitReadable(wait))
                return false;
            const ssize_t n = connection.receive(reply.data() + have, reply.size() - have);
            if (n <= 0)
                return false;
            have += static_cast<std::size_t>(n);
        }
        return true;
    }
}

std::optional<std::vector<std::uint8_t>> ReceiveReply(
    UploadConnection& connection, const UploadTimeouts& timeouts)
{
    if (!connection.waitReadable(timeouts.firstBytes))
        return std::nullopt;
    std::vector<std::uint8_t> reply(ReplyLengthFieldSize);
    const ssize_t peeked = connection.peek(reply.data(), reply.size());
    if (peeked <= 0)
        return std::nullopt;
    // A length field that arrives split is taken out of the stream and completed like the rest.
    std::size_t have = 0;
    if (static_cast<std::size_t>(peeked) < ReplyLengthFieldSize) {
        if (!receiveRest(connection, reply, 0, timeouts.furtherBytes))
            return std::nullopt;
        have = ReplyLengthFieldSize;
    }
    const std::uint32_t length
        = reply[0] | reply[1] << 8 | reply[2] << 16 | static_cast<std::uint32_t>(reply[3]) << 24;
    if (length >= ReplyLengthLimit || length < ReplyLengthFieldSize)
        return std::nullopt;
    reply.resize(length);
    if (!receiveRest(connection, reply, have, timeouts.furtherBytes))
        return std::nullopt;
    return reply;
}

} // namespace brisco
