/*
 * Runs the read-all started by Button1Click. A ReadAllSequence opens the adapter link and reads
 * the firmware version. Unless UnReadBox is checked, it then reads the periods, the password, the
 * recording options, the input and control-point records and the network settings, and sets each
 * value on the form's controls. Each step sends a command through FormatCommand, and
 * ExchangeCommand waits for either a fixed-size answer or a text answer that an AnswerTest
 * accepts. A fatal step shows red text, closes the link and makes run return false, while other
 * steps only show their error and let the run continue. A period with all bits set, or an "EMPTY"
 * password, marks the device as not configured, and the closing message reports that.
 */
#include "configurator/core/answer_test.h"
#include "configurator/core/control_point_record.h"
#include "configurator/core/input_record.h"
#include "configurator/core/little_endian.h"
#include "configurator/core/read_answers.h"
#include "configurator/core/scan_form.h"
#include "configurator/ui/gps_conf_form.h"

#include "platform/cp1251.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

// The read-all: the device's firmware version and settings into the window, one command after the
// other over the adapter link. Nothing repaints meanwhile, so only the last text is seen.
namespace tarnel {

namespace {
    // A short beep for an unset period, sounded only by the steps that ask for it.
    constexpr std::uint32_t UnsetBeepHz = 500;
    constexpr std::uint32_t UnsetBeepMs = 50;
    // A single beep at the end when any value was unset.
    constexpr std::uint32_t NotConfiguredBeepHz = 550;
    constexpr std::uint32_t NotConfiguredBeepMs = 100;
    // The firmware that has the analog and counter periods, and the one with the later settings.
    constexpr std::int32_t PeriodsVersion = 30;
    // FirmwareVersion is major * 100 + minor, so a version of 0.35 gives 35: the run reads the
    // periods but skips the mode, width and records.
    constexpr std::int32_t RecordsVersion = 40;
    // The key text follows "WKEY=n:", which is 5 + 1 + 1 = 7 characters when n has one digit.
    constexpr std::size_t WiFiKeyOffset = 7;

    // Compared against the start of an answer.
    const char* const Unset = "EMPTY";

    QString decimal(std::int64_t value)
    {
        return QString::number(value);
    }
}

// One run of the read-all over the window's link; it sets the controls from code so that their
// reactions run.
class ReadAllSequence {
public:
    // Holds references to the form and its link, so each sequence lives only for one run inside
    // the click handler.
    explicit ReadAllSequence(TGpsConfForm& form)
        : form_(form)
        , link_(form.AdapterLink)
    {
    }

    bool run();

private:
    // Sends the command and reads a fixed-size answer until all of it has arrived.
    bool readFixed(const char* command, std::span<char> answer);
    // Sends the command and reads a text answer into the cleared text area.
    bool readText(const char* command, std::int32_t size, const AnswerTest& test);
    std::string textValue(std::size_t offset) const;
    std::int32_t textNumber(std::string_view form) const;

    // A fatal step's end: its text in red, the link closed.
    bool fail(const char* text);
    void showCommand();
    void unset(bool beep);

    bool readSettings();
    bool readPeriods();
    // A period of valueSize bytes at the answer's start; all bits set mean the device holds none.
    bool readPeriod(const char* command, std::size_t answerSize, std::size_t valueSize,
        const char* failure, bool beepWhenUnset, const std::function<void(std::uint32_t)>& show);
    void readRecordingOptions();
    void readRecords();
    // A record the run goes past when it fails; an answer "EMPTY" holds none.
    void readRecord(const std::string& command, std::size_t size, const char* failure,
        const std::function<void(std::string_view)>& apply);
    bool readNetwork();
    bool readNetworkText(const char* command, std::int32_t size, const char* prefix,
        QLineEdit* field, const char* failure);
    bool readWiFiKey();
    void endMessage();

    TGpsConfForm& form_;
    DeviceLink& link_;
    // Set by unset and read by endMessage.
    bool notConfigured_ = false;
    // Shared by every text read. Each readText clears it, so textValue and textNumber must be
    // called before the next text command.
    std::array<char, TextAnswerSize> textArea_ {};
};

// acceptComplete accepts only an answer that fills the whole span.
bool ReadAllSequence::readFixed(const char* command, std::span<char> answer)
{
    link_.FormatCommand("%s", command);
    return link_.ExchangeCommand(
        answer, static_cast<std::int32_t>(answer.size()), acceptComplete());
}

bool ReadAllSequence::readText(const char* command, std::int32_t size, const AnswerTest& test)
{
    link_.FormatCommand("%s", command);
    return link_.ExchangeCommand(textArea_, size, test, AnswerArea::Clear);
}

std::string ReadAllSequence::textValue(std::size_t offset) const
{
    // bytesDone limits the value to the bytes that arrived in the last exchange.
    return textAnswerValue(textArea_, link_.bytesDone(), offset);
}

std::int32_t ReadAllSequence::textNumber(std::string_view form) const
{
    // The test accepted the answer only when the form yielded its number.
    return scanNumbers(answerText(textArea_), form).front();
}

// Returns false so that callers can write "return fail(...)".
bool ReadAllSequence::fail(const char* text)
{
    form_.showErrorText(text);
    link_.CloseDeviceLink();
    return false;
}

void ReadAllSequence::showCommand()
{
    form_.showText(platform::fromCp1251(link_.commandBuffer().text()));
}

void ReadAllSequence::unset(bool beep)
{
    if (beep)
        form_.services_.sound.beep(UnsetBeepHz, UnsetBeepMs);
    notConfigured_ = true;
}

bool ReadAllSequence::run()
{
    // When the link fails to open there is nothing to close. A denied access gets its own message.
    if (!link_.OpenDeviceLink()) {
        if (link_.openDenied())
            form_.showAdapterAccessDenied();
        else
            form_.showErrorText("Ошибка при открытии порта USB");
        return false;
    }

    std::array<char, 10> version {};
    if (!readFixed("FL_READ_VERSION$", version))
        return fail("Ошибка чтения версии устройства");
    // Fewer than two numbers means the answer did not match the version pattern.
    const std::vector<std::int32_t> numbers = scanFixedAnswer(version, "WIFI-%d.%d");
    if (numbers.size() < 2)
        return fail("Неизвестная версия");
    form_.Panel16->setText("Ver. " + decimal(numbers[0]) + "." + decimal(numbers[1]));
    // For example, numbers 0 and 40 show "Ver. 0.40" and store 40.
    form_.FirmwareVersion = numbers[0] * 100 + numbers[1];
    showCommand();

    // Stops after the version and returns true. The input modes and the closing message are
    // skipped.
    if (form_.UnReadBox->isChecked()) {
        form_.showFinalText("Параметры не были считаны");
        link_.CloseDeviceLink();
        return true;
    }
    if (!readSettings())
        return false;
    // The link is closed before the input modes are adjusted and the final message is shown.
    link_.CloseDeviceLink();
    form_.DefaultInputModes();
    endMessage();
    return true;
}

bool ReadAllSequence::readSettings()
{
    if (!readPeriods())
        return false;
    std::array<char, 8> password {};
    // An "EMPTY" password marks the device as not configured without a beep and leaves Edit6 as it
    // was.
    if (!readFixed("GSM_GET_PASSWORD$", password))
        return fail("Ошибка чтения пароля");
    if (answerBeginsWith(password, Unset))
        unset(false);
    else
        form_.Edit6->setText(platform::fromCp1251(answerText(password)));

    readRecordingOptions();
    // Only firmware from RecordsVersion answers the record commands.
    if (form_.FirmwareVersion >= RecordsVersion)
        readRecords();
    return readNetwork();
}

bool ReadAllSequence::readPeriods()
{
    // Makes a callback that writes the value in decimal to the given field.
    auto into = [](QLineEdit* field) {
        return [field](std::uint32_t value) { field->setText(decimal(value)); };
    };
    // The rate comes in a 4-byte answer, but only its low 2 bytes count. The send period is shown
    // as a signed number.
    if (!readPeriod("FL_GET_RATE$", 4, 2, "Ошибка чтения периода записи", false, into(form_.Edit1))
        || !readPeriod("GSM_GET_PERIODSEND$", 4, 4, "Ошибка чтения периода отправки", true,
            [this](std::uint32_t value) {
                form_.Edit2->setText(decimal(static_cast<std::int32_t>(value)));
            }))
        return false;
    if (form_.FirmwareVersion < PeriodsVersion)
        return true;
    // From version 40 the answer carries the counter period of inputs 3 and 4 in its high half.
    const std::size_t counterSize = form_.FirmwareVersion >= RecordsVersion ? 4 : 2;
    // A 2-byte answer. The counter read takes 2 or 4 bytes depending on the firmware.
    return readPeriod("FL_GET_ADD_R$", 2, 2, "Ошибка чтения периода записи аналоговых входов", true,
               into(form_.AnalogTime))
        && readPeriod("FL_GET_COUNT_R$", counterSize, counterSize,
            "Ошибка чтения периода записи счётчиков", true,
            [this, counterSize](std::uint32_t value) {
                // For example, 0x003C0E10 shows 3600 for inputs 1 and 2 and 60 for inputs 3 and 4.
                form_.CounterTime->setText(decimal(value & 0xFFFF));
                if (counterSize == 4)
                    form_.CounterTime34->setText(decimal(value >> 16));
            });
}

bool ReadAllSequence::readPeriod(const char* command, std::size_t answerSize, std::size_t valueSize,
    const char* failure, bool beepWhenUnset, const std::function<void(std::uint32_t)>& show)
{
    // The buffer starts zeroed and only the first answerSize bytes are filled, so reading all 4
    // bytes gives the answer's own value. A 2-byte answer FF FF reads as 0xFFFF and counts as
    // unset.
    std::array<char, 4> answer {};
    if (!readFixed(command, std::span(answer).first(answerSize)))
        return fail(failure);
    // Masking by the value size drops the upper bytes that a 4-byte answer carries around a 2-byte
    // value.
    const std::uint32_t allBits = valueSize == 4 ? 0xFFFFFFFF : 0xFFFF;
    const std::uint32_t value = ReadUint32LE(std::string_view(answer.data(), answer.size()), 0);
    if ((value & allBits) == allBits)
        unset(beepWhenUnset);
    else
        show(value & allBits);
    showCommand();
    return true;
}

// Steps whose failure the run goes past: their red text is replaced by a later one.
void ReadAllSequence::readRecordingOptions()
{
    // An answer starting "NDIST=1" selects item 0 and anything else selects item 1.
    // WriteMethodChange is called here so the dependent controls follow the new index.
    std::array<char, 7> ndist {};
    if (readFixed("FL_GET_NDIST$", ndist)) {
        form_.WriteMethod->setCurrentIndex(answerBeginsWith(ndist, "NDIST=1") ? 0 : 1);
        form_.WriteMethodChange();
        showCommand();
    } else {
        form_.showErrorText("Ошибка чтения способа записи");
    }
    if (form_.FirmwareVersion < RecordsVersion)
        return;

    std::array<char, 6> mode {};
    if (readFixed("FL_GET_MODE$", mode)) {
        // Bit 0 clear checks StaticBox: MODE=2 checks it and MODE=3 clears it. An answer that does
        // not match leaves the box unchanged.
        const std::vector<std::int32_t> number = scanFixedAnswer(mode, "MODE=%d");
        if (!number.empty())
            form_.StaticBox->setChecked((number.front() & 1) == 0);
    } else {
        form_.showErrorText("Ошибка чтения режима работы");
    }

    std::array<char, 7> wide {};
    if (readFixed("FL_GET_WIDE$", wide))
        form_.WideWrite->setChecked(answerBeginsWith(wide, "RWIDE=0"));
    else
        form_.showErrorText("Ошибка чтения способа записи");
}

void ReadAllSequence::readRecords()
{
    const char* const inputFailures[]
        = { "Ошибка чтения способа записи", "Ошибка чтения способа записи 2",
              "Ошибка чтения способа записи 3", "Ошибка чтения способа записи 4" };
    // Commands take the form "GSM_GET_SMS,n$", with a comma.
    for (int n = 1; n <= InputCount; ++n)
        readRecord("GSM_GET_SMS," + std::to_string(n) + "$", InputRecordReadSize,
            inputFailures[n - 1],
            [&](std::string_view record) { form_.ApplyInputRecord(n, record); });

    const char* const pointFailures[] = { "Ошибка чтения первой контрольной точки",
        "Ошибка чтения второй контрольной точки", "Ошибка чтения третьей контрольной точки" };
    for (int n = 1; n <= ControlPointCount; ++n)
        readRecord("GSM_GET_CPOINT" + std::to_string(n) + "$", ControlPointRecordSize,
            pointFailures[n - 1],
            [&](std::string_view record) { form_.ApplyControlPointRecord(n, record); });
    // Runs over every point, including those whose record failed or was "EMPTY".
    form_.PadMinuteFractions();
}

void ReadAllSequence::readRecord(const std::string& command, std::size_t size, const char* failure,
    const std::function<void(std::string_view)>& apply)
{
    // Sized to the record, so readFixed waits for exactly size bytes.
    std::string record(size, '\0');
    if (!readFixed(command.c_str(), record))
        form_.showErrorText(failure);
    else if (!answerBeginsWith(record, Unset))
        apply(record);
}

bool ReadAllSequence::readNetwork()
{
    if (!readText("GDHCP$", 8, acceptTextForm("DHCP=%d;")))
        return fail("Ошибка чтения DHCP");
    // DHCP=1 checks AutoIP and any other number checks RadioButton6.
    if (textNumber("DHCP=%d;") == 1)
        form_.AutoIP->setChecked(true);
    else
        form_.RadioButton6->setChecked(true);

    if (!readText("GAUTH$", 8, acceptTextForm("AUTH=%d;")))
        return fail("Ошибка чтения типа авторизации");
    // AUTH=1 selects the second authentication item and any other number selects the first.
    form_.Sert->setCurrentIndex(textNumber("AUTH=%d;") == 1 ? 1 : 0);

    if (!readNetworkText("GSERIP$", 23, "SERIP=", form_.ip, "Ошибка чтения IP сервера")
        || !readNetworkText("GSERPORT$", 15, "SERPORT=", form_.port, "Ошибка чтения SERPORT"))
        return false;
    // The device's own addresses only when it does not take one automatically, as just read.
    if (form_.RadioButton6->isChecked()
        && (!readNetworkText("GDEVIP$", 23, "DEVIP=", form_.DevIP, "Ошибка чтения DEVIP")
            || !readNetworkText("GNETMASK$", 25, "NETMASK=", form_.Netmask, "Ошибка чтения NETMASK")
            || !readNetworkText("GDEFGW$", 23, "DEFGW=", form_.DefGW, "Ошибка чтения DEFGW")))
        return false;
    // The key and access point name are read last, each step fatal on failure.
    return readWiFiKey()
        && readNetworkText("GWFPOINT$", 44, "WFPOINT=", form_.WiFiName, "Ошибка чтения WFPOINT");
}

bool ReadAllSequence::readNetworkText(const char* command, std::int32_t size, const char* prefix,
    QLineEdit* field, const char* failure)
{
    if (!readText(command, size, acceptPrefix(prefix)))
        return fail(failure);
    // The field gets the answer text after the prefix, up to the bytes that arrived.
    field->setText(platform::fromCp1251(textValue(std::string_view(prefix).size())));
    return true;
}

// Checking the buttons from code runs their reactions: the key controls' enabling and the key
// length that typing gets.
bool ReadAllSequence::readWiFiKey()
{
    if (!readText("GWKEY$", 22, acceptTextForm("WKEY=%d:")))
        return fail("Ошибка чтения WKEY");
    const QString key = platform::fromCp1251(textValue(WiFiKeyOffset));
    // Type 1 checks WEP and then the 64-bit button. Type 2 checks the 128-bit button and then WEP.
    // Any other type checks NoEncr and leaves the key field as it was.
    switch (textNumber("WKEY=%d:")) {
    case 1:
        form_.WEP->setChecked(true);
        form_.bit64->setChecked(true);
        form_.WiFiKey->setText(key);
        break;
    case 2:
        form_.RadioButton7->setChecked(true);
        form_.WEP->setChecked(true);
        form_.WiFiKey->setText(key);
        break;
    default:
        form_.NoEncr->setChecked(true);
        break;
    }
    return true;
}

void ReadAllSequence::endMessage()
{
    form_.setStatusColor(StatusColor::Black);
    // Without an unset value, the success text is shown in black.
    if (!notConfigured_) {
        form_.showText("Данные успешно считаны из устройства");
        return;
    }
    // The large font stays afterwards. The colour returns to black after the beep, before the
    // handler returns.
    form_.setStatusColor(StatusColor::Red);
    form_.setStatusLargeFont();
    form_.showText("Устройство не настроено. Заполните пустые поля и нажмите кнопку "
                   "\"Установить\"");
    form_.services_.sound.beep(NotConfiguredBeepHz, NotConfiguredBeepMs);
    form_.setStatusColor(StatusColor::Black);
}

// Returns whether the run ended without a fatal step, including the early stop when UnReadBox is
// checked.
bool TGpsConfForm::Button1Click()
{
    return ReadAllSequence(*this).run();
}

void TGpsConfForm::Button2Click()
{
    // Shows "!" first and ignores the read-all's result.
    showText("!");
    Button1Click();
}

} // namespace tarnel
