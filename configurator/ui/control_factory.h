#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Small builders for the window's controls, placed at fixed positions as in the window
// description.
namespace tarnel::controls {

// The colours of the class library that the window uses.
inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Green(0, 128, 0);
inline const QColor Navy(0, 0, 128);
inline const QColor Maroon(128, 0, 0);
// The system's hot-track colour (clHotLight).
inline const QColor HotLight(0, 102, 204);

constexpr int BaseFontPixels = 11;

void setTextColor(QWidget* widget, const QColor& color);
void setPixelFont(QWidget* widget, int pixels, bool bold = false);

QLabel* label(QWidget* parent, const QString& text, const QPoint& at, const QColor& color = {});
// A word-wrapped label of the given width whose height fits its text.
QLabel* wrappedLabel(
    QWidget* parent, const QString& text, const QPoint& at, int width, const QColor& color = {});
// A window-coloured group with a sunken border.
QFrame* panel(QWidget* parent, const QRect& geometry);
// A borderless container that makes its radio buttons one group.
QWidget* radioPanel(QWidget* parent, const QRect& geometry);
// A panel showing a text.
QLabel* textPanel(QWidget* parent, const QString& text, const QRect& geometry);
QLineEdit* edit(QWidget* parent, const QString& text, const QRect& geometry);
// An edit with its caption attached above it or to its left.
QLineEdit* labelledEditAbove(
    QWidget* parent, const QString& caption, const QString& text, const QRect& geometry);
QLineEdit* labelledEditLeft(
    QWidget* parent, const QString& caption, const QString& text, const QRect& geometry);
QLabel* captionOf(const QLineEdit* edit);
// Shows the text in a drop-down, with its item chosen when one has exactly this text and none
// otherwise, so that the arrow keys move on from there. Runs no handler.
void setDropDownText(QComboBox* box, const QString& text);
// A drop-down whose text part can be typed into, starting on item `item`.
QComboBox* dropDown(QWidget* parent, const QStringList& items, int item, const QRect& geometry);
QCheckBox* checkBox(
    QWidget* parent, const QString& caption, const QRect& geometry, const QColor& color = {});
QRadioButton* radioButton(
    QWidget* parent, const QString& caption, const QRect& geometry, bool checked = false);
QPushButton* button(QWidget* parent, const QString& caption, const QRect& geometry);
// A group box with a coloured caption; its controls go onto the returned box's content widget,
// which keeps the window's own font and colours.
QGroupBox* groupBox(QWidget* parent, const QString& caption, const QRect& geometry,
    const QColor& color, int captionPixels = BaseFontPixels);
QWidget* contentOf(QGroupBox* box);

} // namespace tarnel::controls
