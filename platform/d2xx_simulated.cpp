/*
 * Simulates an FTDI adapter bus for tests, with a virtual clock standing in for time. Plugged
 * adapters are kept in plug order for listing and opening by index, and open handles map to them.
 * Every Library call first goes through begin, which logs the call and applies any injected
 * failure; handle-based calls then resolve the handle to a plugged adapter. A write hands its
 * bytes to the attached device, whose timed answers are queued per adapter. A read drains that
 * queue and advances the shared clock to the moment the read would have returned.
 */
#include "platform/d2xx_simulated.h"

#include <algorithm>
#include <cstring>

namespace d2xx {

// Shared between adapters_ and handles_, so an unplugged adapter stays alive while a handle still
// refers to it.
struct SimulatedBus::Adapter {
    std::string description;
    std::string serialNumber;
    SimulatedDevice* device;
    bool plugged = true;
    bool open = false;
    LineSettings settings;
    // One entry per byte, in order of arrival, so the bytes that have arrived are a prefix.
    std::deque<std::pair<std::uint64_t, char>> incoming;

    // upper_bound puts each byte after every entry due at the same time or earlier, so the queue
    // stays sorted by time and ties keep arrival order: with entries due at 5 and 10, an arrival
    // at 10 of "ab" lands after the existing 10 as a, then b.
    void queue(const Arrival& arrival)
    {
        for (char byte : arrival.bytes) {
            auto later = std::upper_bound(incoming.begin(), incoming.end(), arrival.atMs,
                [](std::uint64_t at, const auto& entry) { return at < entry.first; });
            incoming.insert(later, { arrival.atMs, byte });
        }
    }

    // Counts the entries due at or before ms; because the queue is sorted, these are exactly the
    // first entries.
    std::size_t arrivedBy(std::uint64_t ms) const
    {
        return std::upper_bound(incoming.begin(), incoming.end(), ms,
                   [](std::uint64_t at, const auto& entry) { return at < entry.first; })
            - incoming.begin();
    }
};

std::ostream& operator<<(std::ostream& out, Operation operation)
{
    // Indexed by the enum's numeric value, so this list must keep the enum's order.
    static const char* const names[] = { "listCount", "listDescription", "listSerialNumber", "open",
        "openBySerialNumber", "setDivisor", "setTimeouts", "setDataCharacteristics",
        "setFlowControl", "setLatencyTimer", "purge", "write", "read", "resetDevice", "close" };
    return out << names[static_cast<int>(operation)];
}

SimulatedBus::SimulatedBus(platform::VirtualClock& clock)
    : clock_(clock)
{
}

SimulatedBus::~SimulatedBus() = default;

void SimulatedBus::plug(std::string description, std::string serialNumber, SimulatedDevice* device)
{
    auto adapter = std::make_shared<Adapter>();
    adapter->description = std::move(description);
    adapter->serialNumber = std::move(serialNumber);
    adapter->device = device;
    adapters_.push_back(std::move(adapter));
}

void SimulatedBus::unplug(const std::string& serialNumber)
{
    // Only the first adapter with that serial number is removed; its handle keeps the adapter but
    // now gets IoError.
    auto it = findAdapter(serialNumber);
    if (it == adapters_.end())
        return;
    (*it)->plugged = false;
    adapters_.erase(it);
}

void SimulatedBus::fail(Operation operation, int times, Status status)
{
    // A count of zero clears the failure instead of storing one that would never fire.
    if (times == 0)
        failures_.erase(operation);
    else
        failures_[operation] = { times, status };
}

void SimulatedBus::stopFailing(Operation operation)
{
    failures_.erase(operation);
}

bool SimulatedBus::isOpen(const std::string& serialNumber) const
{
    const Adapter* adapter = find(serialNumber);
    return adapter && adapter->open;
}

LineSettings SimulatedBus::lineSettings(const std::string& serialNumber) const
{
    const Adapter* adapter = find(serialNumber);
    return adapter ? adapter->settings : LineSettings {};
}

std::size_t SimulatedBus::pendingBytes(const std::string& serialNumber) const
{
    const Adapter* adapter = find(serialNumber);
    return adapter ? adapter->arrivedBy(clock_.nowMs()) : 0;
}

Status SimulatedBus::listCount(std::uint32_t& count)
{
    if (Status status = begin(Operation::ListCount); status != Ok)
        return status;
    // Counts only adapters still plugged, since unplug erases them from adapters_.
    count = static_cast<std::uint32_t>(adapters_.size());
    return Ok;
}

Status SimulatedBus::listDescription(std::uint32_t index, std::string& description)
{
    if (Status status = begin(Operation::ListDescription); status != Ok)
        return status;
    if (index >= adapters_.size())
        return DeviceNotFound;
    description = adapters_[index]->description;
    return Ok;
}

Status SimulatedBus::listSerialNumber(std::uint32_t index, std::string& serialNumber)
{
    if (Status status = begin(Operation::ListSerialNumber); status != Ok)
        return status;
    if (index >= adapters_.size())
        return DeviceNotFound;
    serialNumber = adapters_[index]->serialNumber;
    return Ok;
}

Status SimulatedBus::open(std::uint32_t index, Handle& handle)
{
    if (Status status = begin(Operation::Open); status != Ok)
        return status;
    if (index >= adapters_.size())
        return DeviceNotFound;
    // An index counts adapters in plug order, shifted down by any unplugged before it.
    return openAdapter(adapters_[index], handle);
}

Status SimulatedBus::openBySerialNumber(const std::string& serialNumber, Handle& handle)
{
    if (Status status = begin(Operation::OpenBySerialNumber); status != Ok)
        return status;
    auto it = findAdapter(serialNumber);
    if (it == adapters_.end())
        return DeviceNotFound;
    return openAdapter(*it, handle);
}

Status SimulatedBus::setDivisor(Handle handle, std::uint16_t divisor)
{
    return configure(
        Operation::SetDivisor, handle, [&](LineSettings& line) { line.divisor = divisor; });
}

Status SimulatedBus::setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs)
{
    return configure(Operation::SetTimeouts, handle, [&](LineSettings& line) {
        line.readTimeoutMs = readMs;
        line.writeTimeoutMs = writeMs;
    });
}

Status SimulatedBus::setDataCharacteristics(
    Handle handle, std::uint8_t wordLength, std::uint8_t stopBits, std::uint8_t parity)
{
    return configure(Operation::SetDataCharacteristics, handle, [&](LineSettings& line) {
        line.wordLength = wordLength;
        line.stopBits = stopBits;
        line.parity = parity;
    });
}

Status SimulatedBus::setFlowControl(
    Handle handle, std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff)
{
    return configure(Operation::SetFlowControl, handle, [&](LineSettings& line) {
        line.flow = flow;
        line.xon = xon;
        line.xoff = xoff;
    });
}

Status SimulatedBus::setLatencyTimer(Handle handle, std::uint8_t ms)
{
    return configure(
        Operation::SetLatencyTimer, handle, [&](LineSettings& line) { line.latencyMs = ms; });
}

Status SimulatedBus::purge(Handle handle, std::uint32_t mask)
{
    Adapter* adapter = nullptr;
    if (Status status = begin(Operation::Purge, handle, adapter); status != Ok)
        return status;
    // Writes reach the device at once, so only received bytes can be discarded; a device that is
    // still sending goes on, and its later bytes arrive after the purge.
    if (mask & PurgeRx)
        adapter->incoming.erase(adapter->incoming.begin(),
            adapter->incoming.begin() + adapter->arrivedBy(clock_.nowMs()));
    return Ok;
}

Status SimulatedBus::write(
    Handle handle, const void* data, std::uint32_t count, std::uint32_t& written)
{
    // Set before begin so a failed or rejected call reports nothing written.
    written = 0;
    Adapter* adapter = nullptr;
    if (Status status = begin(Operation::Write, handle, adapter); status != Ok)
        return status;
    // Every byte counts as written even when no device is attached to hear it.
    written = count;
    if (!adapter->device)
        return Ok;
    for (const Arrival& arrival : adapter->device->receive(
             std::string_view(static_cast<const char*>(data), count), clock_.nowMs()))
        adapter->queue(arrival);
    return Ok;
}

Status SimulatedBus::read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& received)
{
    received = 0;
    Adapter* adapter = nullptr;
    if (Status status = begin(Operation::Read, handle, adapter); status != Ok)
        return status;
    if (count == 0)
        return Ok;

    // As the libftdi back end does, a time-out of 0 (never set) takes what has arrived by now.
    const std::uint64_t start = clock_.nowMs();
    // A time-out of 0 makes the deadline the current moment.
    const std::uint64_t deadline = start + adapter->settings.readTimeoutMs;
    const auto& incoming = adapter->incoming;
    std::uint64_t end = deadline;
    std::size_t taken = adapter->arrivedBy(deadline);
    // Enough bytes due in time: the read returns when the count-th one arrives, or at once if it
    // has already arrived. Example: now 50, time-out 100, bytes due at 60, 70 and 200; a read of 2
    // returns both and moves the clock to 70, while a read of 3 returns two bytes and moves it to
    // 150.
    if (taken >= count) {
        end = std::max(start, incoming[count - 1].first);
        taken = count;
    }
    char* out = static_cast<char*>(buffer);
    for (std::size_t i = 0; i < taken; ++i)
        out[i] = incoming[i].second;
    adapter->incoming.erase(adapter->incoming.begin(), adapter->incoming.begin() + taken);
    received = static_cast<std::uint32_t>(taken);
    // Clock moves only forward from start, since end is never earlier than it.
    clock_.advanceTo(end);
    return Ok;
}

Status SimulatedBus::resetDevice(Handle handle)
{
    Adapter* adapter = nullptr;
    // Only validates the handle and applies failures; line settings and queued bytes are left as
    // they are.
    return begin(Operation::ResetDevice, handle, adapter);
}

Status SimulatedBus::close(Handle handle)
{
    // Uses the handle-less begin, so a handle whose adapter was unplugged can still be closed.
    if (Status status = begin(Operation::Close); status != Ok)
        return status;
    auto it = handles_.find(handle);
    if (it == handles_.end())
        return InvalidHandle;
    it->second->open = false;
    handles_.erase(it);
    return Ok;
}

Status SimulatedBus::begin(Operation operation)
{
    calls_.push_back(operation);
    auto it = failures_.find(operation);
    if (it == failures_.end())
        return Ok;
    const Status status = it->second.status;
    // Always never counts down; a limited failure is removed once its last use is spent, so
    // fail(Write, 2) makes two writes fail and the third succeed. The call is logged even when it
    // fails.
    if (it->second.remaining != Always && --it->second.remaining <= 0)
        failures_.erase(it);
    return status;
}

Status SimulatedBus::configure(
    Operation operation, Handle handle, const std::function<void(LineSettings&)>& change)
{
    Adapter* adapter = nullptr;
    const Status status = begin(operation, handle, adapter);
    // On failure the settings stay untouched.
    if (status == Ok)
        change(adapter->settings);
    return status;
}

Status SimulatedBus::openAdapter(const std::shared_ptr<Adapter>& adapter, Handle& handle)
{
    // The driver lets one handle at a time hold an adapter.
    if (adapter->open)
        return DeviceNotOpened;
    // Each open starts from default settings and an empty queue, so nothing from an earlier
    // session leaks in.
    adapter->open = true;
    adapter->settings = {};
    adapter->incoming.clear();
    // Handles only increase and are never reused, so a closed handle stays invalid.
    handle = nextHandle_++;
    handles_[handle] = adapter;
    return Ok;
}

Status SimulatedBus::begin(Operation operation, Handle handle, Adapter*& adapter)
{
    if (Status status = begin(operation); status != Ok)
        return status;
    auto it = handles_.find(handle);
    if (it == handles_.end())
        return InvalidHandle;
    // The handle survives unplug through its shared pointer; this flag is what turns its calls
    // into IoError.
    if (!it->second->plugged)
        return IoError;
    adapter = it->second.get();
    return Ok;
}

SimulatedBus::Adapters::const_iterator SimulatedBus::findAdapter(
    const std::string& serialNumber) const
{
    return std::find_if(adapters_.begin(), adapters_.end(),
        [&](const auto& adapter) { return adapter->serialNumber == serialNumber; });
}

const SimulatedBus::Adapter* SimulatedBus::find(const std::string& serialNumber) const
{
    auto it = findAdapter(serialNumber);
    return it == adapters_.end() ? nullptr : it->get();
}

} // namespace d2xx
