#pragma once

#include "configurator/core/device_link.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

class QLineEdit;

namespace tarnel {

class TGpsConfForm;
struct WriteAllCommands;

// Button5's write-all: checks the password and the ranges, then sends every setting of the window
// to the device, stores the device's record, saves the database and sets the recording method.
// The device link is open from its opening to every end of the sequence.
class WriteAllSequence {
public:
    explicit WriteAllSequence(TGpsConfForm& form);

    // Throws platform::Exception when a field is no integer; an open link is closed first.
    void run();

private:
    struct Correction {
        QLineEdit* field;
        enum { Below, Above } when;
        std::int32_t limit;
    };
    void correct(std::initializer_list<Correction> corrections);

    WriteAllCommands formatCommands() const;
    bool sendEchoSteps(const WriteAllCommands& commands);
    bool sendDeviceSteps(const WriteAllCommands& commands);
    void sendInput(int input, std::uint32_t analogWord);
    void sendControlPoint(int point);
    std::optional<bool> sendRecord(const char* head, int number, const std::string& record);
    bool sendCounterPeriod();
    bool sendShowingAnswer(const std::string& command);
    // The save's error text when it failed.
    std::optional<QString> storeAndSave();
    void sendRecordingMethod(const std::optional<QString>& saveFailure);

    void setCommand(const std::string& command);
    // Runs the command in the buffer for count answer bytes; after the last failed attempt shows
    // failureText in red and gives none.
    std::optional<std::string> exchange(std::int32_t count, const QString& failureText);

    TGpsConfForm& form_;
    DeviceLink& link_;
};

} // namespace tarnel
