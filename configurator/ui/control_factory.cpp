/*
 * Builds the window's controls at fixed geometry; each builder gives the widget its parent, so Qt
 * deletes it with that parent. Captions are tied to their edits as QLabel buddies, and captionOf
 * finds them that way. A group box holds a child named "content", which contentOf finds by that
 * name. A drop-down is editable and is widened on creation, and followTypedText keeps its chosen
 * item in step with typing through setDropDownText.
 */
#include "configurator/ui/control_factory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace tarnel::controls {

namespace {

    // LabelHeight is the fixed height of a one-line label and, with CaptionGap, sets how far above
    // an edit its caption sits.
    constexpr int LabelHeight = 14;
    constexpr int CaptionGap = 2;

    // A text typed into a drop-down that is not one of its items leaves no item chosen, as in
    // the Windows drop-down; Qt would keep the last item.
    void followTypedText(QComboBox* box, const QString& text)
    {
        // Nothing changes when the typed text already matches the current choice, including -1
        // when nothing matches and nothing is chosen. Example: with items "A" and "B" and item 0
        // chosen, typing "B" finds 1, so item 1 becomes current.
        if (box->findText(text, Qt::MatchExactly) == box->currentIndex())
            return;
        QLineEdit* edit = box->lineEdit();
        // setEditText replaces the whole text, which would move the cursor, so the cursor is put
        // back to where the user was typing.
        const int cursor = edit->cursorPosition();
        setDropDownText(box, text);
        edit->setCursorPosition(cursor);
    }

    // A line edit keeps 2 pixels free on either side of its text and needs 1 for the cursor.
    constexpr int LineEditTextPadding = 2 + 2 + 1;

    // The system's font runs wider than the one the window was laid out for: a drop-down grows
    // to the right until its text part shows every item whole. Its list is at least as wide.
    void widenToItems(QComboBox* box)
    {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        const QRect field = box->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
        // The box's width minus the edit field's width is the frame and arrow around the text.
        // Example: a box 100 wide with an 80-wide field and a 90-wide widest item needs 20 + 90 +
        // 5 = 115, so it is resized to 115. A box is never narrowed.
        const int needed = box->width() - field.width() + widest + LineEditTextPadding;
        if (needed > box->width())
            box->resize(needed, box->height());
    }

} // namespace

void setDropDownText(QComboBox* box, const QString& text)
{
    // The blocker keeps the box from emitting signals while its index and text change, so no
    // handler runs.
    const QSignalBlocker blocker(box);
    // findText gives -1 when no item matches, which leaves no item chosen.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
    box->setEditText(text);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    if (!color.isValid())
        return;
    // A disabled control keeps the usual disabled colour, so that it looks disabled.
    QPalette palette = widget->palette();
    // The Disabled group is left alone.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

void setPixelFont(QWidget* widget, int pixels, bool bold)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

QLabel* label(QWidget* parent, const QString& text, const QPoint& at, const QColor& color)
{
    auto* result = new QLabel(text, parent);
    setTextColor(result, color);
    result->move(at);
    // The width follows the text and the height stays fixed.
    result->resize(result->sizeHint().width(), LabelHeight);
    return result;
}

QLabel* wrappedLabel(
    QWidget* parent, const QString& text, const QPoint& at, int width, const QColor& color)
{
    auto* result = new QLabel(text, parent);
    setTextColor(result, color);
    result->setWordWrap(true);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // heightForWidth gives the height the wrapped text needs at exactly this width.
    result->setGeometry(at.x(), at.y(), width, result->heightForWidth(width));
    return result;
}

QFrame* panel(QWidget* parent, const QRect& geometry)
{
    auto* result = new QFrame(parent);
    result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    result->setBackgroundRole(QPalette::Base);
    result->setAutoFillBackground(true);
    result->setGeometry(geometry);
    return result;
}

QWidget* radioPanel(QWidget* parent, const QRect& geometry)
{
    auto* result = new QWidget(parent);
    result->setGeometry(geometry);
    return result;
}

QLabel* textPanel(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* result = new QLabel(text, parent);
    result->setFrameStyle(QFrame::Panel | QFrame::Raised);
    result->setAlignment(Qt::AlignCenter);
    result->setGeometry(geometry);
    return result;
}

QLineEdit* edit(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* result = new QLineEdit(text, parent);
    result->setGeometry(geometry);
    return result;
}

QLineEdit* labelledEditAbove(
    QWidget* parent, const QString& caption, const QString& text, const QRect& geometry)
{
    auto* captionLabel
        = label(parent, caption, { geometry.x(), geometry.y() - LabelHeight - CaptionGap });
    QLineEdit* result = edit(parent, text, geometry);
    captionLabel->setBuddy(result);
    return result;
}

QLineEdit* labelledEditLeft(
    QWidget* parent, const QString& caption, const QString& text, const QRect& geometry)
{
    auto* captionLabel = new QLabel(caption, parent);
    const int width = captionLabel->sizeHint().width();
    // The caption ends 3 pixels left of the edit and is as tall as the edit.
    captionLabel->setGeometry(geometry.x() - width - 3, geometry.y(), width, geometry.height());
    QLineEdit* result = edit(parent, text, geometry);
    captionLabel->setBuddy(result);
    return result;
}

QLabel* captionOf(const QLineEdit* edit)
{
    // Only the direct children of the edit's parent are searched, which is where both labelledEdit
    // builders put the caption. The result is null when the edit has no caption.
    for (QLabel* caption : edit->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (caption->buddy() == edit)
            return caption;
    return nullptr;
}

QComboBox* dropDown(QWidget* parent, const QStringList& items, int item, const QRect& geometry)
{
    auto* result = new QComboBox(parent);
    result->setEditable(true);
    // Typed text is never added as an item, and with the completer removed, typing does not jump
    // to a matching item.
    result->setInsertPolicy(QComboBox::NoInsert);
    result->setCompleter(nullptr);
    result->addItems(items);
    result->setCurrentIndex(item);
    result->setGeometry(geometry);
    // This runs after setGeometry because widenToItems measures against the box's current width.
    widenToItems(result);
    // textEdited fires only for the user's typing, not for setEditText, so followTypedText does
    // not trigger itself.
    QObject::connect(result->lineEdit(), &QLineEdit::textEdited, result,
        [result](const QString& text) { followTypedText(result, text); });
    return result;
}

QCheckBox* checkBox(
    QWidget* parent, const QString& caption, const QRect& geometry, const QColor& color)
{
    auto* result = new QCheckBox(caption, parent);
    setTextColor(result, color);
    result->setGeometry(geometry);
    return result;
}

QRadioButton* radioButton(
    QWidget* parent, const QString& caption, const QRect& geometry, bool checked)
{
    auto* result = new QRadioButton(caption, parent);
    result->setChecked(checked);
    result->setGeometry(geometry);
    return result;
}

QPushButton* button(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* result = new QPushButton(caption, parent);
    result->setGeometry(geometry);
    return result;
}

QGroupBox* groupBox(QWidget* parent, const QString& caption, const QRect& geometry,
    const QColor& color, int captionPixels)
{
    auto* result = new QGroupBox(caption, parent);
    // The parent's font is taken before the caption font is set on the box, because the content
    // widget must keep the window's font.
    const QFont contentFont = parent->font();
    setPixelFont(result, captionPixels);
    setTextColor(result, color);
    result->setGeometry(geometry);
    const int top = result->fontMetrics().height() + CaptionGap;
    auto* content = new QWidget(result);
    content->setObjectName("content");
    content->setFont(contentFont);
    // The content widget gets the application's usual text colour back, so the caption colour does
    // not spread to the controls placed on it.
    setTextColor(content, QApplication::palette().color(QPalette::WindowText));
    // The content sits below the caption with a 2-pixel margin on the other sides.
    content->setGeometry(2, top, geometry.width() - 4, geometry.height() - top - 2);
    return result;
}

QWidget* contentOf(QGroupBox* box)
{
    // Returns null for a group box that groupBox did not make.
    return box->findChild<QWidget*>("content", Qt::FindDirectChildrenOnly);
}

} // namespace tarnel::controls
