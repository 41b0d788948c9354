/*
 * Translates between the 5-byte record a device reports for one digital input and the window's
 * controls, and builds the 21-byte record that is written back. Byte 0 holds the flags. Bytes 1 to
 * 4 hold a little-endian word whose low 10 bits are the analog threshold and whose next 6 bits are
 * the period. The analog fields and analog flags are read and set only for inputs 1 and 2.
 */
#include "configurator/core/input_record.h"

#include "configurator/core/little_endian.h"
#include "platform/int_conversion.h"

namespace tarnel {

namespace {
    constexpr std::uint8_t ItemZeroBit = 1 << 0;
    constexpr std::uint8_t NoSendingBit = 1 << 2;
    constexpr std::uint8_t NotDigitalBit = 1 << 3;
    constexpr std::uint8_t AnalogMethodBit = 1 << 4;
    constexpr std::uint8_t NotModeBBit = 1 << 5;
    constexpr std::uint8_t NotModeCBit = 1 << 6;
    constexpr std::uint8_t HighBit = 1 << 7;

    constexpr std::uint32_t ThresholdMask = 0x3FF;
    constexpr std::uint32_t PeriodMask = 0x3F;
    constexpr int PeriodShift = 10;

    bool hasAnalogControls(int input)
    {
        return input == 1 || input == 2;
    }
}

std::optional<InputRecordApplication> ApplyInputRecord(int input, std::string_view record)
{
    if (record.size() != InputRecordReadSize)
        return std::nullopt;
    const auto flags = static_cast<std::uint8_t>(record[0]);
    const std::uint32_t word = ReadUint32LE(record, 1);

    InputRecordApplication result;
    if (hasAnalogControls(input)) {
        result.ain = std::to_string(word & ThresholdMask);
        result.usr = std::to_string((word >> PeriodShift) & PeriodMask);
        result.analogWrite = !(flags & NotDigitalBit);
    }
    result.gprs = !(flags & NoSendingBit);
    // A set bit 0 selects item 0; a clear bit 0 selects item 1.
    result.inputBoxItem = (flags & ItemZeroBit) ? 0 : 1;
    // One AnalogMethod serves both analog inputs; input 1's record decides it.
    if (input == 1)
        result.analogMethodItem = (flags & AnalogMethodBit) ? 1 : 0;
    result.modeButton = (flags & NotModeBBit) ? InputRecordApplication::ModeButton::RadioButton
                                              : InputRecordApplication::ModeButton::CheckBox;
    result.checkTempBox = !(flags & NotModeCBit);
    return result;
}

std::uint32_t BuildAnalogWord(std::string_view ain, std::string_view usr)
{
    const auto threshold = static_cast<std::uint32_t>(platform::StrToInt(ain));
    const auto period = static_cast<std::uint32_t>(platform::StrToInt(usr));
    // With the defaults Ain 1023 and Usr 16, the word is 1023 | 16 << 10 = 17407 (0x43FF); larger
    // values lose their high bits.
    return (threshold & ThresholdMask) | ((period & PeriodMask) << PeriodShift);
}

std::string BuildInputRecord(int input, const InputControls& controls, std::uint32_t analogWord)
{
    // Every bit starts set, meaning off, and is cleared for each feature switched on. Bit 1 is
    // never cleared, and for inputs 3 and 4 bits 3 and 4 stay set.
    std::uint8_t flags = 0xFF;
    if (controls.gprs)
        flags &= ~NoSendingBit;
    if (controls.inputBoxItem == 1)
        flags &= ~ItemZeroBit;
    if (hasAnalogControls(input)) {
        if (controls.analogWrite)
            flags &= ~NotDigitalBit;
        if (controls.analogMethodItem == 0)
            flags &= ~AnalogMethodBit;
    }
    flags &= ~HighBit;
    if (controls.checkBox)
        flags &= ~NotModeBBit;
    if (controls.tempBox)
        flags &= ~NotModeCBit;

    // Bytes 5 to 20 stay zero.
    std::string record(InputRecordWriteSize, '\0');
    record[0] = static_cast<char>(flags);
    WriteUint32LE(record, 1, analogWord);
    return record;
}

std::array<bool, 2> DefaultInputModes(InputModeChecks input1, InputModeChecks input2)
{
    // The radio button is to be checked only when neither mode B nor mode C is checked.
    return { !input1.checkBox && !input1.tempBox, !input2.checkBox && !input2.tempBox };
}

} // namespace tarnel
