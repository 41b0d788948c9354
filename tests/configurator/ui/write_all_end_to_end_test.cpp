/*
 * Drives one whole write the way a user would: fields are retyped with key events, Button5 is
 * clicked, and the outcome is checked in three places. These are the scripted device's settings,
 * the database and companion files on disk, and a reload of the database compared with the record
 * the window holds.
 */
#include "configurator/core/device_database_reader.h"
#include "tests/configurator/ui/write_all_fixture.h"
#include "tests/support/common/screenshot.h"

#include <QTest>

namespace {

using tarnel_testing::WriteAllTest;
using testing_support::readFile;

// Select-all followed by Delete empties the field first, so the typed text replaces the old value
// instead of being inserted into it; keyClicks then sends one key event per character.
void retype(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// A device read into the window, edited by the user and written with the button: the device
// holds the new settings, and the database and its companion on disk hold its record.
TEST_F(WriteAllTest, DeviceReadEditedAndWrittenThroughTheWindow)
{
    retype(form.Edit6, "Secret_7");
    retype(form.Edit1, "30");
    retype(form.Edit2, "300");
    retype(form.ip, "10.20.30.40");
    retype(form.port, "7001");
    retype(form.WiFiName, "Garage_5");
    // WEP with bit64 makes the device receive the key prefixed with size code 1, which is why
    // held.wkey below is "1:k3y99".
    form.WEP->click();
    form.bit64->click();
    retype(form.WiFiKey, "k3y99");
    QTest::mouseClick(form.Button5, Qt::LeftButton);

    EXPECT_EQ(form.CommandInfo->text(), "Данные успешно записаны в устройство");
    // An empty reporter means no error message was shown anywhere on the click's path.
    EXPECT_TRUE(reporter.shown.isEmpty());
    const testing_support::NorvexSettings& held = device.settings;
    EXPECT_EQ(held.password, "Secret_7");
    EXPECT_EQ(held.rate, 30);
    EXPECT_EQ(held.period, 300);
    EXPECT_EQ(held.serverIp, "10.20.30.40");
    EXPECT_EQ(held.serverPort, "7001");
    EXPECT_EQ(held.accessPoint, "Garage_5");
    EXPECT_EQ(held.wkey, "1:k3y99");
    // MAC, serial number and counter were not typed; they come from the fixture's read of device
    // 00001, and the counter 3600 + 65536 = 69136 equals the FL_SET_COUNT_R value a version 40
    // write sends.
    EXPECT_EQ(held.mac, "00 50 25 fe a0 72");
    EXPECT_EQ(held.serialNumber, "00001");
    EXPECT_EQ(held.counter, 3600u + 65536u);
    EXPECT_EQ(held.ndist, 1);
    // The device keeps the five meaningful bytes of input 1, without the 16 zero bytes of padding
    // the command carries.
    EXPECT_EQ(held.inputs[0], tarnel_testing::hexBytes("7B 64 14 00 00"));

    const std::string database = databasePath().toStdString();
    // Every database line lists all fields, with the ones the window does not set, such as TELNUM
    // or APNAPN, written empty; lines end in CR LF.
    EXPECT_EQ(readFile(database),
        "Norvex database 1.3\r\n1 records\r\n00001:\tPASSWORD=Secret_7;\tTELNUM=;\tPIN=;\t"
        "PERIODWR=30;\tPERIODSEND=300;\tAPNAPN=;\tAPNUSR=;\tAPNPWD=;\tIP=10.20.30.40;\t"
        "PORT=7001;\tUSSD=\r\n");
    // The companion file keeps only the serial number and password of each record.
    EXPECT_EQ(readFile(dir.file("devices-srv.nvx")),
        "Norvex database 1.3\r\n1 records\r\n00001:\tPASSWORD=Secret_7;\r\n");
    tarnel::SERIALList readBack;
    ASSERT_EQ(tarnel::LoadDeviceDatabase(database, readBack), tarnel::LoadResult::Loaded);
    ASSERT_EQ(readBack.count(), 1u);
    // Loading the saved file must give back a record equal to the one in memory, so saving and
    // loading agree; number and periodSend are then checked by value.
    EXPECT_EQ(readBack[0], (*form.deviceRecords())[0]);
    EXPECT_EQ(readBack[0].number, 1);
    EXPECT_EQ(readBack[0].periodSend, 300);

    testing_support::saveScreenshot(&form, dir.path(), "tarnel-after-write");
}

} // namespace
