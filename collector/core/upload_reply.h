#pragma once

#include "collector/core/upload_connection.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace brisco {

inline constexpr std::chrono::milliseconds FirstReplyWait = std::chrono::seconds(600);
inline constexpr std::chrono::milliseconds FurtherReplyWait = std::chrono::seconds(20);
// A reply counts its own four length bytes and is taken only below this length.
inline constexpr std::uint32_t ReplyLengthLimit = 256;
inline constexpr std::uint32_t ReplyLengthFieldSize = 4;

struct UploadTimeouts {
    std::chrono::milliseconds firstBytes = FirstReplyWait;
    std::chrono::milliseconds furtherBytes = FurtherReplyWait;
    // A record whose send takes no byte for this long is lost like a reply that never came.
    std::chrono::milliseconds sendStall = FirstReplyWait;
};

// One UploadReply: the L bytes that its length field announces, nothing read beyond them; none
// when no valid reply came in time.
std::optional<std::vector<std::uint8_t>> ReceiveReply(
    UploadConnection& connection, const UploadTimeouts& timeouts);

} // namespace brisco
