/*
 * Implements the D2XX interface on libftdi1 and libusb. One lister context enumerates the adapters
 * afresh on every call, so an index counts in the bus's present order. Each open creates its own
 * context, which is stored in a map under a handle numbered from 1, and every later call looks it
 * up there. Settings go through call, which turns any libftdi error into IoError. Reads poll until
 * the count is complete or the stored read time-out has passed. Failed opens are classed by
 * retrying a plain libusb open, which tells AccessDenied from DeviceNotOpened.
 */
#include "platform/d2xx_ftdi.h"
#include "platform/clock.h"

#include <ftdi.h>
#include <libusb.h>

#include <map>
#include <string>

namespace d2xx {

namespace {

    // The chip's base clock: the divisor 3 gives 1,000,000 baud; 0 and 1 are the chip's two
    // special divisors.
    int baudRateOf(std::uint16_t divisor)
    {
        // Example: divisor 26 gives 3,000,000 / 26 = 115,384 baud, because integer division drops
        // the remainder; the case for 0 also keeps the default branch from dividing by zero.
        switch (divisor) {
        case 0:
            return 3'000'000;
        case 1:
            return 2'000'000;
        default:
            return 3'000'000 / divisor;
        }
    }

    // This is the pause after an empty read, so a waiting read does not spin.
    constexpr std::uint32_t PollMs = 1;
    // This is the buffer size, terminator included, for each string that ftdi_usb_get_strings
    // fills.
    constexpr int StringSize = 128;

    struct ContextDeleter {
        void operator()(ftdi_context* context) const { ftdi_free(context); }
    };
    using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

    // The FTDI adapters as libusb sees them now, in the order in which open(index) counts.
    class DeviceList {
    public:
        // A null context or a failed search leaves the list empty, so size gives 0 and at gives
        // nullptr.
        explicit DeviceList(ftdi_context* context)
        {
            if (context && ftdi_usb_find_all(context, &list_, 0, 0) < 0)
                list_ = nullptr;
        }
        ~DeviceList() { ftdi_list_free(&list_); }
        DeviceList(const DeviceList&) = delete;
        DeviceList& operator=(const DeviceList&) = delete;

        // Counts by walking the linked list on each call.
        std::uint32_t size() const
        {
            std::uint32_t count = 0;
            for (auto* item = list_; item; item = item->next)
                ++count;
            return count;
        }
        // Index 0 is the head; an index past the end gives nullptr, which the callers turn into
        // DeviceNotFound.
        libusb_device* at(std::uint32_t index) const
        {
            auto* item = list_;
            for (; item && index > 0; --index)
                item = item->next;
            return item ? item->dev : nullptr;
        }

    private:
        ftdi_device_list* list_ = nullptr;
    };

    // Holds the state of one open handle: its own libftdi context, plus the time-outs that
    // setTimeouts stored for read's wait, both starting at 0.
    struct OpenDevice {
        Context context;
        std::uint32_t readTimeoutMs = 0;
        std::uint32_t writeTimeoutMs = 0;
    };

    class FtdiLibrary final : public Library {
    public:
        FtdiLibrary()
            // Without libusb (a container without USB) ftdi_new fails: there are then no devices.
            : lister_(ftdi_new())
        {
        }

        // Always returns Ok, giving a count of 0 when there is no libusb.
        Status listCount(std::uint32_t& count) override
        {
            count = DeviceList(lister_.get()).size();
            return Ok;
        }

        // Both list queries read the description and the serial together and keep the one asked
        // for; an adapter whose strings cannot be read gives the status that whyNotOpened finds.
        Status listDescription(std::uint32_t index, std::string& description) override
        {
            std::string serialNumber;
            return stringsOf(index, description, serialNumber);
        }

        Status listSerialNumber(std::uint32_t index, std::string& serialNumber) override
        {
            std::string description;
            return stringsOf(index, description, serialNumber);
        }

        // The index counts in a fresh list, so an adapter plugged in or out after listCount can
        // shift it.
        Status open(std::uint32_t index, Handle& handle) override
        {
            const DeviceList devices(lister_.get());
            libusb_device* device = devices.at(index);
            if (!device)
                return DeviceNotFound;
            return openDevice(device, handle);
        }

        // Opens the first adapter whose serial matches exactly; adapters whose strings cannot be
        // read are passed over.
        Status openBySerialNumber(const std::string& serialNumber, Handle& handle) override
        {
            const DeviceList devices(lister_.get());
            for (std::uint32_t index = 0; index < devices.size(); ++index) {
                std::string description, serial;
                if (stringsOf(devices.at(index), description, serial) == Ok
                    && serial == serialNumber)
                    return openDevice(devices.at(index), handle);
            }
            return DeviceNotFound;
        }

        // libftdi takes a baud rate rather than a divisor, so baudRateOf converts the divisor
        // first.
        Status setDivisor(Handle handle, std::uint16_t divisor) override
        {
            return call(handle, [&](OpenDevice& device) {
                return ftdi_set_baudrate(device.context.get(), baudRateOf(divisor));
            });
        }

        // The read time-out is kept for read's own deadline; a 0 leaves libftdi's USB transfer
        // time-out as it was.
        Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) override
        {
            OpenDevice* device = find(handle);
            if (!device)
                return InvalidHandle;
            device->readTimeoutMs = readMs;
            device->writeTimeoutMs = writeMs;
            // One USB transfer must not outlast the time-out it serves.
            if (readMs > 0)
                device->context->usb_read_timeout = static_cast<int>(readMs);
            if (writeMs > 0)
                device->context->usb_write_timeout = static_cast<int>(writeMs);
            return Ok;
        }

        Status setDataCharacteristics(Handle handle, std::uint8_t wordLength, std::uint8_t stopBits,
            std::uint8_t parity) override
        {
            // These checks admit only the numbers that D2XX and libftdi's enums share, so the
            // casts below pass each value on unchanged.
            if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2)
                || parity > SPACE)
                return InvalidParameter;
            return call(handle, [&](OpenDevice& device) {
                return ftdi_set_line_property(device.context.get(),
                    static_cast<ftdi_bits_type>(wordLength),
                    static_cast<ftdi_stopbits_type>(stopBits),
                    static_cast<ftdi_parity_type>(parity));
            });
        }

        Status setFlowControl(
            Handle handle, std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override
        {
            // The D2XX flow values are the chip's own request values.
            if (flow != SIO_DISABLE_FLOW_CTRL && flow != SIO_RTS_CTS_HS && flow != SIO_DTR_DSR_HS
                && flow != SIO_XON_XOFF_HS)
                return InvalidParameter;
            // XON/XOFF needs its two characters and so takes a separate libftdi call; the other
            // modes ignore xon and xoff.
            return call(handle, [&](OpenDevice& device) {
                return flow == SIO_XON_XOFF_HS
                    ? ftdi_setflowctrl_xonxoff(device.context.get(), xon, xoff)
                    : ftdi_setflowctrl(device.context.get(), flow);
            });
        }

        Status setLatencyTimer(Handle handle, std::uint8_t ms) override
        {
            return call(handle, [&](OpenDevice& device) {
                return ftdi_set_latency_timer(device.context.get(), ms);
            });
        }

        Status purge(Handle handle, std::uint32_t mask) override
        {
            return call(handle, [&](OpenDevice& device) {
                ftdi_context* context = device.context.get();
                // With both bits set, one request flushes both directions; a mask with neither bit
                // set succeeds without touching the device.
                if ((mask & PurgeRx) && (mask & PurgeTx))
                    return ftdi_tcioflush(context);
                if (mask & PurgeRx)
                    return ftdi_tciflush(context);
                if (mask & PurgeTx)
                    return ftdi_tcoflush(context);
                return 0;
            });
        }

        Status write(
            Handle handle, const void* data, std::uint32_t count, std::uint32_t& written) override
        {
            written = 0;
            OpenDevice* device = find(handle);
            if (!device)
                return InvalidHandle;
            // A partial write still returns Ok; only written shows how much fell short.
            const int result = ftdi_write_data(device->context.get(),
                static_cast<const unsigned char*>(data), static_cast<int>(count));
            if (result < 0)
                return IoError;
            written = static_cast<std::uint32_t>(result);
            return Ok;
        }

        // libftdi hands over at once what has arrived, so the D2XX wait is built here: poll until
        // the count is complete or the read time-out has passed since the call. A time-out of 0
        // (never set) makes one attempt, so that nothing waits for ever.
        Status read(
            Handle handle, void* buffer, std::uint32_t count, std::uint32_t& received) override
        {
            received = 0;
            OpenDevice* device = find(handle);
            if (!device)
                return InvalidHandle;
            auto* bytes = static_cast<unsigned char*>(buffer);
            // Example: a 100 ms time-out at now 5000 gives a deadline of 5100, and whatever has
            // arrived by then is returned with Ok, even 0 bytes.
            const std::uint64_t deadline = clock_.nowMs() + device->readTimeoutMs;
            std::uint32_t done = 0;
            for (;;) {
                const int result = ftdi_read_data(
                    device->context.get(), bytes + done, static_cast<int>(count - done));
                // Bytes already read are dropped here, since received stays 0 on an error.
                if (result < 0)
                    return IoError;
                done += static_cast<std::uint32_t>(result);
                if (done == count || clock_.nowMs() >= deadline)
                    break;
                // Only an empty read sleeps; after a partial read the next read comes at once.
                if (result == 0)
                    clock_.sleepMs(PollMs);
            }
            received = done;
            return Ok;
        }

        Status resetDevice(Handle handle) override
        {
            // Resets the device over USB through its context; the handle stays in the map.
            return call(
                handle, [&](OpenDevice& device) { return ftdi_usb_reset(device.context.get()); });
        }

        Status close(Handle handle) override
        {
            auto it = devices_.find(handle);
            if (it == devices_.end())
                return InvalidHandle;
            // The entry is erased even when the USB close fails, so a second close gives
            // InvalidHandle.
            const int result = ftdi_usb_close(it->second.context.get());
            devices_.erase(it);
            return result < 0 ? IoError : Ok;
        }

    private:
        // Returns nullptr for a handle that was never given out or is already closed.
        OpenDevice* find(Handle handle)
        {
            auto it = devices_.find(handle);
            return it == devices_.end() ? nullptr : &it->second;
        }

        // Shared path for the settings: any negative libftdi result becomes IoError, and the code
        // itself is dropped.
        template <typename Operation> Status call(Handle handle, Operation operation)
        {
            OpenDevice* device = find(handle);
            if (!device)
                return InvalidHandle;
            return operation(*device) < 0 ? IoError : Ok;
        }

        // Opens the device with libusb only to learn the error code, closing it again at once on
        // success; a success still maps to DeviceNotOpened.
        static Status whyNotOpened(libusb_device* device)
        {
            libusb_device_handle* handle = nullptr;
            const int result = libusb_open(device, &handle);
            if (result == LIBUSB_SUCCESS)
                libusb_close(handle);
            return statusOfUsbOpen(result);
        }

        // A null device means the index lay past the list's end, and a null lister always ends
        // here, because its list is empty.
        Status stringsOf(libusb_device* device, std::string& description, std::string& serial)
        {
            if (!device)
                return DeviceNotFound;
            char descriptionText[StringSize] = {};
            char serialText[StringSize] = {};
            if (ftdi_usb_get_strings(lister_.get(), device, nullptr, 0, descriptionText, StringSize,
                    serialText, StringSize)
                < 0)
                return whyNotOpened(device);
            description = descriptionText;
            serial = serialText;
            return Ok;
        }

        Status stringsOf(std::uint32_t index, std::string& description, std::string& serial)
        {
            // The list lives only for this call, so the device pointer is used before it is freed.
            const DeviceList devices(lister_.get());
            return stringsOf(devices.at(index), description, serial);
        }

        Status openDevice(libusb_device* device, Handle& handle)
        {
            // Each open gets its own context, so several adapters can be open at once, each with
            // its own settings.
            Context context(ftdi_new());
            if (!context)
                return DeviceNotOpened;
            // The fresh context is freed on return when the open fails.
            if (ftdi_usb_open_dev(context.get(), device) < 0)
                return whyNotOpened(device);
            // Handles count up from 1 and are not reused, so a stale handle finds nothing rather
            // than another device.
            handle = nextHandle_++;
            // Both time-outs start at 0, so read makes a single attempt until setTimeouts runs.
            devices_[handle] = OpenDevice { std::move(context) };
            return Ok;
        }

        // Supplies real time for read's deadline and its polling.
        platform::SteadyClock clock_;
        // Open devices use the lister's libusb devices, so they are declared after it and closed
        // before it goes.
        Context lister_;
        // Because std::map keeps each OpenDevice in place, pointers from find stay valid while
        // other handles are added or erased.
        std::map<Handle, OpenDevice> devices_;
        Handle nextHandle_ = 1;
    };

} // namespace

Status statusOfUsbOpen(int libusbResult)
{
    // Only a permission error is told apart; every other libusb result, success included, reports
    // DeviceNotOpened.
    return libusbResult == LIBUSB_ERROR_ACCESS ? AccessDenied : DeviceNotOpened;
}

std::unique_ptr<Library> makeFtdiLibrary()
{
    // Each library object has its own lister and handle numbers, so a handle from one is unknown
    // to another.
    return std::make_unique<FtdiLibrary>();
}

} // namespace d2xx
