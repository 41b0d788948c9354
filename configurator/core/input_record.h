#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// InputRecord: one digital input's settings inside GSM_GET_SMS answers and GSM_SET_SMS commands.
// In its flags a clear bit switches a feature on.
constexpr std::size_t InputRecordReadSize = 5;
constexpr std::size_t InputRecordWriteSize = 21;
constexpr int InputCount = 4;

// What ApplyInputRecord gives input n's controls. The form applies the fields in the order they
// are declared, each through its setter so that the control's reaction runs: Ainn, Usrn, GPRSn,
// InputBoxn, AnalogWriten, AnalogMethod, then the mode button (RadioButtonn or CheckBoxn) and
// last TempBoxn when checkTempBox is set. Fields without a value are left alone.
struct InputRecordApplication {
    enum class ModeButton { RadioButton, CheckBox };

    std::optional<std::string> ain; // inputs 1 and 2
    std::optional<std::string> usr; // inputs 1 and 2
    bool gprs = false;
    int inputBoxItem = 0;
    std::optional<bool> analogWrite; // inputs 1 and 2
    std::optional<int> analogMethodItem; // input 1 only
    ModeButton modeButton = ModeButton::RadioButton;
    bool checkTempBox = false;
};

// Input n (1 to 4) from the bytes of a GSM_GET_SMS answer that is not "EMPTY"; none when the
// answer has not the record's 5 bytes.
std::optional<InputRecordApplication> ApplyInputRecord(int input, std::string_view record);

// The controls of input n that BuildInputRecord reads.
struct InputControls {
    bool gprs = false; // GPRSn
    int inputBoxItem = 0; // InputBoxn; -1 when no item is selected
    bool checkBox = false; // CheckBoxn, mode B
    bool tempBox = false; // TempBoxn, mode C
    bool analogWrite = false; // AnalogWriten; inputs 1 and 2
    int analogMethodItem = 0; // AnalogMethod; inputs 1 and 2
};

// The analog word of input 1 or 2 from the texts of Ainn and Usrn. Throws platform::Exception
// when a text is no integer.
std::uint32_t BuildAnalogWord(std::string_view ain, std::string_view usr);

// The 21-byte write form of input n's record. analogWord is input n's own for inputs 1 and 2 and
// input 2's of the same write for inputs 3 and 4. An input box without a selected item leaves
// flag bit 0 set, as item 0 does.
std::string BuildInputRecord(int input, const InputControls& controls, std::uint32_t analogWord);

// The mode buttons of one input as DefaultInputModes reads them.
struct InputModeChecks {
    bool checkBox = false;
    bool tempBox = false;
};

// For inputs 1 and 2: whether RadioButtonn is to be checked; inputs 3 and 4 stay as they are.
std::array<bool, 2> DefaultInputModes(InputModeChecks input1, InputModeChecks input2);

} // namespace tarnel
