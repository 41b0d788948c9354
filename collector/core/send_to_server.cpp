/*
 * Runs the upload on a thread of its own. Execute walks the registry's device list by index and
 * lists each device's DayFiles, opening a new server connection for each file. Each file goes as
 * two records built in one reused buffer: a bare header answered by DEVICE_ACCEPT, then the header
 * and the file's bytes answered by DATA_ACCEPT, after which the file is deleted. Every status
 * reaches the window through the link. stop() sets a flag and aborts the connection, and one
 * failed connection ends the run.
 */
#include "collector/core/send_to_server.h"

#include "collector/core/device_folder.h"
#include "collector/core/upload_day_file.h"
#include "collector/core/upload_record.h"

#include <limits>
#include <stdexcept>

namespace brisco {

TSendToServer::TSendToServer(
    DeviceRegistry& registry, UploadTarget target, UploadLink& link, UploadTimeouts timeouts)
    : registry_(registry)
    , target_(std::move(target))
    , link_(link)
    , timeouts_(timeouts)
{
}

TSendToServer::~TSendToServer()
{
    // Stopping first means join does not have to wait out a connection attempt or a reply wait.
    stop();
    join();
}

void TSendToServer::start()
{
    // Execute catches everything, so SendFinished is called after every run, stopped or not.
    thread_ = std::thread([this] {
        Execute();
        link_.SendFinished();
    });
}

void TSendToServer::stop()
{
    stopping_ = true;
    // The flag is checked only between steps; the abort ends a wait that is already under way.
    connection_.abort();
}

void TSendToServer::join()
{
    if (thread_.joinable())
        thread_.join();
}

void TSendToServer::Execute()
{
    result_ = SendDone;
    device_ = 0;
    try {
        for (std::size_t index = 0; !stopping_; ++index) {
            const std::optional<std::uint32_t> device = deviceAt(index);
            if (!device)
                break;
            device_ = *device;
            if (!sendDeviceFiles()) {
                result_ = SendNoConnection;
                break;
            }
        }
    } catch (...) {
        // Nothing may escape a thread; the files not reached stay for the next run.
    }
}

std::optional<std::uint32_t> TSendToServer::deviceAt(std::size_t index)
{
    // The list is read afresh at every step: a rebuild during the upload changes what comes next.
    while (!stopping_) {
        DeviceListGuard guard(registry_.lock());
        if (!guard)
            continue; // the bounded wait ran out: the same index again
        const DeviceList& list = registry_.current();
        if (index >= list.size())
            return std::nullopt;
        // Only the number is copied out, so the list may change once the guard is released.
        return list[index]->number;
    }
    return std::nullopt;
}

bool TSendToServer::sendDeviceFiles()
{
    const std::string folder = deviceFolderPath(target_.dataFolder, device_) + "/";
    bool tried = false;
    DayFileListing listing(folder);
    while (!stopping_) {
        const std::optional<std::string> name = listing.next();
        if (!name)
            break;
        if (!ConnectToServer())
            return false;
        tried = true;
        status_ = SendInProgress;
        ShowSendStatus();
        // Every file shows SendInProgress first and its own outcome afterwards.
        status_ = SendFile(device_, folder + *name, *name);
        ShowSendStatus();
        // The connection is closed whatever the outcome, so the next file connects afresh.
        CloseConnection();
    }
    // A device with no DayFile, or with no folder, shows SendNoData; a stopped run shows nothing
    // further.
    if (!tried && !stopping_) {
        status_ = SendNoData;
        ShowSendStatus();
    }
    return true;
}

TSendStatus TSendToServer::SendFile(
    std::uint32_t device, const std::string& path, const std::string& name)
{
    try {
        UploadDayFile file;
        if (!file.open(path))
            return SendFileOpenError;
        // Checked before adding, so that the header plus the file fits the 32-bit length field:
        // the largest file allowed is 4294967269 bytes. A larger one throws and becomes
        // SendUnknownError.
        if (file.size() > std::numeric_limits<std::uint32_t>::max() - UploadHeaderSize)
            throw std::length_error("a DayFile too large for one record");
        const std::size_t length = UploadHeaderSize + file.size();
        std::uint8_t* record = recordBuffer(length);
        FillUploadIdentity(
            record, device, ReadDevicePassword(target_.dataFolder, device), DayFileDate(name));

        // The identification record is the 26-byte header alone, so the file is read only after
        // the device has been accepted.
        SetUploadRecordKind(record, UploadHeaderSize, IdentificationRecord);
        const auto identified = SendRecord(record, UploadHeaderSize);
        if (!identified)
            return SendTransferError;
        if (!ReplyCarries(*identified, DeviceAcceptWord))
            return SendDeviceRefused;

        // The file's bytes land right after the header, so the identity fields filled above serve
        // the data record too.
        if (!file.readAll(record + UploadHeaderSize))
            return SendFileReadError;
        SetUploadRecordKind(record, static_cast<std::uint32_t>(length), DataRecord);
        const auto stored = SendRecord(record, length);
        if (!stored)
            return SendTransferError;
        if (!ReplyCarries(*stored, DataAcceptWord))
            return SendDataRefused;
        // Still held here, so a block stored from now on goes into a new file.
        file.removeWhileHeld();
        return SendDone;
    } catch (...) {
        return SendUnknownError;
    }
}

bool TSendToServer::ConnectToServer()
{
    // Only the low 16 bits of the port are kept: 67756 becomes 2220.
    return connection_.connect(target_.serverIp, static_cast<std::uint16_t>(target_.serverPort));
}

void TSendToServer::CloseConnection()
{
    connection_.close();
}

std::optional<std::vector<std::uint8_t>> TSendToServer::SendRecord(
    const std::uint8_t* record, std::size_t length)
{
    if (!connection_.sendWhole(record, length, timeouts_.sendStall))
        return std::nullopt;
    // The reply is read only once the whole record has gone out.
    return ReceiveReply(connection_, timeouts_);
}

std::uint8_t* TSendToServer::recordBuffer(std::size_t length)
{
    // The buffer only ever grows, so a smaller file reuses the larger buffer.
    if (length > bufferSize_) {
        // The bytes start uninitialised. Every byte that is sent is written first, either by the
        // header fill or by a readAll that succeeded.
        buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        bufferSize_ = length;
    }
    return buffer_.get();
}

void TSendToServer::ShowSendStatus()
{
    link_.ShowSendStatus(device_, status_);
}

} // namespace brisco
