#pragma once

#include "platform/clock.h"
#include "platform/d2xx.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace d2xx {

// Answer bytes on their way to the host, due at a moment of the virtual clock.
struct Arrival {
    std::uint64_t atMs;
    std::string bytes;
};

// What sits behind a simulated adapter: it hears each write of the host and says what comes back
// and when, so answers can arrive at once, in pieces or late.
class SimulatedDevice {
public:
    virtual ~SimulatedDevice() = default;
    virtual std::vector<Arrival> receive(std::string_view bytes, std::uint64_t nowMs) = 0;
};

enum class Operation {
    ListCount,
    ListDescription,
    ListSerialNumber,
    Open,
    OpenBySerialNumber,
    SetDivisor,
    SetTimeouts,
    SetDataCharacteristics,
    SetFlowControl,
    SetLatencyTimer,
    Purge,
    Write,
    Read,
    ResetDevice,
    Close,
};

std::ostream& operator<<(std::ostream& out, Operation operation);

// What the host set up on an adapter.
struct LineSettings {
    std::uint16_t divisor = 0;
    std::uint32_t readTimeoutMs = 0;
    std::uint32_t writeTimeoutMs = 0;
    std::uint8_t wordLength = 0;
    std::uint8_t stopBits = 0;
    std::uint8_t parity = 0;
    std::uint16_t flow = 0;
    std::uint8_t xon = 0;
    std::uint8_t xoff = 0;
    std::uint8_t latencyMs = 0;
};

// FTDI adapters for tests, on a virtual clock. Adapters are listed and opened by index in the
// order they were plugged in. A read returns when its bytes have arrived or when the read time-out
// has passed since the call, and moves the clock to that moment; bytes due later stay queued. A
// write is handed to the device at once. Every operation can be made to fail, and each call is
// logged.
class SimulatedBus final : public Library {
public:
    static constexpr int Always = -1;

    explicit SimulatedBus(platform::VirtualClock& clock);
    ~SimulatedBus() override;

    // Without a device nothing ever answers. The device must outlive its adapter on the bus.
    void plug(std::string description, std::string serialNumber, SimulatedDevice* device = nullptr);
    // Unplugs the first adapter with that serial number; its open handle stops working.
    void unplug(const std::string& serialNumber);

    // The next `times` calls of the operation (or all of them) fail with status and do nothing.
    void fail(Operation operation, int times = Always, Status status = IoError);
    void stopFailing(Operation operation);

    const std::vector<Operation>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    bool isOpen(const std::string& serialNumber) const;
    LineSettings lineSettings(const std::string& serialNumber) const;
    // Bytes that have arrived by now and wait to be read.
    std::size_t pendingBytes(const std::string& serialNumber) const;

    Status listCount(std::uint32_t& count) override;
    Status listDescription(std::uint32_t index, std::string& description) override;
    Status listSerialNumber(std::uint32_t index, std::string& serialNumber) override;
    Status open(std::uint32_t index, Handle& handle) override;
    Status openBySerialNumber(const std::string& serialNumber, Handle& handle) override;
    Status setDivisor(Handle handle, std::uint16_t divisor) override;
    Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) override;
    Status setDataCharacteristics(Handle handle, std::uint8_t wordLength, std::uint8_t stopBits,
        std::uint8_t parity) override;
    Status setFlowControl(
        Handle handle, std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override;
    Status setLatencyTimer(Handle handle, std::uint8_t ms) override;
    Status purge(Handle handle, std::uint32_t mask) override;
    Status write(
        Handle handle, const void* data, std::uint32_t count, std::uint32_t& written) override;
    Status read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& received) override;
    Status resetDevice(Handle handle) override;
    Status close(Handle handle) override;

private:
    struct Adapter;
    using Adapters = std::vector<std::shared_ptr<Adapter>>;
    struct Failure {
        int remaining;
        Status status;
    };

    // Logs the call; a status other than Ok when the operation is told to fail now.
    Status begin(Operation operation);
    Status openAdapter(const std::shared_ptr<Adapter>& adapter, Handle& handle);
    // As above, then the open, plugged adapter behind handle, or the status that says why there is
    // none.
    Status begin(Operation operation, Handle handle, Adapter*& adapter);
    Status configure(
        Operation operation, Handle handle, const std::function<void(LineSettings&)>& change);
    Adapters::const_iterator findAdapter(const std::string& serialNumber) const;
    const Adapter* find(const std::string& serialNumber) const;

    platform::VirtualClock& clock_;
    Adapters adapters_;
    std::map<Handle, std::shared_ptr<Adapter>> handles_;
    Handle nextHandle_ = 1;
    std::map<Operation, Failure> failures_;
    std::vector<Operation> calls_;
};

} // namespace d2xx
