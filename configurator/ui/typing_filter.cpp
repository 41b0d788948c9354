#include "configurator/ui/typing_filter.h"

#include "platform/cp1251.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace tarnel {

namespace {

    constexpr char CtrlV = 0x16;

    QLineEdit* editOf(QObject* field)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            return edit;
        if (auto* box = qobject_cast<QComboBox*>(field))
            return box->lineEdit();
        return nullptr;
    }

} // namespace

char windows1251Character(char32_t character)
{
    // A character outside Windows-1251 arrives as "?", as in a window of that code page.
    return platform::toCp1251(QString::fromUcs4(&character, 1)).front();
}

std::optional<char> typedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<char>(key - Qt::Key_A + 1);
        return std::nullopt;
    }
    if (key == Qt::Key_Backspace)
        return Backspace;
    // Tab moves the focus before any field sees it.
    if (key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab
        || event.text().isEmpty())
        return std::nullopt;
    return windows1251Character(event.text().toUcs4().front());
}

TypingFilter* TypingFilter::attach(QWidget* field, std::optional<KeyRule> rule, int maxLength)
{
    return new TypingFilter(field, rule, maxLength);
}

TypingFilter* TypingFilter::of(const QWidget* field)
{
    return field->findChild<TypingFilter*>(QString(), Qt::FindDirectChildrenOnly);
}

TypingFilter::TypingFilter(QWidget* field, std::optional<KeyRule> rule, int maxLength)
    : QObject(field)
    , rule_(rule)
    , maxLength_(maxLength)
{
    // A drop-down takes the keys itself and hands them to its text part past any filter there.
    field->installEventFilter(this);
}

// What the limit leaves once the selection, and then the range that an input method replaces, are
// gone; the edit removes such a range only where it lies wholly within the text.
int TypingFilter::room(const QLineEdit* edit, int replacementStart, int replacementLength) const
{
    const int kept = static_cast<int>(edit->text().size()) - edit->selectionLength();
    const int cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int start = std::max(cursor + replacementStart, 0);
    const bool replaces = replacementLength > 0 && start + replacementLength <= kept;
    return maxLength_ - kept + (replaces ? replacementLength : 0);
}

bool TypingFilter::refuses(QLineEdit* edit, char character) const
{
    if (rule_ && !keyRuleAccepts(*rule_, character))
        return true;
    const bool printable = static_cast<unsigned char>(character) >= 0x20;
    return printable && maxLength_ > 0 && room(edit) < 1;
}

// An input method (compose key, ibus or fcitx engine, on-screen keyboard) hands over whole texts:
// each of their characters goes in as if typed, in its Windows-1251 form, by the rule and within
// the room left after the replacement. Control characters in such a text are no editing keys and
// never go in, as the edit takes none typed.
QString TypingFilter::acceptedCommit(const QLineEdit* edit, const QInputMethodEvent& input) const
{
    QString accepted;
    const bool limited = maxLength_ > 0;
    // A text put in from code may already be longer than the limit.
    int free = limited
        ? std::max(room(edit, input.replacementStart(), input.replacementLength()), 0)
        : 0;
    for (const char32_t character : input.commitString().toUcs4()) {
        const char byte = windows1251Character(character);
        const QString text = platform::fromCp1251(std::string_view(&byte, 1));
        if (text.front().category() == QChar::Other_Control)
            continue;
        if (rule_ && !keyRuleAccepts(*rule_, byte))
            continue;
        if (limited && free-- == 0)
            break;
        accepted += text;
    }
    return accepted;
}

bool TypingFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (const QLineEdit* edit = editOf(watched); edit && !input->commitString().isEmpty()) {
            // A refused text replaces nothing either, as a refused key changes nothing.
            const QString accepted = acceptedCommit(edit, *input);
            if (accepted.isEmpty())
                input->setCommitString(QString());
            else
                input->setCommitString(
                    accepted, input->replacementStart(), input->replacementLength());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    QLineEdit* edit = editOf(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<char> character = typedCharacter(*key);
    if (!edit || !character)
        return false;
    if (refuses(edit, *character))
        return true;
    if (*character == '?' && !key->text().startsWith('?')) {
        // A character that Windows-1251 lacks goes in as the "?" it becomes there.
        edit->insert(QStringLiteral("?"));
        return true;
    }
    if (*character == CtrlV && maxLength_ > 0) {
        // A pasted text is cut to the room that the limit leaves, as the edit control does.
        const int free = room(edit);
        if (free > 0)
            edit->insert(QApplication::clipboard()->text().left(free));
        return true;
    }
    return false;
}

} // namespace tarnel
