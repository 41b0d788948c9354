#pragma once

#include "collector/core/program_identity.h"
#include "platform/shell_open.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace brisco {

// The about box: product and program names, version, the maker's lines and links.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    // Links open through shell.
    TAboutForm(
        const ProgramVersion& version, platform::ShellOpen& shell, QWidget* parent = nullptr);

    const QString& versionText() const { return versionText_; }

    // The look of a link label without and with the mouse over it.
    static const QColor HotLightColour;
    static const QColor HoverColour;

    QFrame* Panel1;
    QLabel* ProductNameLabel;
    QLabel* VersionNumberLabel;
    QLabel* VersionLabel;
    QFrame* Panel;
    QLabel* CopyRightLabel;
    QLabel* Label1;
    QLabel* KsLabel;
    QLabel* Label2;
    QLabel* EM1Label;
    QLabel* Label3;
    QPushButton* OKButton;

    // Esc and the close box press OK.
    void reject() override { accept(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* linkLabel(const QString& caption, int left, int top);
    void KsLabelMouseEnter(QLabel* label);
    void KsLabelMouseLeave(QLabel* label);
    void KsLabelClick(QLabel* label);
    void EM1LabelClick(QLabel* label);

    QString versionText_;
    platform::ShellOpen& shell_;
};

} // namespace brisco
