#pragma once

#include "collector/core/conn_vars.h"
#include "collector/core/hex_decode.h"
#include "collector/core/listener_context.h"
#include "platform/tcp_socket.h"

#include <cstddef>
#include <cstdint>

namespace brisco {

constexpr std::size_t HeaderLength = 26;
constexpr std::uint32_t MaxBlockSize = 2 * 1024 * 1024;
constexpr std::uint32_t MaxDeviceNumber = 99999;

// Judges one received packet of n bytes (1 to 65,535) on its own: "FINISH", or a DeviceBlock
// that is checked, stored and answered. False when the packet is refused and the connection must
// close; a dropped block keeps it open.
bool ProcessDevicePacket(const ListenerContext& context, TConnVars& conn,
    const platform::TcpSocket& socket, const char* packet, std::size_t n);

} // namespace brisco
