/*
 * Shows its tabs as checkable buttons in an exclusive QButtonGroup above a QStackedWidget. Each
 * button's group id equals its page's index in the stack: a click uses that id to select the page,
 * and setActivePage and tabOf use it to find the button. The tabs wrap into rows, and the stack
 * takes the area below the last row.
 */
#include "configurator/ui/button_page_control.h"

namespace tarnel {

namespace {
    constexpr int TabHeight = 21;
    constexpr int TabSpacing = 2;
    constexpr int TabPadding = 7;
}

ButtonPageControl::ButtonPageControl(QWidget* parent, const QRect& geometry, const QFont& tabFont)
    : QWidget(parent)
    , tabFont_(tabFont)
    , stack_(nullptr)
{
    setGeometry(geometry);
    tabs_.setExclusive(true);
    connect(&tabs_, &QButtonGroup::idClicked, this, [this](int index) {
        // Clicking the tab that is already current changes nothing and emits nothing.
        if (stack_->currentIndex() == index)
            return;
        stack_->setCurrentIndex(index);
        emit changed();
    });
}

QWidget* ButtonPageControl::addPage(const QString& caption)
{
    auto* tab = new QPushButton(caption, this);
    tab->setFont(tabFont_);
    tab->setCheckable(true);
    tabs_.addButton(tab, static_cast<int>(buttons_.size()));
    buttons_.append(tab);
    // The stack is made together with the first page, so every other member that uses stack_ needs
    // addPage to have run at least once.
    if (!stack_)
        stack_ = new QStackedWidget(this);
    auto* page = new QWidget(stack_);
    stack_->addWidget(page);
    // The first tab starts checked, which matches the stack's first page being current.
    if (buttons_.size() == 1)
        tab->setChecked(true);
    arrangeTabs();
    return page;
}

void ButtonPageControl::setActivePage(QWidget* page)
{
    const int index = stack_->indexOf(page);
    if (index < 0)
        return;
    stack_->setCurrentIndex(index);
    buttons_[index]->setChecked(true);
}

QPushButton* ButtonPageControl::tabOf(const QWidget* page) const
{
    const int index = stack_->indexOf(const_cast<QWidget*>(page));
    return index < 0 ? nullptr : buttons_[index];
}

void ButtonPageControl::arrangeTabs()
{
    int x = 0;
    int y = 0;
    for (QPushButton* tab : buttons_) {
        const int w = tab->fontMetrics().horizontalAdvance(tab->text()) + 2 * TabPadding;
        // The x > 0 test keeps a tab that is wider than the control on a row of its own instead of
        // wrapping forever. Example: with width 100 and tabs 60 and 50 wide, the second tab would
        // end at 112, so it moves to y = 23.
        if (x > 0 && x + w > width()) {
            x = 0;
            y += TabHeight + TabSpacing;
        }
        tab->setGeometry(x, y, w, TabHeight);
        x += w + TabSpacing;
    }
    // The stack starts one spacing below the last row of tabs and fills the rest of the height.
    const int top = y + TabHeight + TabSpacing;
    stack_->setGeometry(0, top, width(), height() - top);
}

} // namespace tarnel
