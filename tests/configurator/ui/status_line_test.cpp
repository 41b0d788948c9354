/*
 * Runs the form's status line through a fixed sequence of calls and checks, after each, the shown
 * text, the stored colour, the palette colour that is actually drawn and the font's pixel size.
 * All steps act on one form in order, so each step starts from the colour and size the previous
 * steps left behind.
 */
#include "tests/configurator/ui/form_fixture.h"

namespace {

using tarnel::StatusColor;
using tarnel_testing::FormTest;

TEST_F(FormTest, StatusLineColourAndSizeRules)
{
    // The numeric values of StatusColor are pinned here, so renumbering the enum fails this test.
    EXPECT_EQ(static_cast<int>(StatusColor::Red), 255);
    EXPECT_EQ(static_cast<int>(StatusColor::Black), 0);
    // Before any step, the line is black at 21 pixels.
    EXPECT_EQ(form.statusColor(), StatusColor::Black);
    EXPECT_EQ(form.CommandInfo->font().pixelSize(), 21);

    struct Step {
        std::function<void()> show;
        QString text;
        StatusColor color;
        int pixels;
    };
    // Order matters. For example, "!" expects red only because the error text just before it
    // turned the line red.
    const Step steps[] = {
        { [&] { form.showText("FL_GET_VER$"); }, "FL_GET_VER$", StatusColor::Black, 21 },
        { [&] { form.showErrorText("Ошибка при открытии порта USB"); },
            "Ошибка при открытии порта USB", StatusColor::Red, 21 },
        // Other texts keep the colour the line has.
        { [&] { form.showText("!"); }, "!", StatusColor::Red, 21 },
        { [&] { form.showFinalText("Данные успешно считаны из устройства"); },
            "Данные успешно считаны из устройства", StatusColor::Black, 21 },
        // The not-configured text: red, 12 points, then black again.
        { [&] {
             // The text is shown while the line is red, but black is set last, so the colour read
             // afterwards is black. The large font gives 16 pixels, and later steps keep that
             // size.
             form.setStatusColor(StatusColor::Red);
             form.setStatusLargeFont();
             form.showText("Устройство не настроено");
             form.setStatusColor(StatusColor::Black);
         },
            "Устройство не настроено", StatusColor::Black, 16 },
        // The size stays once set.
        { [&] { form.showErrorText("Неизвестная версия"); }, "Неизвестная версия", StatusColor::Red,
            16 },
        { [&] { form.showText("Файл сохранён"); }, "Файл сохранён", StatusColor::Red, 16 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        step.show();
        EXPECT_EQ(form.CommandInfo->text(), step.text);
        EXPECT_EQ(form.statusColor(), step.color);
        // The drawn WindowText colour must agree with the stored colour: Red maps to (255,0,0) and
        // Black to (0,0,0).
        EXPECT_EQ(form.CommandInfo->palette().color(QPalette::WindowText),
            step.color == StatusColor::Red ? QColor(255, 0, 0) : QColor(0, 0, 0));
        EXPECT_EQ(form.CommandInfo->font().pixelSize(), step.pixels);
    }
}

} // namespace
