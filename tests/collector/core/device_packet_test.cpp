/*
 * Tests the device packet parser: HexPairToByte, decodeHexPairs, and ProcessDevicePacket driven by
 * a table of cases over a loopback socket pair. Each case feeds its receives in order to one
 * connection record, against a registry holding devices 123 and 124. After every step it checks
 * whether the connection stays open, what the server sent back and whether part of a packet is
 * still held. At the end it checks device 123's state and byte count, its data and log DayFiles,
 * its folder and password file, that unknown device 456 got no folder, and that the window was
 * asked for a refresh exactly when the state left NotDetected.
 */
#include "collector/core/block_store.h"
#include "collector/core/device_packet.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/collector/core/loopback_pair.h"
#include "tests/support/collector/device_blocks.h"

#include <filesystem>
#include <optional>
#include <vector>

using brisco::HexPairToByte;
using namespace testing_support;

namespace collector_tests {
namespace {

    // Eight characters, the longest password the database line form allows, and the one registered
    // for device 123.
    const std::string Password = "Pass_123";
    // The replies expected after a stored data block and after a configuration block.
    const std::string Data = brisco::DataReply;
    const std::string Conf = brisco::ConfigurationReply;

    // Data and configuration blocks of device 123 with its correct password; the table's sizes
    // show R records are 12 bytes each, so R(0, 2) is 24 bytes.
    std::string block(const std::string& bytes)
    {
        return dataBlock(123, Password, bytes);
    }
    std::string config(const std::string& bytes)
    {
        return configurationBlock(123, Password, bytes);
    }
    // Builds a header alone with every separator and the kind replaceable, so one case can break
    // one field at a time; the defaults give a valid data header of kind "##".
    std::string header(const std::string& number, const std::string& size, char at = '@',
        char l = 'L', char colon = ':', const std::string& kind = "##")
    {
        return blockHeader(kind, number, Password, size, at, l, colon);
    }
    std::string R(std::uint32_t first, std::uint32_t count)
    {
        return records(123, first, count);
    }

    // Only 0-9 and A-F are accepted; the characters that sit just outside those ranges in ASCII
    // ('/', ':', '@') are rejected, as is lower case.
    TEST(HexPairToByte, TakesUpperCaseDigitsOnly)
    {
        const struct {
            const char* pair;
            std::optional<std::uint8_t> value;
        } cases[] = {
            { "00", 0x00 },
            { "09", 0x09 },
            { "0A", 0x0A },
            { "F0", 0xF0 },
            { "FF", 0xFF },
            { "3f", std::nullopt },
            { "a0", std::nullopt },
            { "0G", std::nullopt },
            { "G0", std::nullopt },
            { " 1", std::nullopt },
            { "1 ", std::nullopt },
            { "/0", std::nullopt },
            { ":0", std::nullopt },
            { "@0", std::nullopt },
            { "-1", std::nullopt },
        };
        for (const auto& c : cases)
            EXPECT_EQ(HexPairToByte(c.pair[0], c.pair[1]), c.value) << c.pair;
    }

    // Long payloads are decoded many digits at once: a bad digit must be found wherever it
    // stands, in the wide part or in the bytes left over at the end.
    TEST(DecodeHexPairs, FindsABadDigitAtEveryPosition)
    {
        const std::string bytes = R(0, 6) + "\x01\xAB"; // 74 bytes
        const std::string hex = upperHex(bytes);
        std::vector<std::uint8_t> out(bytes.size());
        ASSERT_TRUE(brisco::decodeHexPairs(hex.data(), out.data(), bytes.size()));
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
        // Each bad character is placed at each of the 148 hex digits in turn, so it is found both
        // in the part decoded many digits at once and in the two-byte tail; NUL and a byte above
        // 0x7F are included.
        for (const char bad : { 'a', 'f', 'G', '/', ':', '@', '\0', '\xB0' })
            for (std::size_t at = 0; at < hex.size(); ++at) {
                std::string text = hex;
                text[at] = bad;
                EXPECT_FALSE(brisco::decodeHexPairs(text.data(), out.data(), bytes.size()))
                    << "digit " << at << " is " << static_cast<int>(bad);
            }
    }

    // One receive: the bytes, whether the connection stays open, what is answered, and whether
    // a packet is left incomplete, waiting for more.
    struct Step {
        std::string packet;
        bool keepOpen;
        std::string reply;
        bool waiting = false;
    };

    enum class Created { Nothing, Folder, Password }; // the device folder, then its password.txt

    // state and receivedBytes are device 123's at the end; dataFile is the content expected in
    // today's "bin" DayFile and logFile in its "log" one, with nullopt meaning the file must not
    // exist.
    struct PacketCase {
        const char* name;
        std::vector<Step> steps;
        brisco::TDeviceState state;
        std::uint32_t receivedBytes;
        std::optional<std::string> dataFile; // none: absent
        Created created;
        std::optional<std::string> logFile = std::nullopt;
    };

    // Lets gtest print a failing case by its name rather than by its raw bytes.
    void PrintTo(const PacketCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    // Three 12-byte records, 36 bytes.
    const std::string FileOf36 = R(0, 3);
    // The size field of MaxBlockSize; the table shows this size accepted (the block waits for its
    // bytes) while one byte more is refused. The size field is eight hex digits of a little-endian
    // 32-bit value, as "0c000000" for 12 and "00000080" for 2^31 show.
    const std::string Size2MiB = sizeField(brisco::MaxBlockSize);

    // Every step of the packet checks with its outcome: refused (closed), dropped or stored.
    const PacketCase PacketCases[] = {
        { "FINISH as the first packet changes nothing", { { "FINISH", true, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "FINISH as a prefix finishes the device of the last header",
            { { block(R(0, 2)), true, Data }, { "FINISHED" + block(R(2, 1)), true, "" } },
            brisco::Finished, 24, R(0, 2), Created::Password },
        { "a start that is neither a header nor FINISH", { { "FINIX", false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "a header cut short waits for its rest",
            { { header("00123", sizeField(0)).substr(0, 25), true, "", true } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "a header cut short by garbage is refused at once",
            { { "#", true, "", true }, { "@", false, "" } }, brisco::NotDetected, 0, std::nullopt,
            Created::Nothing },
        { "a header cut short with a wrong at sign is refused at once",
            { { header("00123", sizeField(0), '#').substr(0, 10), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "a header cut short with a wrong letter L is refused at once",
            { { header("00123", sizeField(0), '@', 'l').substr(0, 20), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "FINISH split over receives", { { "FIN", true, "", true }, { "ISH", true, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "kind neither ## nor @@",
            { { header("00123", sizeField(0), '@', 'L', ':', "#@"), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "no digit in the number", { { header("abcde", sizeField(0)), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "number 00000", { { header("00000", sizeField(0)), false, "" } }, brisco::NotDetected, 0,
            std::nullopt, Created::Nothing },
        { "a minus makes the number too large", { { header("-0123", sizeField(0)), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "unknown number creates nothing", { { header("00456", sizeField(0)), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "wrong at sign", { { header("00123", sizeField(0), '#'), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "wrong letter L", { { header("00123", sizeField(0), '@', 'l'), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "wrong colon", { { header("00123", sizeField(0), '@', 'L', ';'), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Nothing },
        { "wrong password creates the folder only",
            { { dataBlock(123, "Pass_124", ""), false, "" } }, brisco::NotDetected, 0, std::nullopt,
            Created::Folder },
        { "lower-case size", { { header("00123", "0c000000") + R(0, 1), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Password },
        { "lower-case payload digit",
            { { header("00123", sizeField(12)) + "3030303030303030303030a0", false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Password },
        { "size of 2^31", { { header("00123", "00000080"), false, "" } }, brisco::NotDetected, 0,
            std::nullopt, Created::Password },
        { "size just over 2 MiB",
            { { header("00123", sizeField(brisco::MaxBlockSize + 1)), false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Password },
        { "2 MiB with fewer bytes is dropped",
            { { header("00123", Size2MiB) + upperHex(R(0, 2)), true, "", true },
                { block(R(0, 1)), true, Data } },
            brisco::Receiving, 12, R(0, 1), Created::Password },
        { "fewer payload bytes than declared wait for the rest",
            { { header("00123", sizeField(24)) + upperHex(R(0, 1)), true, "", true } },
            brisco::NotDetected, 0, std::nullopt, Created::Password },
        { "a new header drops a header cut short",
            { { block(R(0, 1)).substr(0, 20), true, "", true }, { block(R(1, 1)), true, Data } },
            brisco::Receiving, 12, R(1, 1), Created::Password },
        { "FINISH drops an incomplete block",
            { { block(R(0, 2)).substr(0, 40), true, "", true }, { "FINISH", true, "" } },
            brisco::Finished, 0, std::nullopt, Created::Password },
        { "two blocks in one receive are answered twice",
            { { block(R(0, 1)) + block(R(1, 1)), true, Data + Data } }, brisco::Receiving, 24,
            R(0, 2), Created::Password },
        { "a block and FINISH in one receive", { { block(R(0, 1)) + "FINISH", true, Data } },
            brisco::Finished, 12, R(0, 1), Created::Password },
        { "split inside the header",
            { { block(R(0, 2)).substr(0, 11), true, "", true },
                { block(R(0, 2)).substr(11), true, Data } },
            brisco::Receiving, 24, R(0, 2), Created::Password },
        { "split at the end of the header",
            { { block(R(0, 2)).substr(0, 26), true, "", true },
                { block(R(0, 2)).substr(26), true, Data } },
            brisco::Receiving, 24, R(0, 2), Created::Password },
        { "split inside a hex pair",
            { { block(R(0, 2)).substr(0, 26 + 7), true, "", true },
                { block(R(0, 2)).substr(26 + 7), true, Data } },
            brisco::Receiving, 24, R(0, 2), Created::Password },
        { "split in three, the next block glued to the last part",
            { { block(R(0, 2)).substr(0, 5), true, "", true },
                { block(R(0, 2)).substr(5, 30), true, "", true },
                { block(R(0, 2)).substr(35) + block(R(2, 1)), true, Data + Data } },
            brisco::Receiving, 36, R(0, 3), Created::Password },
        { "configuration block split inside its unused half",
            { { config("conf").substr(0, 28), true, "", true },
                { config("conf").substr(28, 3), true, "", true },
                { config("conf").substr(31), true, Conf } },
            brisco::Receiving, 4, std::nullopt, Created::Password, "conf" },
        { "a continuation that is not hex is refused",
            { { block(R(0, 2)).substr(0, 40), true, "", true }, { "3G", false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Password },
        { "a bad digit cut from its pair is refused",
            { { block(R(0, 2)).substr(0, 26 + 4) + "a", true, "", true }, { "0", false, "" } },
            brisco::NotDetected, 0, std::nullopt, Created::Password },
        { "odd byte alone in the next receive is ignored",
            { { block(R(0, 1)), true, Data }, { "7", true, "" }, { block(R(1, 1)), true, Data } },
            brisco::Receiving, 24, R(0, 2), Created::Password },
        { "two bytes after a block begin a packet", { { block(R(0, 1)) + "77", false, Data } },
            brisco::Receiving, 12, R(0, 1), Created::Password },
        { "number 00123 with leading zeros", { { block(R(0, 1)), true, Data } }, brisco::Receiving,
            12, R(0, 1), Created::Password },
        { "number read as the C scan reads it",
            { { header(" +123", sizeField(12)) + upperHex(R(0, 1)), true, Data } },
            brisco::Receiving, 12, R(0, 1), Created::Password },
        { "26-byte empty block is stored and answered",
            { { header("00123", sizeField(0)), true, Data } }, brisco::Receiving, 0, "",
            Created::Password },
        { "27-byte empty block ignores the odd byte",
            { { header("00123", sizeField(0)) + "Z", true, Data } }, brisco::Receiving, 0, "",
            Created::Password },
        { "odd last byte of a data block is ignored", { { block(R(0, 2)) + "7", true, Data } },
            brisco::Receiving, 24, R(0, 2), Created::Password },
        { "13 bytes: not stored, an empty DayFile stays", { { block("0123456789ABC"), true, "" } },
            brisco::NotDetected, 0, "", Created::Password },
        { "24 bytes sent twice are stored once, counted twice",
            { { block(R(0, 2)), true, Data }, { block(R(0, 2)), true, Data } }, brisco::Receiving,
            48, R(0, 2), Created::Password },
        { "36-byte block overlapping by one record",
            { { block(FileOf36), true, Data }, { block(R(2, 3)), true, Data } }, brisco::Receiving,
            72, R(0, 5), Created::Password },
        { "configuration blocks are appended again",
            { { config("conf-bytes"), true, Conf }, { config("conf-bytes"), true, Conf } },
            brisco::Receiving, 20, std::nullopt, Created::Password, "conf-bytesconf-bytes" },
        { "blocks go on after FINISH on one connection",
            { { "FINISH", true, "" }, { block(R(0, 1)), true, Data }, { "FINISH", true, "" },
                { block(R(1, 1)), true, Data } },
            brisco::Receiving, 24, R(0, 2), Created::Password },
    };

    // Adds the case table as a parameter to the fixture's registry, data folder and listener
    // context.
    class PacketSteps : public CollectorFixture,
                        public ::testing::WithParamInterface<PacketCase> { };

    TEST_P(PacketSteps, GiveTheirOutcome)
    {
        const PacketCase& c = GetParam();
        // A fresh registry per case: device 123 with Password, and 124 with another password.
        registerDevices({ { 123, Password }, { 124, "other" } });
        // ProcessDevicePacket is given the server end; its replies are read back per step through
        // the pair.
        LoopbackPair pair;
        // One connection record for the whole case, carried across its steps; this is what lets a
        // header, a hex pair or FINISH split over receives join up, and what lets a later FINISH
        // finish the device of the last header read.
        brisco::TConnVars conn;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.packet.substr(0, 40));
            // The return value says whether the connection stays open: false for a refused packet,
            // and true for a dropped or stored one or one still waiting for more bytes.
            EXPECT_EQ(brisco::ProcessDevicePacket(
                          context, conn, pair.server, step.packet.data(), step.packet.size()),
                step.keepOpen);
            // The reply is compared per step: two blocks in one receive must bring two replies,
            // and a step with no complete block must bring none.
            EXPECT_EQ(pair.sentByServer(), step.reply);
            // The record holds nothing of a packet between whole packets.
            EXPECT_EQ(conn.blockType != brisco::NoBlock || conn.headerCount > 0, step.waiting);
            if (!step.waiting) {
                EXPECT_EQ(conn.expectedSize, 0u);
                EXPECT_FALSE(conn.blockBuffer);
            }
        }
        EXPECT_EQ(entry(123).state, c.state);
        // Every stored block adds its declared size, repeats included: 24 bytes sent twice give
        // 48, and 36 then an overlapping 36 give 72.
        EXPECT_EQ(entry(123).receivedBytes, c.receivedBytes);
        EXPECT_EQ(std::filesystem::exists(dayFile(123)), c.dataFile.has_value());
        if (c.dataFile) {
            // The data file keeps no duplicate bytes: 24 bytes sent twice are stored once, and
            // R(0, 3) then R(2, 3) leave R(0, 5), 60 bytes. A 13-byte payload gets no reply yet
            // leaves an empty file behind.
            EXPECT_EQ(readFile(dayFile(123)), *c.dataFile);
        }
        EXPECT_EQ(std::filesystem::exists(dayFile(123, "log")), c.logFile.has_value());
        if (c.logFile) {
            // Configuration blocks are appended every time, so the same block twice leaves its
            // bytes twice.
            EXPECT_EQ(readFile(dayFile(123, "log")), *c.logFile);
        }
        // Errors found before the number is known create nothing; a wrong password creates only
        // the folder; errors after the password check, such as a bad size or a lower-case payload
        // digit, come after password.txt already exists.
        EXPECT_EQ(std::filesystem::exists(deviceFolder(123)), c.created != Created::Nothing);
        EXPECT_EQ(std::filesystem::exists(passwordFile(123)), c.created == Created::Password);
        EXPECT_FALSE(std::filesystem::exists(deviceFolder(456)));
        // A refresh is asked for exactly when some packet changed device 123's state.
        EXPECT_EQ(window.refreshRequests > 0, c.state != brisco::NotDetected);
    }

    // gtest allows only letters, digits and '_' in parameter names, so every other character of
    // the case name becomes '_'.
    std::string caseName(const ::testing::TestParamInfo<PacketCase>& info)
    {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }

    INSTANTIATE_TEST_SUITE_P(Table, PacketSteps, ::testing::ValuesIn(PacketCases), caseName);

} // namespace
} // namespace collector_tests
