/*
 * Writes every setting in the window to the device in one pass. Button5Click builds a
 * WriteAllSequence on the form and runs it. run checks the password, clamps the numeric fields,
 * formats the commands, and opens and holds the adapter link. It then sends the network echo steps
 * and the device steps chosen by firmware version, stores the device record and saves the
 * database, and sends the recording method last. A failed exchange shows its text in red; fatal
 * steps end the sequence, and a guard closes and releases the link on every end after the open.
 */
#include "configurator/ui/write_all_sequence.h"

#include "configurator/core/control_point_record.h"
#include "configurator/core/input_record.h"
#include "configurator/core/little_endian.h"
#include "configurator/core/write_all_commands.h"
#include "configurator/ui/gps_conf_form.h"

#include "platform/cp1251.h"
#include "platform/int_conversion.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarnel {

namespace {

    constexpr int PasswordLength = 8;
    constexpr std::string_view SetOk = "SET_OK";
    constexpr unsigned ErrorBeepHz = 100;
    constexpr unsigned ErrorBeepMs = 100;
    const QString DefaultFailure = "Ошибка отправки данных устройству";

    // The commands carry field texts in Windows-1251, so lengths and bytes here are counted in
    // that encoding.
    std::string bytesOf(const QLineEdit* field)
    {
        return platform::toCp1251(field->text());
    }

    // Digits, signs and "$" are the same in UTF-8 and Windows-1251; UTF-8 keeps the error text
    // readable.
    std::int32_t integerOf(const QLineEdit* field)
    {
        // StrToInt throws platform::Exception on text that is no integer; an empty field throws
        // too.
        return platform::StrToInt(field->text().toStdString());
    }

    // A check box or radio button sent as its device flag: 0 when checked.
    int flagOf(const QAbstractButton* button)
    {
        return button->isChecked() ? 0 : 1;
    }

    // Where a step shows its answer, it shows the bytes that came, up to a zero byte.
    QString shownAnswer(const std::string& answer)
    {
        return platform::fromCp1251(answerText(answer));
    }

    QString int32Text(const std::string& answer)
    {
        // Four answer bytes, little-endian, read as signed: for example 2C 01 00 00 gives "300".
        return QString::number(static_cast<std::int32_t>(ReadUint32LE(answer, 0)));
    }

    QString uint16Text(const std::string& answer)
    {
        // Two answer bytes, low byte first: 2C 01 gives 300. The answer must hold at least two
        // bytes, which every caller's exchange count ensures.
        return QString::number(
            static_cast<unsigned char>(answer[0]) | static_cast<unsigned char>(answer[1]) << 8);
    }

} // namespace

void TGpsConfForm::Button5Click()
{
    WriteAllSequence(*this).run();
}

WriteAllSequence::WriteAllSequence(TGpsConfForm& form)
    : form_(form)
    , link_(form.AdapterLink)
{
}

void WriteAllSequence::run()
{
    TGpsConfForm& f = form_;
    // Each Windows-1251 character is one byte, so this counts characters. A wrong length disables
    // Button5 and stops before anything is formatted or sent.
    if (bytesOf(f.Edit6).size() != PasswordLength) {
        f.Button5->setEnabled(false);
        f.showErrorText("Пароль должем иметь 8 символов");
        return;
    }
    // The clamps run before formatting, so the commands carry the corrected texts. For example, an
    // AnalogTime of "5" becomes "10" and one of "4000" becomes "3600". A field that is no integer
    // throws here, before the link is opened.
    correct({ { f.AnalogTime, Correction::Below, 10 }, { f.AnalogTime, Correction::Above, 3600 },
        { f.Ain1, Correction::Above, 1023 }, { f.Ain2, Correction::Above, 1023 },
        { f.Edit1, Correction::Below, 1 }, { f.Edit1, Correction::Above, 600 },
        { f.Edit2, Correction::Below, 30 }, { f.Edit2, Correction::Above, 600 },
        { f.Point1Rad, Correction::Below, 10 }, { f.Point2Rad, Correction::Below, 10 },
        { f.Point3Rad, Correction::Below, 10 } });
    const WriteAllCommands commands = formatCommands();
    // An unsendable value ends the sequence with the link never opened.
    if (!commands.sendable) {
        f.showErrorText("Недопустимое значение в настройках");
        return;
    }
    if (!link_.OpenDeviceLink()) {
        f.showErrorText("Ошибка при открытии USB");
        return;
    }

    // Every end from here on, an error thrown by a conversion included, closes the link.
    f.holdDeviceLink();
    // The destructor runs on every return and on any exception thrown below. It closes the link
    // and then releases the hold, which lets a deferred device detection run.
    struct LinkCloser {
        TGpsConfForm& form;
        DeviceLink& link;
        ~LinkCloser()
        {
            link.CloseDeviceLink();
            form.releaseDeviceLink();
        }
    } closer { f, link_ };

    if (!sendEchoSteps(commands))
        return;
    // These narrower analog ranges are applied only after the echo steps succeed, and before
    // sendDeviceSteps builds the analog words from these fields. For example, an Ain1 of "0"
    // becomes "3".
    correct({ { f.Ain1, Correction::Above, 1023 }, { f.Ain2, Correction::Above, 1023 },
        { f.Ain1, Correction::Below, 3 }, { f.Ain2, Correction::Below, 3 },
        { f.Usr1, Correction::Above, 60 }, { f.Usr2, Correction::Above, 60 },
        { f.Usr1, Correction::Below, 1 }, { f.Usr2, Correction::Below, 1 } });
    if (!sendDeviceSteps(commands))
        return;
    // The device has its new password now: the database must hold it too, whatever follows.
    const std::optional<QString> saveFailure = storeAndSave();
    sendRecordingMethod(saveFailure);
}

void WriteAllSequence::correct(std::initializer_list<Correction> corrections)
{
    for (const Correction& c : corrections) {
        const std::int32_t value = integerOf(c.field);
        // Corrections run in list order, so a field listed twice is first checked against one
        // bound and then the other.
        if (c.when == Correction::Below ? value < c.limit : value > c.limit)
            c.field->setText(QString::number(c.limit));
    }
}

WriteAllCommands WriteAllSequence::formatCommands() const
{
    const TGpsConfForm& f = form_;
    WriteAllTexts texts;
    texts.firmwareVersion = f.FirmwareVersion;
    texts.autoIp = f.AutoIP->isChecked();
    texts.authItem = f.Sert->currentIndex();
    texts.wifiName = bytesOf(f.WiFiName);
    texts.noEncr = f.NoEncr->isChecked();
    texts.bit64 = f.bit64->isChecked();
    texts.wifiKey = bytesOf(f.WiFiKey);
    texts.staticAddress = f.RadioButton6->isChecked();
    texts.devIp = bytesOf(f.DevIP);
    texts.netmask = bytesOf(f.Netmask);
    texts.defGw = bytesOf(f.DefGW);
    texts.mac = f.DeviceMac;
    texts.port = bytesOf(f.port);
    texts.ip = bytesOf(f.ip);
    // SerNum is a label, not an edit, so its text is converted directly.
    texts.serialNumber = platform::toCp1251(f.SerNum->text());
    texts.rate = bytesOf(f.Edit1);
    texts.periodSend = bytesOf(f.Edit2);
    texts.analogTime = bytesOf(f.AnalogTime);
    texts.password = bytesOf(f.Edit6);
    return FormatWriteAllCommands(texts);
}

// Passing the command as an argument to "%s" keeps a "%" inside it from being read as a format
// directive.
void WriteAllSequence::setCommand(const std::string& command)
{
    // Every carried text was checked before the link opened, so nothing is cut here.
    link_.FormatCommand("%s", command.c_str());
}

std::optional<std::string> WriteAllSequence::exchange(
    std::int32_t count, const QString& failureText)
{
    // The answer buffer starts as count zero bytes. On failure the failure text is shown in red
    // and no answer is returned.
    std::string answer(std::size_t(count), '\0');
    if (!link_.ExchangeCommand(answer, count, acceptComplete())) {
        form_.showErrorText(failureText);
        return std::nullopt;
    }
    return answer;
}

// Each network setting comes back as its command without the "$"; an echo that differs is not
// retried.
bool WriteAllSequence::sendEchoSteps(const WriteAllCommands& commands)
{
    for (const EchoStep& step : commands.echoSteps) {
        setCommand(step.command);
        // The echo is one byte shorter than the command, lacking the "$", so one byte less is
        // awaited.
        const std::int32_t count = link_.commandBuffer().length - 1;
        std::array<char, TextAnswerSize> area {};
        if (!link_.ExchangeCommand(area, count, acceptComplete(), AnswerArea::Clear)) {
            form_.showErrorText(QString::fromUtf8(step.failureText));
            return false;
        }
        const std::string echo(answerText(std::span<const char>(area.data(), count)));
        const QString shown = platform::fromCp1251(step.carriesKey ? MaskWepKeyEcho(echo) : echo);
        // The comparison is made on the raw bytes, while a key-carrying step shows only its masked
        // form.
        if (std::string_view(area.data(), count) != link_.commandBuffer().text().substr(0, count)) {
            form_.showErrorText(QString::fromUtf8(step.mismatchText) + shown);
            return false;
        }
        form_.showText(shown);
    }
    return true;
}

bool WriteAllSequence::sendDeviceSteps(const WriteAllCommands& commands)
{
    TGpsConfForm& f = form_;
    const std::int32_t version = f.FirmwareVersion;
    // Input steps are not fatal. A refused record only beeps, and a failed exchange shows its red
    // text while the sequence carries on.
    sendInput(1, BuildAnalogWord(f.Ain1->text().toStdString(), f.Usr1->text().toStdString()));
    // Inputs 3 and 4 have no analog settings of their own and repeat input 2's.
    const std::uint32_t input2Word
        = BuildAnalogWord(f.Ain2->text().toStdString(), f.Usr2->text().toStdString());
    sendInput(2, input2Word);
    // The serial-number step is fatal when its exchange fails.
    if (!sendShowingAnswer(commands.serialNumber))
        return false;
    // Firmware 36 to 39 gets the temperature flags here; from 40 on they travel inside the input
    // records instead.
    if (version >= 36 && version < 40) {
        link_.FormatCommand("FL_CHANGE_NTEMP,%d,%d$", flagOf(f.TempBox1), flagOf(f.TempBox2));
        if (!exchange(9, "Ошибка настройки входов"))
            return false;
        f.showText("1");
    }
    // From firmware 40, inputs 3 and 4 are sent and the serial number is sent again. The wide and
    // mode flags follow; their failures only show red text. Then come the control points.
    if (version >= 40) {
        sendInput(3, input2Word);
        sendInput(4, input2Word);
        if (!sendShowingAnswer(commands.serialNumber))
            return false;
        link_.FormatCommand("FL_CHANGE_WIDE,%d$", flagOf(f.WideWrite));
        if (exchange(7, DefaultFailure))
            f.showText("OK");
        link_.FormatCommand("FL_SET_MODE,%d$", flagOf(f.StaticBox));
        if (exchange(6, "Ошибка установки режима работы"))
            f.showText("OK");
        for (int point = 1; point <= ControlPointCount; ++point)
            sendControlPoint(point);
    } else {
        // Firmware below 40 gets this command in place of the version-40 block; its failure is not
        // fatal.
        link_.FormatCommand("GSM_SET_MAXPACKET,0$");
        if (exchange(1, DefaultFailure))
            f.showText("1");
    }

    setCommand(commands.rate);
    auto answer = exchange(4, DefaultFailure);
    if (!answer)
        return false;
    // Only the first answer byte is shown, as an unsigned number.
    f.showText(QString::number(static_cast<unsigned char>((*answer)[0])));

    setCommand(commands.periodSend);
    if (!(answer = exchange(4, DefaultFailure)))
        return false;
    f.showText(int32Text(*answer));

    if (version >= 30) {
        setCommand(commands.analogTime);
        if (!(answer = exchange(2, "Ошибка установки периода записи аналоговых данных")))
            return false;
        f.showText(uint16Text(*answer));
    }
    if (version >= 33 && version < 40) {
        link_.FormatCommand("FL_CHANGE_NCOUNT,%d,%d$", flagOf(f.CheckBox1), flagOf(f.CheckBox2));
        if (!exchange(10, "Ошибка установки периода входов счётчиков"))
            return false;
        f.showText("1");
    }
    // The counter period exists from firmware 30; its failure is fatal.
    if (version >= 30 && !sendCounterPeriod())
        return false;
    // The password goes last among the device steps, so it is written only when every fatal step
    // before it succeeded.
    return sendShowingAnswer(commands.password);
}

void WriteAllSequence::sendInput(int input, std::uint32_t analogWord)
{
    TGpsConfForm& f = form_;
    const TGpsConfForm::InputRow row = f.inputRow(input);
    InputControls controls;
    controls.gprs = row.gprs->isChecked();
    controls.inputBoxItem = row.inputBox->currentIndex();
    controls.checkBox = row.modeB->isChecked();
    controls.tempBox = row.modeC->isChecked();
    // Input 1 uses AnalogWrite1 and every other input uses AnalogWrite2.
    controls.analogWrite = (input == 1 ? f.AnalogWrite1 : f.AnalogWrite2)->isChecked();
    controls.analogMethodItem = f.AnalogMethod->currentIndex();

    // An optional<bool> equals false only when it holds false. So only a refusal beeps; a failed
    // exchange has already shown its red text.
    if (sendRecord("GSM_SET_SMS,", input, BuildInputRecord(input, controls, analogWord)) == false)
        f.services_.sound.beep(ErrorBeepHz, ErrorBeepMs);
}

void WriteAllSequence::sendControlPoint(int point)
{
    static const QString refusals[] = { "Ошибка установки первой контрольной точки",
        "Ошибка установки второй контрольной точки", "Ошибка установки третьей контрольной точки" };
    const TGpsConfForm::ControlPoint c = form_.controlPoint(point);
    ControlPointControls controls;
    controls.inOut = c.flags[0]->isChecked();
    controls.outOut = c.flags[1]->isChecked();
    controls.inOut2 = c.flags[2]->isChecked();
    controls.outOut2 = c.flags[3]->isChecked();
    controls.inGprs = c.flags[4]->isChecked();
    controls.outGprs = c.flags[5]->isChecked();
    controls.inSms = c.flags[6]->isChecked();
    controls.outSms = c.flags[7]->isChecked();
    controls.ns = platform::toCp1251(c.ns->currentText());
    controls.ew = platform::toCp1251(c.ew->currentText());
    const std::pair<std::string*, QLineEdit*> texts[]
        = { { &controls.latd, c.latd }, { &controls.latm, c.latm }, { &controls.latmm, c.latmm },
              { &controls.lond, c.lond }, { &controls.lonm, c.lonm }, { &controls.lonmm, c.lonmm },
              { &controls.rad, c.rad }, { &controls.tel, c.tel } };
    for (const auto& [text, field] : texts)
        *text = bytesOf(field);
    // A point with incomplete fields is skipped without any message.
    if (!IsControlPointComplete(controls))
        return;

    // The fix-ups stay in the window, also when a conversion error ends the build.
    struct FixUps {
        const TGpsConfForm::ControlPoint& fields;
        const ControlPointControls& values;
        ~FixUps()
        {
            fields.latm->setText(platform::fromCp1251(values.latm));
            fields.lonm->setText(platform::fromCp1251(values.lonm));
            fields.latmm->setText(platform::fromCp1251(values.latmm));
            fields.lonmm->setText(platform::fromCp1251(values.lonmm));
        }
    };
    std::string record;
    {
        // The inner block makes the write-back happen before the record is sent, and also when the
        // build throws.
        const FixUps fixUps { c, controls };
        record = BuildControlPointRecord(controls);
    }

    // The head has no comma, so point 2 gives "GSM_SET_CPOINT2,". A refusal shows the point's own
    // red text and the next point still follows.
    if (sendRecord("GSM_SET_CPOINT", point, record) == false)
        form_.showErrorText(refusals[point - 1]);
}

// Head, number and ",", the record's raw bytes and "$". None after the last failed attempt;
// otherwise whether the device took the record, which is then shown. A refusal is not retried.
std::optional<bool> WriteAllSequence::sendRecord(
    const char* head, int number, const std::string& record)
{
    // For example, head "GSM_SET_SMS," with number 2 gives "GSM_SET_SMS,2,", followed by the
    // record's bytes and "$".
    link_.FormatCommand("%s%d,", head, number);
    link_.AppendCommandBytes(record);
    link_.AppendCommandBytes("$");
    const auto answer = exchange(6, DefaultFailure);
    if (!answer)
        return std::nullopt;
    // The answer holds exactly six bytes, so it must match "SET_OK" byte for byte.
    if (*answer != SetOk)
        return false;
    form_.showText(shownAnswer(*answer));
    return true;
}

bool WriteAllSequence::sendCounterPeriod()
{
    TGpsConfForm& f = form_;
    const bool wide = f.FirmwareVersion >= 40;
    // From firmware 40 both counter fields are combined into one value, and a four-byte answer is
    // shown as int32. Older firmware sends CounterTime alone and gets two bytes back.
    const std::int32_t value = wide
        ? CombinedCounterPeriod(integerOf(f.CounterTime), integerOf(f.CounterTime34))
        : integerOf(f.CounterTime);
    link_.FormatCommand("FL_SET_COUNT_R,%d$", value);
    const auto answer = exchange(wide ? 4 : 2, "Ошибка установки периода записи счётчиков");
    if (!answer)
        return false;
    f.showText(wide ? int32Text(*answer) : uint16Text(*answer));
    return true;
}

// Fatal when it fails; whatever the device answers is only shown.
bool WriteAllSequence::sendShowingAnswer(const std::string& command)
{
    setCommand(command);
    const auto answer = exchange(6, DefaultFailure);
    if (answer)
        form_.showText(shownAnswer(*answer));
    return answer.has_value();
}

std::optional<QString> WriteAllSequence::storeAndSave()
{
    TGpsConfForm& f = form_;
    // These were clamped to 1..600 and 30..600 before the link opened. A conversion error here
    // still closes the link through the guard in run.
    const std::int32_t periodWr = integerOf(f.Edit1);
    const std::int32_t periodSend = integerOf(f.Edit2);
    f.StoreDeviceRecord(f.SerNum->text(), {}, f.Edit6->text(), periodWr, periodSend, {}, {}, {},
        f.ip->text(), f.port->text(), {}, {});
    // On a failed save, the failure text is whatever the status line shows after SaveClick.
    if (f.SaveClick())
        return std::nullopt;
    return f.CommandInfo->text();
}

// The answer is not examined. A failed save must not end in the success text: the device holds a
// password that no database has.
void WriteAllSequence::sendRecordingMethod(const std::optional<QString>& saveFailure)
{
    TGpsConfForm& f = form_;
    // Item 0 of WriteMethod is sent as 1; any other item is sent as 0.
    link_.FormatCommand("FL_CHANGE_NDIST,%d$", f.WriteMethod->currentIndex() == 0 ? 1 : 0);
    if (!exchange(7, DefaultFailure))
        return;
    f.showText(platform::fromCp1251(link_.commandBuffer().text()));
    // The save failure replaces the success text and beeps, and it is reported only after this
    // last exchange succeeded.
    if (saveFailure) {
        f.showErrorText(*saveFailure);
        f.services_.sound.beep(ErrorBeepHz, ErrorBeepMs);
        return;
    }
    f.showFinalText("Данные успешно записаны в устройство");
}

} // namespace tarnel
