#pragma once

#include "configurator/core/key_rules.h"

#include <QObject>
#include <QWidget>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

namespace tarnel {

// The key rule and the maximum length of one field (an edit or a drop-down's text part). Both
// govern typing only, by keys or by an input method: text put into the field from code is neither
// cut nor filtered, which is why QLineEdit::setMaxLength is not used. A refused key is dropped
// without a sound or a message.
class TypingFilter : public QObject {
    Q_OBJECT
public:
    // maxLength 0 means no limit.
    static TypingFilter* attach(QWidget* field, std::optional<KeyRule> rule, int maxLength);
    static TypingFilter* of(const QWidget* field);

    std::optional<KeyRule> rule() const { return rule_; }
    int maxLength() const { return maxLength_; }
    void setMaxLength(int maxLength) { maxLength_ = maxLength; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TypingFilter(QWidget* field, std::optional<KeyRule> rule, int maxLength);
    bool refuses(QLineEdit* edit, char character) const;
    QString acceptedCommit(const QLineEdit* edit, const QInputMethodEvent& input) const;
    int room(const QLineEdit* edit, int replacementStart = 0, int replacementLength = 0) const;

    std::optional<KeyRule> rule_;
    int maxLength_;
};

// The Windows-1251 character that a key press types, as the edit field would receive it: Ctrl with
// a letter types the control character (Ctrl+C 0x03, Ctrl+V 0x16, Ctrl+X 0x18, Ctrl+Z 0x1A), and
// keys that type nothing (Delete, arrows, Home, End) and Tab give none.
std::optional<char> typedCharacter(const QKeyEvent& event);
// The Windows-1251 byte of one character; "?" for one outside the code page.
char windows1251Character(char32_t character);

} // namespace tarnel
