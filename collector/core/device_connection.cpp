/*
 * Runs one device connection. It waits up to a second at a time for data and feeds each receive to
 * ProcessDevicePacket with a per-connection TConnVars. It leaves on a failed or stopped wait, a
 * close, a refused packet, or too long a silence, which marks the device LinkLost.
 */
#include "collector/core/device_connection.h"

#include "collector/core/conn_vars.h"
#include "collector/core/device_packet.h"
#include "collector/core/device_state.h"

#include <memory>

namespace brisco {

int DeviceConnectionProc(
    const ListenerContext& context, platform::TcpSocket socket, const platform::StopSignal& stop)
{
    using Wait = platform::TcpSocket::Wait;
    // The tick count wraps like Windows' 32-bit one; the unsigned difference stays right.
    const auto ticks = [&] { return static_cast<std::uint32_t>(context.clock.nowMs()); };
    std::uint32_t lastActivity = ticks();
    TConnVars conn;
    const auto buffer = std::make_unique_for_overwrite<char[]>(ReceiveBufferSize);

    for (;;) {
        const Wait wait = socket.waitReadable(ReceiveWaitMs, &stop);
        if (wait == Wait::Failed || wait == Wait::Stopped)
            break;
        if (wait == Wait::Ready) {
            // One byte is held back so the receive can be NUL-terminated; n is at most 65535.
            const ssize_t n = socket.receive(buffer.get(), ReceiveBufferSize - 1);
            if (n <= 0)
                break;
            lastActivity = ticks();
            buffer[n] = '\0';
            if (!ProcessDevicePacket(context, conn, socket, buffer.get(), n)) {
                ResetSession(conn);
                break;
            }
        }
        // This is checked after timeouts too. Across the wrap, lastActivity 0xFFFFFF00 and now
        // 0x00007430 give 30000, which is not yet over the limit.
        if (ticks() - lastActivity > SilenceLimitMs) {
            MarkDeviceState(context, conn, LinkLost);
            break;
        }
    }
    return 0;
}

} // namespace brisco
