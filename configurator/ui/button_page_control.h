#pragma once

#include <QButtonGroup>
#include <QFont>
#include <QList>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

namespace tarnel {

// A page control whose tabs are drawn as buttons, in as many rows as the width needs. Picking a
// tab by hand emits changed(); setting the page from code does not.
class ButtonPageControl : public QWidget {
    Q_OBJECT
public:
    ButtonPageControl(QWidget* parent, const QRect& geometry, const QFont& tabFont);

    // The page's size is known once every page is added.
    QWidget* addPage(const QString& caption);
    QSize pageSize() const { return stack_->size(); }
    QWidget* activePage() const { return stack_->currentWidget(); }
    void setActivePage(QWidget* page);
    QPushButton* tabOf(const QWidget* page) const;

signals:
    void changed();

private:
    void arrangeTabs();

    QFont tabFont_;
    QButtonGroup tabs_;
    QList<QPushButton*> buttons_;
    QStackedWidget* stack_;
};

} // namespace tarnel
