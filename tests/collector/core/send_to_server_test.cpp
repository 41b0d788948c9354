/*
 * Tests for the upload of stored day files to a server: the bytes of the identification and data
 * records, the status each device shows for each answer of the server, deletion of accepted files,
 * and how waits, stops, locks and odd files end a run. Each test writes device folders under a
 * temporary folder, points a TSendToServer at a local TestUploadServer and reads the statuses it
 * reports through a RecordingUploadLink. The run helper sets the device list, starts the upload,
 * waits for the link to report the end and joins it before reading the result.
 */
#include "collector/core/device_folder.h"
#include "collector/core/send_to_server.h"
#include "collector/core/upload_day_file.h"
#include "collector/core/upload_record.h"
#include "platform/file_access.h"
#include "platform/name_lookup.h"
#include "tests/support/collector/full_listener.h"
#include "tests/support/collector/test_upload_server.h"
#include "tests/support/collector/upload_fixture.h"
#include "tests/support/common/temp_dir.h"
#include "tests/support/common/unwritten_fifo.h"

#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>

using namespace brisco;
using namespace testing_support;
using Answer = TestUploadServer::Answer;
namespace fs = std::filesystem;

namespace {

class UploadTest : public ::testing::Test {
protected:
    std::string dataFolder() const { return dir.path().string() + "/Data/"; }

    // Writes one file into the folder of a device, creating the folder first, and returns its path
    // so tests can check whether the upload deleted it.
    std::string deviceFile(std::uint32_t device, const std::string& name, const std::string& bytes)
    {
        const std::string folder = deviceFolderPath(dataFolder(), device);
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        writeFile(path, bytes);
        return path;
    }

    // Joining only after the link reports the end means a hung upload fails the wait rather than
    // blocking the test forever.
    TSendStatus run(const std::vector<std::uint32_t>& devices, UploadTimeouts timeouts = {})
    {
        setDevices(registry, devices);
        TSendToServer upload(
            registry, { dataFolder(), "127.0.0.1", server.port() }, link, timeouts);
        upload.start();
        EXPECT_TRUE(link.waitFinished());
        upload.join();
        return upload.result();
    }

    TempDir dir;
    DeviceRegistry registry;
    TestUploadServer server;
    RecordingUploadLink link;
};

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return { text.begin(), text.end() };
}

TEST_F(UploadTest, RecordsCarryHeaderPasswordDateAndWholeFile)
{
    deviceFile(123, "password.txt", "abc");
    const std::string path = deviceFile(123, "00123-050326.bin", "twelve bytes");
    EXPECT_EQ(run({ 123 }), SendDone);

    // The identity is the device number as four little-endian bytes (123 here), the password
    // padded with blanks to eight bytes, then the six date characters: 18 bytes in all.
    const std::string identity = std::string("\x7b\0\0\0", 4) + "abc     050326";
    const auto uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // An 8-byte header plus the 18-byte identity makes the 26 bytes the identification record
    // starts with; the data record adds the 12 bytes of the file, giving 38.
    EXPECT_EQ(
        uploads[0].identification, bytesOf(std::string("\x1a\0\0\0\x01\0\0\0", 8) + identity));
    EXPECT_EQ(uploads[0].data,
        bytesOf(std::string("\x26\0\0\0\x02\0\0\0", 8) + identity + "twelve bytes"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(link.shownFor(123), (std::vector { SendInProgress, SendDone }));
}

TEST(UploadRecordTest, PasswordFieldTakesEightBytesOrBlanks)
{
    TempDir dir;
    const std::string data = dir.path().string() + "/";
    EXPECT_EQ(ReadDevicePassword(data, 7), "        ");
    fs::create_directories(data + "00007");
    writeFile(data + "00007/password.txt", "0123456789");
    EXPECT_EQ(ReadDevicePassword(data, 7), "01234567");
    writeFile(data + "00007/password.txt", "");
    EXPECT_EQ(ReadDevicePassword(data, 7), "        ");
}

TEST(UploadRecordTest, DateFieldIsCharactersSevenToTwelveOfTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "00123-050326.bin", "050326" },
        { "abcdefgh.bin", "gh.bin" },
        { "0012345.bin", "5.bin " },
        { "x.bin", "      " },
        { "123456.bin", ".bin  " },
    };
    for (const auto& [name, date] : cases)
        EXPECT_EQ(DayFileDate(name), date) << name;
}

TEST(UploadRecordTest, OnlyTheWordsOwnBytesAreCompared)
{
    std::vector<std::uint8_t> reply(26, 0);
    EXPECT_FALSE(ReplyCarries(reply, DataAcceptWord));
    for (char c : std::string("DATA_ACCEP"))
        reply.push_back(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(ReplyCarries(reply, DataAcceptWord));
    reply.push_back('T');
    EXPECT_TRUE(ReplyCarries(reply, DataAcceptWord));
    reply.push_back('S');
    EXPECT_TRUE(ReplyCarries(reply, DataAcceptWord));
    reply[27] = 'a';
    EXPECT_FALSE(ReplyCarries(reply, DataAcceptWord));
}

// One server behaviour: the answers to the identification and to the data record, the delay given
// to the server, the status the device should show, and whether a data record reached the server.
struct AnswerCase {
    const char* name;
    Answer identification;
    Answer data;
    std::chrono::milliseconds delay;
    TSendStatus status;
    bool dataSent;
};

TEST_F(UploadTest, EachAnswerGivesItsStatusAndOnlyAcceptedFilesGo)
{
    using namespace std::chrono_literals;
    const AnswerCase cases[] = {
        { "both accepted", Answer::Accept, Answer::Accept, 0ms, SendDone, true },
        { "words followed by letters", Answer::AcceptWithTail, Answer::AcceptWithTail, 0ms,
            SendDone, true },
        { "length arriving split", Answer::SplitLength, Answer::SplitLength, 100ms, SendDone,
            true },
        { "identification refused", Answer::Refuse, Answer::Accept, 0ms, SendDeviceRefused, false },
        { "identification reply too short for the word", Answer::TooShortForWord, Answer::Accept,
            0ms, SendDeviceRefused, false },
        { "data refused", Answer::Accept, Answer::Refuse, 0ms, SendDataRefused, true },
        { "data reply too short for the word", Answer::Accept, Answer::TooShortForWord, 0ms,
            SendDataRefused, true },
        { "L of 256", Answer::OversizeLength, Answer::Accept, 0ms, SendTransferError, false },
        { "reply cut short", Answer::CutShort, Answer::Accept, 0ms, SendTransferError, false },
        { "data reply cut short", Answer::Accept, Answer::CutShort, 0ms, SendTransferError, true },
        { "reply of 2 bytes", Answer::TinyReply, Answer::Accept, 0ms, SendTransferError, false },
        { "closed without reply", Answer::Close, Answer::Accept, 0ms, SendTransferError, false },
        { "data closed without reply", Answer::Accept, Answer::Close, 0ms, SendTransferError,
            true },
    };
    // Every case uses a new device number, so the statuses of one case never mix with those of the
    // last.
    std::uint32_t device = 1;
    std::vector<std::uint32_t> devices;
    for (const AnswerCase& c : cases) {
        server.answer(c.identification, c.data, c.delay);
        const std::string path = deviceFile(device, "00001-010126.bin", "twelve bytes");
        devices = { device };
        // Every case ends the run with SendDone, because these failures concern one file and the
        // walk goes on; the file stays unless its status is SendDone.
        EXPECT_EQ(run(devices), SendDone) << c.name;
        EXPECT_EQ(link.shownFor(device), (std::vector { SendInProgress, c.status })) << c.name;
        EXPECT_EQ(fs::exists(path), c.status != SendDone) << c.name;
        EXPECT_EQ(!server.uploads().back().data.empty(), c.dataSent) << c.name;
        link.reset();
        ++device;
    }
}

TEST_F(UploadTest, ReplyWaitsRunOut)
{
    using namespace std::chrono_literals;
    // An empty day file is enough, since the wait that runs out is the one for the identification
    // reply.
    const std::string path = deviceFile(1, "00001-010126.bin", "");
    server.answer(Answer::Slow, Answer::Accept, 600ms);
    // The first wait of 200ms is shorter than the server's 600ms delay before it replies, so the
    // reply is never read.
    run({ 1 }, { 200ms, 200ms });
    EXPECT_EQ(link.shownFor(1), (std::vector { SendInProgress, SendTransferError }));
    link.reset();
    server.answer(Answer::SplitLength, Answer::Accept, 600ms);
    // Here the first wait of 10s is long enough, but the rest of the split length comes 600ms
    // after its first part, beyond the 200ms allowed for further bytes.
    run({ 1 }, { 10s, 200ms });
    EXPECT_EQ(link.shownFor(1), (std::vector { SendInProgress, SendTransferError }));
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(UploadTest, EmptyListMakesNoConnection)
{
    // With no devices the run connects to nothing and shows no status, and still reports SendDone.
    EXPECT_EQ(run({}), SendDone);
    EXPECT_TRUE(server.uploads().empty());
    EXPECT_TRUE(link.shown().empty());
}

TEST_F(UploadTest, DevicesWithoutDayFilesShowNoData)
{
    deviceFile(2, "00002-010126.log", "config");
    deviceFile(2, ".00002-020126.bin", "hidden");
    deviceFile(2, "password.txt", "pw");
    fs::create_directories(dataFolder() + "00003");
    EXPECT_EQ(run({ 1, 2, 3 }), SendDone);
    EXPECT_EQ(link.shown(),
        (std::vector<std::pair<std::uint32_t, TSendStatus>> {
            { 1, SendNoData }, { 2, SendNoData }, { 3, SendNoData } }));
    EXPECT_TRUE(server.uploads().empty());
}

TEST_F(UploadTest, EmptyAndUpperCaseDayFilesGoLikeAnyOther)
{
    const std::string empty = deviceFile(4, "00004-010126.bin", "");
    const std::string upper = deviceFile(4, "00004-020126.BIN", "x");
    EXPECT_EQ(run({ 4 }), SendDone);
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_FALSE(fs::exists(upper));
    const auto uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    // The two files may go in either order: the empty one gives a data record of 26 bytes and the
    // one-byte file 27, so the first byte tells which is which.
    for (const auto& upload : uploads)
        EXPECT_EQ(upload.data.size(), upload.data[0] == 26 ? 26u : 27u);
}

TEST_F(UploadTest, ThreeAcceptedFilesOfOneFolder)
{
    // Names 00005-010126.bin, 00005-020126.bin and 00005-030126.bin: three files, each shown as in
    // progress and then done.
    for (int day = 1; day <= 3; ++day)
        deviceFile(5, "00005-0" + std::to_string(day) + "0126.bin", "abc");
    EXPECT_EQ(run({ 5 }), SendDone);
    EXPECT_EQ(link.shownFor(5),
        (std::vector {
            SendInProgress, SendDone, SendInProgress, SendDone, SendInProgress, SendDone }));
    EXPECT_TRUE(fs::is_empty(deviceFolderPath(dataFolder(), 5)));
}

TEST_F(UploadTest, FailedConnectionEndsTheRunAndEarlierDeletionsStand)
{
    for (int day = 1; day <= 2; ++day)
        deviceFile(1, "00001-0" + std::to_string(day) + "0126.bin", "a");
    for (int day = 1; day <= 3; ++day)
        deviceFile(2, "00002-0" + std::to_string(day) + "0126.bin", "b");
    const std::string later = deviceFile(3, "00003-010126.bin", "c");
    // Each file takes its own connection: the two files of device 1 and the first two of device 2
    // use the four allowed, so the third file of device 2 cannot connect, and the run ends before
    // device 3.
    server.refuseConnectionsAfter(4);

    EXPECT_EQ(run({ 1, 2, 3 }), SendNoConnection);
    EXPECT_TRUE(fs::is_empty(deviceFolderPath(dataFolder(), 1)));
    int left = 0;
    for (const auto& entry : fs::directory_iterator(deviceFolderPath(dataFolder(), 2)))
        left += entry.is_regular_file();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(
        link.shownFor(2), (std::vector { SendInProgress, SendDone, SendInProgress, SendDone }));
    EXPECT_TRUE(link.shownFor(3).empty());
    EXPECT_TRUE(fs::exists(later));
}

TEST_F(UploadTest, FileHeldByTheStoreIsNotOpened)
{
    const std::string path = deviceFile(6, "00006-010126.bin", "abc");
    // An exclusive lock held on the file keeps the upload from opening it, so the device shows
    // SendFileOpenError and the file stays.
    platform::FileHandle store = platform::openForWriting(path, O_RDWR);
    ASSERT_TRUE(platform::lockExclusive(store));
    run({ 6 });
    EXPECT_EQ(link.shownFor(6), (std::vector { SendInProgress, SendFileOpenError }));
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(UploadTest, WalkWaitsOutABusyListLock)
{
    deviceFile(7, "00007-010126.bin", "abc");
    setDevices(registry, { 7 });
    // The holder keeps the device list locked for 1300ms, and the 50ms pause lets it take the lock
    // before the upload starts, so the walk has to wait for the lock and then still sends the
    // file.
    std::thread holder([this] {
        DeviceListGuard guard(registry.lock());
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TSendToServer upload(registry, { dataFolder(), "127.0.0.1", server.port() }, link);
    upload.start();
    EXPECT_TRUE(link.waitFinished());
    holder.join();
    EXPECT_EQ(link.shownFor(7), (std::vector { SendInProgress, SendDone }));
}

TEST_F(UploadTest, StopEndsAReplyWaitAndTheWalk)
{
    using namespace std::chrono_literals;
    const std::string first = deviceFile(8, "00008-010126.bin", "abc");
    const std::string second = deviceFile(9, "00009-010126.bin", "abc");
    // The server holds its identification reply for 1500ms, so a stop after 200ms catches the
    // upload while it waits for the reply.
    server.answer(Answer::Slow, Answer::Accept, 1500ms);
    setDevices(registry, { 8, 9 });
    TSendToServer upload(registry, { dataFolder(), "127.0.0.1", server.port() }, link);
    upload.start();
    std::this_thread::sleep_for(200ms);
    const auto stopped = std::chrono::steady_clock::now();
    upload.stop();
    EXPECT_TRUE(link.waitFinished(2s));
    // Less than a second from stop to the end shows the stop cut the reply wait short instead of
    // letting it run out.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
    upload.join();
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    // Device 9 is never reached, and neither file is deleted.
    EXPECT_TRUE(link.shownFor(9).empty());
}

TEST_F(UploadTest, ServerNamedByHostName)
{
    const std::string path = deviceFile(10, "00010-010126.bin", "abc");
    setDevices(registry, { 10 });
    // Adding 0x10000 to the port still reaches the server, as the expected SendDone shows, so only
    // the low 16 bits of the port are used; the name localhost goes through the name look-up.
    TSendToServer upload(registry, { dataFolder(), "localhost", server.port() + 0x10000 }, link);
    upload.start();
    EXPECT_TRUE(link.waitFinished());
    upload.join();
    EXPECT_EQ(upload.result(), SendDone);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(UploadTest, ReadOnlyFilesStayAndFoldersCannotBeOpened)
{
    const std::string readOnly = deviceFile(11, "00011-010126.bin", "abc");
    ASSERT_TRUE(platform::setReadOnly(readOnly, true));
    // A folder given the name of a day file is taken as a day file that cannot be opened.
    fs::create_directories(deviceFolderPath(dataFolder(), 12) + "/00012-010126.bin");
    EXPECT_EQ(run({ 11, 12 }), SendDone);
    // Accepted, but Windows does not delete a read-only file: it goes again with the next run.
    EXPECT_EQ(link.shownFor(11), (std::vector { SendInProgress, SendDone }));
    EXPECT_TRUE(fs::exists(readOnly));
    EXPECT_EQ(link.shownFor(12), (std::vector { SendInProgress, SendFileOpenError }));
}

TEST_F(UploadTest, FifosCountAsFilesThatCannotBeOpened)
{
    fs::create_directories(deviceFolderPath(dataFolder(), 13));
    UnwrittenFifo password(deviceFolderPath(dataFolder(), 13) + "/password.txt");
    UnwrittenFifo dayFile(deviceFolderPath(dataFolder(), 13) + "/00013-010126.bin");
    const std::string next = deviceFile(14, "00014-010126.bin", "abc");
    TSendStatus result {};
    // The day file of device 13 is a FIFO that nobody writes: the run must still finish, show
    // SendFileOpenError for it and go on to device 14.
    EXPECT_TRUE(dayFile.finishes([&] { result = run({ 13, 14 }); }));
    EXPECT_EQ(result, SendDone);
    EXPECT_EQ(link.shownFor(13), (std::vector { SendInProgress, SendFileOpenError }));
    EXPECT_EQ(link.shownFor(14), (std::vector { SendInProgress, SendDone }));

    fs::remove(dayFile.path());
    deviceFile(13, "00013-020126.bin", "abc");
    // A FIFO in place of password.txt gives a blank password field, as the eight blanks after the
    // device number (13) show.
    EXPECT_TRUE(password.finishes([&] { run({ 13 }); }));
    EXPECT_EQ(server.uploads().back().identification,
        bytesOf(std::string("\x1a\0\0\0\x01\0\0\0\x0d\0\0\0", 12) + "        020126"));
}

} // namespace

namespace {

using namespace std::chrono_literals;

// Larger than what the server's small receive buffer and our send buffer hold together, so the
// data record is still being sent when the server fails.
constexpr std::size_t StallingFileSize = 16 << 20;
// The small server receives with a 4096-byte buffer, far smaller than the 16 MiB file, so the data
// record is still being sent when the server closes or resets.
constexpr int SmallReceiveBuffer = 4096;

class SendFailureTest : public UploadTest {
protected:
    TestUploadServer smallServer { false, SmallReceiveBuffer };
};

TEST_F(SendFailureTest, ServerFailingInTheMiddleOfTheDataRecordGivesTransferErrorAndTheRunGoesOn)
{
    const std::pair<const char*, Answer> cases[] = {
        { "closed", Answer::CloseMidRecord },
        { "reset", Answer::ResetMidRecord },
    };
    // Each pass rewrites both files, so the large file of device 1 is sent again after the first
    // failure.
    for (const auto& [name, answer] : cases) {
        smallServer.answer(Answer::Accept, answer);
        const std::string big
            = deviceFile(1, "00001-010126.bin", std::string(StallingFileSize, 'x'));
        const std::string next = deviceFile(2, "00002-010126.bin", "abc");
        setDevices(registry, { 1, 2 });
        TSendToServer upload(registry, { dataFolder(), "127.0.0.1", smallServer.port() }, link);
        upload.start();
        EXPECT_TRUE(link.waitFinished(10s)) << name;
        upload.join();
        EXPECT_EQ(upload.result(), SendDone) << name;
        // The large file fails with SendTransferError and stays, but the run as a whole still ends
        // with SendDone.
        EXPECT_EQ(link.shownFor(1), (std::vector { SendInProgress, SendTransferError })) << name;
        EXPECT_TRUE(fs::exists(big)) << name;
        // The walk goes on with the next device.
        EXPECT_EQ(link.shownFor(2).size(), 2u) << name;
        link.reset();
        fs::remove(next);
    }
}

TEST_F(SendFailureTest, ServerThatStopsReadingFailsTheSendAfterTheBound)
{
    // The server would hold the connection far longer than the test waits.
    smallServer.answer(Answer::Accept, Answer::NeverRead, 30s);
    const std::string big = deviceFile(1, "00001-010126.bin", std::string(StallingFileSize, 'x'));
    setDevices(registry, { 1 });
    // The third bound, 300ms, is the send stall: with the server reading nothing, the send fails
    // after it, well within the 5s the test waits.
    TSendToServer upload(
        registry, { dataFolder(), "127.0.0.1", smallServer.port() }, link, { 30s, 30s, 300ms });
    upload.start();
    EXPECT_TRUE(link.waitFinished(5s));
    upload.join();
    EXPECT_EQ(link.shownFor(1), (std::vector { SendInProgress, SendTransferError }));
    EXPECT_TRUE(fs::exists(big));
}

// A look-up of the server's name that hangs, as one waiting for an unreachable name server does:
// stop abandons it, and the file stays for the next run.
TEST_F(UploadTest, StopEndsANameLookUpThatNeverCompletes)
{
    // The promises live in shared pointers held by the resolver, so a look-up left running after
    // the stop never touches a promise already gone.
    const auto asked = std::make_shared<std::promise<void>>();
    const auto release = std::make_shared<std::promise<void>>();
    const auto ended = std::make_shared<std::promise<void>>();
    std::future<void> lookingUp = asked->get_future();
    std::future<void> endedLater = ended->get_future();
    // The resolver reports that it was asked, blocks until the test releases it, then reports that
    // it ended and returns no address.
    platform::defaultIpv4Resolver
        = [asked, released = release->get_future().share(), ended](const std::string&) {
              asked->set_value();
              released.wait();
              ended->set_value();
              return std::optional<in_addr>();
          };
    const std::string path = deviceFile(1, "00001-010126.bin", "abc");
    setDevices(registry, { 1 });
    TSendToServer upload(registry, { dataFolder(), "upload.example", server.port() }, link);
    upload.start();
    const bool askedInTime = lookingUp.wait_for(10s) == std::future_status::ready;
    upload.stop();
    const bool finished = link.waitFinished(10s);
    // The look-up is released only after the stop has ended the run, so a finished run proves the
    // look-up was abandoned and not waited for.
    release->set_value();
    upload.join();
    // The resolver is a shared global, so it is put back for the tests after this one.
    platform::defaultIpv4Resolver = platform::resolveIpv4;
    EXPECT_TRUE(askedInTime);
    EXPECT_TRUE(finished) << "the stop should have abandoned the look-up";
    EXPECT_TRUE(link.shown().empty());
    EXPECT_TRUE(fs::exists(path));
    // Once released, the abandoned look-up still ends, so nothing stays blocked.
    EXPECT_EQ(endedLater.wait_for(10s), std::future_status::ready);
}

// A server that stops taking the record or never answers costs a run ten minutes, not forever.
TEST(UploadTimeoutsTest, EveryWaitHasItsBoundByDefault)
{
    const UploadTimeouts defaults;
    EXPECT_EQ(defaults.firstBytes, 600s);
    EXPECT_EQ(defaults.furtherBytes, 20s);
    EXPECT_EQ(defaults.sendStall, 600s);
}

TEST_F(UploadTest, StopEndsAConnectionAttemptThatNeverCompletes)
{
    // The listener leaves the connection attempt pending, so only the stop can end it.
    const FullListener full;
    const std::string path = deviceFile(1, "00001-010126.bin", "abc");
    setDevices(registry, { 1 });
    TSendToServer upload(registry, { dataFolder(), "127.0.0.1", full.port() }, link);
    upload.start();
    EXPECT_FALSE(link.waitFinished(500ms)) << "the attempt should still be waiting";
    const auto stopped = std::chrono::steady_clock::now();
    upload.stop();
    EXPECT_TRUE(link.waitFinished(2s));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
    upload.join();
    // No status is shown and the file stays, since nothing got as far as sending.
    EXPECT_TRUE(link.shown().empty());
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
