#pragma once

#include "platform/d2xx_simulated.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// What a Norvex device holds. Numbers are answered little-endian; the network settings are kept as
// the text between "NAME=" and ";" of their commands and answers.
struct NorvexSettings {
    // Answered in 10 bytes, zero-filled behind the text.
    std::string version = "WIFI-0.40";
    std::uint16_t rate = 10;
    std::int32_t period = 60;
    std::uint16_t analogTime = 60;
    // Low half: counter period of inputs 1 and 2; high half: of inputs 3 and 4. Devices below
    // version 40 answer the low half alone.
    std::uint32_t counter = 60 | (120u << 16);
    // Answered in 8 bytes, zero-filled.
    std::string password = "Pass1234";
    int ndist = 1;
    int mode = 0;
    int rwide = 0;
    // 5 bytes each (as read), or "EMPTY".
    std::array<std::string, 4> inputs {
        std::string("\x7F\x0A\x04\x00\x00", 5),
        std::string("\x7F\x0A\x04\x00\x00", 5),
        std::string("\x7F\x0A\x04\x00\x00", 5),
        std::string("\x7F\x0A\x04\x00\x00", 5),
    };
    // 32 bytes each; a point that holds nothing begins with "EMPTY".
    std::array<std::string, 3> controlPoints { "EMPTY", "EMPTY", "EMPTY" };
    std::string dhcp = "1";
    std::string auth = "0";
    std::string serverIp = "192.168.0.10";
    std::string serverPort = "5000";
    std::string deviceIp = "192.168.1.50";
    std::string netmask = "255.255.255.0";
    std::string gateway = "192.168.1.1";
    // "<kind>:<key>": 0 none, 1 WEP 64-bit, 2 WEP 128-bit.
    std::string wkey = "0:";
    std::string accessPoint = "NorvexNet";
    // Taken by writes only; no command reads them back.
    std::string mac;
    std::string serialNumber;
    std::string ntemp;
    std::string ncount;
    std::string maxPacket;

    // A device fresh from the factory: every period, the password and the records unset.
    void markUnset();
};

// A Norvex device behind a simulated adapter: it answers every read and write command of the
// configuration protocol from its settings and keeps what is written. Each write of the host is one
// command; a command it does not know, or whose record has the wrong length, gets no answer.
// Tests make it misbehave for chosen commands with rules.
class ScriptedNorvexDevice final : public d2xx::SimulatedDevice {
public:
    static constexpr int Always = -1;

    // How the device departs from its own answer to the commands that begin with a text.
    class Rule {
    public:
        // The rule holds for the next count such commands only; by default for all.
        Rule& times(int count);
        Rule& silent();
        // These bytes instead of its own answer, e.g. an echo that differs from the command.
        Rule& answer(std::string bytes);
        // Keeps nothing of what the command writes and answers these bytes.
        Rule& refuse(std::string bytes);
        // Sends only the first count bytes of the answer.
        Rule& fewerBytes(std::size_t count);
        // The answer's first byte comes this long after the command.
        Rule& late(std::uint32_t delayMs);
        // The answer comes in this many pieces, gapMs apart.
        Rule& inPieces(int pieces, std::uint32_t gapMs);
        // Runs when such a command arrives, before it is answered (to unplug the adapter, or to
        // look at the window in the middle of a sequence).
        Rule& whenReceived(std::function<void()> action);

    private:
        friend class ScriptedNorvexDevice;
        explicit Rule(std::string commandStart);

        std::string commandStart_;
        int remaining_ = Always;
        bool silent_ = false;
        bool keepsValue_ = true;
        std::optional<std::string> answer_;
        std::optional<std::size_t> byteCount_;
        std::uint32_t delayMs_ = 0;
        int pieces_ = 1;
        std::uint32_t gapMs_ = 0;
        std::function<void()> action_;
    };

    ScriptedNorvexDevice();
    ScriptedNorvexDevice(const ScriptedNorvexDevice&) = delete;
    ScriptedNorvexDevice& operator=(const ScriptedNorvexDevice&) = delete;

    NorvexSettings settings;

    // Rules are tried in the order they were made; the first one that still holds applies.
    Rule& on(std::string commandStart);

    // Every command received, byte for byte, one entry per write of the host.
    const std::vector<std::string>& received() const { return received_; }
    void clearReceived() { received_.clear(); }

    // major × 100 + minor of the version text; 0 when it has no such form.
    int versionNumber() const;

    std::vector<d2xx::Arrival> receive(std::string_view bytes, std::uint64_t nowMs) override;

private:
    // The answer to one command; none when the device does not understand it. Its argument is what
    // stands between the command's name and its final "$".
    using Handler = std::function<std::optional<std::string>(std::string_view argument)>;
    struct Command {
        std::string name;
        Handler handle;
    };

    std::optional<std::string> answerOf(std::string_view command);
    Rule* ruleFor(std::string_view command);
    std::vector<Command> commandTable();

    std::vector<Command> commands_;
    std::deque<Rule> rules_;
    // Applies when no rule does: the device's own answer, at once.
    Rule usual_;
    std::vector<std::string> received_;
};

} // namespace testing_support
