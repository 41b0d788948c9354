#pragma once

#include "collector/core/conn_vars.h"
#include "collector/core/listener_context.h"
#include "platform/tcp_socket.h"

#include <cstddef>

namespace brisco {

constexpr std::size_t RecordSize = 12; // a data DayFile is a sequence of these
constexpr char DataReply[] = "DATA ACCEPT\r\n";
constexpr char ConfigurationReply[] = "CONF ACCEPT\r\n";
constexpr std::size_t ReplyLength = sizeof DataReply - 1;

// Appends the block held in conn to its device's DayFile of today (a data block without the
// records that the file already ends with) and, once it is stored, sends the reply on socket.
bool StoreDeviceBlock(
    const ListenerContext& context, const platform::TcpSocket& socket, const TConnVars& conn);

} // namespace brisco
