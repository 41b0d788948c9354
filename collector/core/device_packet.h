#pragma once

#include "collector/core/conn_vars.h"
#include "collector/core/hex_decode.h"
#include "collector/core/listener_context.h"
#include "platform/tcp_socket.h"

#include <cstddef>
#include <cstdint>

namespace brisco {

constexpr std::uint32_t MaxBlockSize = 2 * 1024 * 1024;
constexpr std::uint32_t MaxDeviceNumber = 99999;

// Takes the n bytes of one receive (1 to 65,535). A packet ("FINISH", or a DeviceBlock that is
// checked, stored and answered) may begin in an earlier receive and end in a later one, and one
// receive may hold several: a header is judged once its 26 bytes are there, and its payload is
// collected as it comes. A start that can no longer become a header is refused at once. The byte
// after a block is its odd last byte when it cannot begin a packet or the bytes after it begin
// one. False when a packet is refused and the connection must close; a dropped block keeps it
// open.
bool ProcessDevicePacket(const ListenerContext& context, TConnVars& conn,
    const platform::TcpSocket& socket, const char* bytes, std::size_t n);

} // namespace brisco
