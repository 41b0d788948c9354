#pragma once

#include "collector/core/listener_context.h"
#include "platform/stop_signal.h"
#include "platform/tcp_socket.h"

#include <cstddef>
#include <cstdint>

namespace brisco {

constexpr std::size_t ReceiveBufferSize = 65536;
constexpr int ReceiveWaitMs = 1000;
constexpr std::uint32_t SilenceLimitMs = 30000; // more than this without data: link lost

// Serves one device connection until the device closes it, a receive or wait fails, a packet is
// refused, the silence limit passes, or stop is raised; then closes the socket. Returns 0.
int DeviceConnectionProc(
    const ListenerContext& context, platform::TcpSocket socket, const platform::StopSignal& stop);

} // namespace brisco
