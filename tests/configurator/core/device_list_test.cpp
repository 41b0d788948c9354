/*
 * Tests the device record list. PutDeviceRecord appends a record whose number is new, or replaces
 * in place the record that already holds that number. FindDeviceRecord gives a record's index or
 * -1, and ClearDeviceRecords empties the list. Texts in a stored record are cut to each field's
 * length and end at a zero byte. A full list refuses only new numbers.
 */
#include "configurator/core/device_list.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

// Builds a record with only a number and a password set and every other field at its default, so
// comparing with it shows that a replacement drops fields the new record leaves empty.
VeskField device(std::int32_t number, const std::string& password = "pass0000")
{
    VeskField record;
    record.number = number;
    record.password = password;
    return record;
}

std::vector<std::int32_t> numbers(const SERIALList& list)
{
    std::vector<std::int32_t> result;
    for (const VeskField& record : list)
        result.push_back(record.number);
    return result;
}

} // namespace

TEST(DeviceList, NewNumbersGoToTheEndAndAReplacedRecordKeepsItsPlace)
{
    SERIALList list;
    EXPECT_EQ(FindDeviceRecord(list, 1), -1);
    PutDeviceRecord(list, device(7));
    PutDeviceRecord(list, device(3));
    PutDeviceRecord(list, device(9));
    VeskField again = device(3, "newpass1");
    again.ip = "10.0.0.1";
    EXPECT_TRUE(PutDeviceRecord(list, again));
    // Number 3 was added second, so its replacement stays at index 1 and does not move to the end.
    EXPECT_EQ(numbers(list), (std::vector<std::int32_t> { 7, 3, 9 }));
    EXPECT_EQ(FindDeviceRecord(list, 3), 1);
    EXPECT_EQ(FindDeviceRecord(list, 4), -1);
    EXPECT_EQ(list[1], again);

    // A replacement is the whole new record: fields it leaves empty become empty.
    PutDeviceRecord(list, device(3));
    EXPECT_EQ(list[1], device(3));

    ClearDeviceRecords(list);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(FindDeviceRecord(list, 7), -1);
}

TEST(DeviceList, TextsAreCutToTheirFields)
{
    VeskField record = device(5, "123456789");
    record.pin = "12345";
    record.apnApn = std::string(41, 'a');
    record.apnUsr = std::string(31, 'u');
    record.apnPwd = std::string(31, 'p');
    record.ip = std::string(25, '1');
    record.port = "1234567";
    record.telNum = std::string(21, '7');
    record.ussd = "*100#*100#*";
    SERIALList list;
    PutDeviceRecord(list, record);
    ASSERT_EQ(list.count(), 1u);
    const VeskField& kept = list[0];
    EXPECT_EQ(kept.password, "12345678");
    EXPECT_EQ(kept.pin, "1234");
    EXPECT_EQ(kept.apnApn, std::string(40, 'a'));
    EXPECT_EQ(kept.apnUsr, std::string(30, 'u'));
    EXPECT_EQ(kept.apnPwd, std::string(30, 'p'));
    EXPECT_EQ(kept.ip, std::string(20, '1'));
    EXPECT_EQ(kept.port, "123456");
    EXPECT_EQ(kept.telNum, std::string(20, '7'));
    EXPECT_EQ(kept.ussd, "*100#*100#");

    // The eight password bytes hold a zero after "ab", so the stored text stops at that zero and
    // drops the five letters behind it.
    PutDeviceRecord(list, device(5, std::string("ab\0cdefg", 8)));
    EXPECT_EQ(list[0].password, "ab");
}

TEST(DeviceList, FullListStillReplacesInPlaceButRefusesANewNumber)
{
    SERIALList list;
    // Numbers 1 to Capacity fill the list in order, so number n sits at index n - 1, which is why
    // 500 is found at 499.
    for (std::int32_t number = 1; number <= std::int32_t(SERIALList::Capacity); ++number)
        ASSERT_TRUE(PutDeviceRecord(list, device(number)));
    ASSERT_EQ(list.count(), SERIALList::Capacity);

    // A new number on a full list returns false and changes nothing, while a number already
    // present is still replaced in place.
    EXPECT_FALSE(PutDeviceRecord(list, device(5000, "refused0")));
    EXPECT_EQ(FindDeviceRecord(list, 5000), -1);

    EXPECT_TRUE(PutDeviceRecord(list, device(500, "changed0")));
    EXPECT_EQ(list.count(), SERIALList::Capacity);
    EXPECT_EQ(FindDeviceRecord(list, 500), 499);
    EXPECT_EQ(list[499].password, "changed0");
}
