#include "configurator/ui/typing_filter.h"

#include "platform/cp1251.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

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
    // A character outside Windows-1251 arrives as "?", as in a window of that code page.
    const std::string bytes = platform::toCp1251(event.text().left(1));
    return bytes.empty() ? std::nullopt : std::optional<char>(bytes.front());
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

int TypingFilter::room(const QLineEdit* edit) const
{
    return maxLength_ - static_cast<int>(edit->text().size() - edit->selectedText().size());
}

bool TypingFilter::refuses(QLineEdit* edit, char character) const
{
    if (rule_ && !keyRuleAccepts(*rule_, character))
        return true;
    const bool printable = static_cast<unsigned char>(character) >= 0x20;
    return printable && maxLength_ > 0 && room(edit) < 1;
}

bool TypingFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    QLineEdit* edit = editOf(watched);
    const std::optional<char> character = typedCharacter(*static_cast<QKeyEvent*>(event));
    if (!edit || !character)
        return false;
    if (refuses(edit, *character))
        return true;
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
