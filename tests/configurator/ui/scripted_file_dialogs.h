#pragma once

#include "configurator/ui/database_file_dialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <deque>
#include <functional>
#include <vector>

namespace tarnel_testing {

// Answers the database dialogs in place of a user: each run takes the next scripted answer, and
// with none left the user cancels. What each dialog offered is kept.
class ScriptedFileDialogs final : public tarnel::FileDialogRunner {
public:
    struct Shown {
        QFileDialog::AcceptMode mode;
        // The name the dialog offered when it opened (its path), empty when none.
        QString offered;
    };

    // The user types name (a path) and presses OK.
    void choose(const QString& name)
    {
        answers_.push_back([name](QFileDialog& dialog) {
            dialog.selectFile(name);
            // QFileDialog's own checks run as for a user's OK.
            static_cast<QDialog&>(dialog).accept();
        });
    }
    void cancel()
    {
        answers_.push_back([](QFileDialog& dialog) { dialog.reject(); });
    }
    // Something happens while the dialog is open (its loop dispatches the window's events); then
    // the next answer.
    void whileOpen(std::function<void()> event) { events_.push_back(std::move(event)); }

    int run(QFileDialog& dialog) override
    {
        shown.push_back({ dialog.acceptMode(), offeredName(dialog) });
        while (!events_.empty()) {
            const auto event = std::move(events_.front());
            events_.pop_front();
            event();
        }
        if (answers_.empty()) {
            dialog.reject();
        } else {
            const auto answer = std::move(answers_.front());
            answers_.pop_front();
            answer(dialog);
        }
        return dialog.result();
    }

    std::vector<Shown> shown;

private:
    static QString offeredName(const QFileDialog& dialog)
    {
        const auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        return name && !name->text().isEmpty() ? dialog.selectedFiles().value(0) : QString();
    }

    std::deque<std::function<void(QFileDialog&)>> answers_;
    std::deque<std::function<void()>> events_;
};

} // namespace tarnel_testing
