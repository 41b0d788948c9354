// Packets of one device connection, split at each empty line ("\n\n"), through the packet checks,
// the password files, the block store and the state booking, on a data folder emptied before
// every input so that each input runs alone.
#include "collector/core/device_packet.h"
#include "collector/core/device_registry.h"
#include "collector/core/window_link.h"
#include "platform/clock.h"
#include "tests/support/common/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <vector>

namespace {

class IdleWindow final : public brisco::WindowLink {
public:
    void requestListRefresh() override { }
    void enableDirTimer() override { }
};

// The registry knows two devices; the seeds use them.
struct Collector {
    Collector()
    {
        auto list = std::make_unique<brisco::DeviceList>();
        list->push_back(std::make_unique<brisco::TGSMEntry>(123, "Pass_123"));
        list->push_back(std::make_unique<brisco::TGSMEntry>(45678, "abcdefgh"));
        brisco::DeviceListGuard guard(registry.lock());
        registry.replace(std::move(list));
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            std::abort();
        server = platform::TcpSocket(ends[0]);
        client = platform::TcpSocket(ends[1]);
    }

    // Takes what the replies put into the connection, so that it never fills up.
    void drainReplies()
    {
        char buffer[4096];
        while (::recv(client.fd(), buffer, sizeof buffer, MSG_DONTWAIT) > 0) { }
    }

    testing_support::TempDir temp;
    brisco::DeviceRegistry registry;
    IdleWindow window;
    platform::VirtualClock clock;
    brisco::ListenerContext context { registry, temp.file("Data") + "/", window, clock, 0 };
    platform::TcpSocket server;
    platform::TcpSocket client;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Collector collector;
    std::error_code ignored;
    std::filesystem::remove_all(collector.context.dataFolder, ignored);

    brisco::TConnVars conn;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (;;) {
        const std::size_t end = std::min(rest.find("\n\n"), rest.size());
        const std::string_view packet = rest.substr(0, end);
        // A receive hands over 1 to 65,535 bytes.
        if (!packet.empty() && packet.size() <= 65535) {
            // Exactly its bytes, with no NUL behind them, so that a read beyond them is caught.
            const std::vector<char> copy(packet.begin(), packet.end());
            if (!brisco::ProcessDevicePacket(
                    collector.context, conn, collector.server, copy.data(), copy.size()))
                break;
            collector.drainReplies();
        }
        if (end == rest.size())
            break;
        rest.remove_prefix(end + 2);
    }
    return 0;
}
