/*
 * Checks how the main window opens, creates and saves its device database with its -srv companion
 * file, and what it does at start-up. FormEnvironment supplies the temporary folder, the settings
 * path, scripted file dialogs and a shell that records opened paths. Dialog choose sets the name a
 * dialog answers with, or it is cancelled, and shown logs each dialog's mode and offered name.
 * CommandInfo holds the status, and DbFileName's caption tells which file is current.
 */
#include "configurator/ui/database_file_dialog.h"
#include "tests/configurator/ui/form_fixture.h"

#include "platform/exception.h"
#include "platform/file_access.h"

#include <QTest>
#include <QTimer>
#include <filesystem>
#include <sys/stat.h>

namespace {

using tarnel::SERIALList;
using tarnel::VeskField;
using testing_support::readFile;
using testing_support::writeFile;

// A header line, a record count line, then one line per record: a five-digit number, a colon and
// TAB-separated fields.
const std::string TwoRecords = "Norvex database 1.3\r\n2 records\r\n00011:\tPASSWORD=Eleven11;\r\n"
                               "00012:\tPASSWORD=Twelve12;\tPIN=1234\r\n";

// Record numbers in list order, so whole lists can be compared at once.
std::vector<std::int32_t> numbers(const SERIALList& list)
{
    std::vector<std::int32_t> result;
    for (const VeskField& record : list)
        result.push_back(record.number);
    return result;
}

// The window started without a settings file, its start-up dialog answered as each test says.
class DatabaseTest : public testing::Test, protected tarnel_testing::FormEnvironment {
protected:
    void start()
    {
        // With no remembered database, starting shows the start-up dialog, answered from dialogs
        // as set before the call.
        form = std::make_unique<tarnel::TGpsConfForm>(services());
        form->show();
    }

    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    SERIALList& records() { return *form->deviceRecords(); }
    // A list that a load must keep or replace.
    void putRecord(std::int32_t number)
    {
        VeskField record;
        record.number = number;
        record.password = "Keep1234";
        // Every record carries the password Keep1234, which the save test finds in the written
        // file.
        tarnel::PutDeviceRecord(records(), record);
    }

    std::unique_ptr<tarnel::TGpsConfForm> form;
};

TEST_F(DatabaseTest, DialogsAreQtsOwnWithTheDatabaseFilter)
{
    start();
    // AnyFile lets a name that does not exist yet be accepted, and with no default suffix it is
    // the form that adds .nvx.
    for (const QFileDialog* dialog :
        { (QFileDialog*)form->OpenDialog, (QFileDialog*)form->SaveDialog1 }) {
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->nameFilters(), QStringList { "Norvex db (*.nvx)" });
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    }
    EXPECT_EQ(form->OpenDialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(form->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
    // Overwriting an existing file asks no question.
    EXPECT_TRUE(form->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
}

// Qt's own dialog in its own loop, as the user meets it.
TEST_F(DatabaseTest, RealDialogsTakeTheTypedNameAndKeepItOverACancel)
{
    writeFile(dir.file("old.nvx"), "old");
    tarnel::ModalFileDialogRunner runner;
    for (const auto mode : { QFileDialog::AcceptOpen, QFileDialog::AcceptSave }) {
        tarnel::DatabaseFileDialog dialog(nullptr, mode);
        for (const std::string name : { "typed", "old.nvx" }) {
            // The zero-delay timer fires inside the dialog's own loop, types the full path into
            // Qt's file name field and presses Return.
            QTimer::singleShot(0, &dialog, [&] {
                auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
                edit->setText(path(name));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            // Any question box left open would hold the test: it is closed, and the name then
            // not taken.
            QTimer::singleShot(5000, &dialog, [] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            });
            dialog.Execute(runner);
            // A new name and an existing one are both accepted in either mode; a question box
            // would have been closed by the later timer and the name lost.
            EXPECT_EQ(dialog.fileName(), path(name)) << mode;
        }
        // A cancel leaves fileName at the last accepted name, old.nvx.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.Execute(runner);
        EXPECT_EQ(dialog.fileName(), path("old.nvx"));
    }
    // Neither dialog writes to the file it names.
    EXPECT_EQ(readFile(dir.file("old.nvx")), "old");
}

TEST_F(DatabaseTest, OpeningAChosenFile)
{
    writeFile(dir.file("two.nvx"), TwoRecords);
    writeFile(dir.file("header.nvx"), "norvex database 1.3\r\n0 records\r\n");
    writeFile(dir.file("count.nvx"), "Norvex database 1.3\r\nrecords\r\n");
    // A folder named v1.2, whose dot must not count as the file's extension.
    std::filesystem::create_directory(dir.file("v1.2"));
    // Exists, but cannot be opened: a link that points at itself; a FIFO, which would wait for
    // a writer.
    std::filesystem::create_symlink(dir.file("loop.nvx"), dir.file("loop.nvx"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.nvx").c_str(), 0644), 0);

    struct Case {
        std::string chosen;
        QString status;
        std::string path; // DatabasePath afterwards
        QString caption;
        std::vector<std::int32_t> records;
    };
    // A readable file replaces the list. A name that does not exist empties it and keeps its own
    // extension or gets .nvx. A damaged or unopenable file keeps the list and clears the caption,
    // but still becomes databasePath. header.nvx fails only on the letter case of its first word.
    const Case cases[] = {
        { "two.nvx", "Файл two.nvx открыт", "two.nvx", "two.nvx", { 11, 12 } },
        { "new", "Создан новый файл", "new.nvx", "new.nvx", {} },
        { "new.dat", "Создан новый файл", "new.dat", "new.dat", {} },
        // Only the file name's own "." counts.
        { "v1.2/base", "Создан новый файл", "v1.2/base.nvx", "base.nvx", {} },
        { "v1.2/base.old", "Создан новый файл", "v1.2/base.old", "base.old", {} },
        { "header.nvx", "Ошибка чтения заголовка", "header.nvx", "", { 1, 2 } },
        { "count.nvx", "Ошибка считывания числа записей", "count.nvx", "", { 1, 2 } },
        { "loop.nvx", "Ошибка открытия файла", "loop.nvx", "", { 1, 2 } },
        { "pipe.nvx", "Ошибка открытия файла", "pipe.nvx", "", { 1, 2 } },
    };
    start();
    for (const Case& c : cases) {
        // Each case starts from the same records 1 and 2, so a list that was kept shows up.
        ClearDeviceRecords(records());
        putRecord(1);
        putRecord(2);
        dialogs.choose(path(c.chosen));
        form->Open->click();
        EXPECT_EQ(form->CommandInfo->text(), c.status) << c.chosen;
        EXPECT_EQ(form->databasePath(), path(c.path)) << c.chosen;
        EXPECT_EQ(form->DbFileName->text(), c.caption) << c.chosen;
        EXPECT_EQ(numbers(records()), c.records) << c.chosen;
    }
}

TEST_F(DatabaseTest, CancelledDialogTakesItsLastNameAgain)
{
    start();
    // A cancel before any choice: nothing is current.
    EXPECT_EQ(form->CommandInfo->text(), "Файл не открыт");
    EXPECT_EQ(form->DbFileName->text(), "...");
    EXPECT_TRUE(form->databasePath().isEmpty());

    writeFile(dir.file("two.nvx"), TwoRecords);
    dialogs.choose(path("two.nvx"));
    // Loads two.nvx, so its name becomes the one this dialog last held.
    form->OpenClick();
    ClearDeviceRecords(records());
    // This second dialog is cancelled and loads two.nvx again from that name, restoring the
    // records cleared just before.
    form->OpenClick();
    EXPECT_EQ(form->CommandInfo->text(), "Файл two.nvx открыт");
    EXPECT_EQ(numbers(records()), (std::vector<std::int32_t> { 11, 12 }));
    // Each dialog offers the name last chosen in it; the save dialog knows none yet.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    // shown[0] is the start-up dialog; the first open dialog offers nothing, as nothing was chosen
    // before it.
    EXPECT_EQ(dialogs.shown[1].offered, "");
    EXPECT_EQ(dialogs.shown[2].offered, path("two.nvx"));
    // With the caption cleared there is no current file, so the save must ask for one.
    form->DbFileName->clear();
    form->SaveClick();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().mode, QFileDialog::AcceptSave);
    EXPECT_EQ(dialogs.shown.back().offered, "");
}

class StartUpTest : public DatabaseTest {
protected:
    void remember(const std::string& database)
    {
        // A settings file holding only the [FILE] section's LastVeskDB entry.
        writeFile(iniPath, "[FILE]\r\nLastVeskDB=" + database + "\r\n");
    }
};

TEST_F(StartUpTest, RememberedDatabaseOpensWithoutDialog)
{
    struct Case {
        std::string file; // the remembered file's content; none when missing
        bool exists;
        QString status;
        QString caption;
        std::size_t records;
    };
    const Case cases[] = {
        { TwoRecords, true, "Файл start.nvx открыт", "start.nvx", 2 },
        { {}, false, "Создан новый файл", "", 0 },
        { "Norvex database 1.3\r\nx\r\n", true, "Ошибка считывания числа записей", "", 0 },
        { "Old database\r\n", true, "Ошибка чтения заголовка", "", 0 },
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("start.nvx"));
        if (c.exists)
            writeFile(dir.file("start.nvx"), c.file);
        // Remembered without its extension.
        remember(dir.file("start"));
        // start.nvx is opened with no dialog: a missing file makes a new one, and a damaged one
        // leaves an empty list and caption, yet databasePath still names it.
        start();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(form->databasePath(), path("start.nvx"));
        EXPECT_EQ(form->CommandInfo->text(), c.status);
        EXPECT_EQ(form->DbFileName->text(), c.caption);
        EXPECT_EQ(records().count(), c.records);
        // Destroying the form lets the next case start afresh from its own settings file.
        form.reset();
    }
}

TEST_F(StartUpTest, WithoutRememberedDatabaseTheUserChoosesOneWhileDetectionRuns)
{
    class CountingForm final : public tarnel::TGpsConfForm {
    public:
        using TGpsConfForm::TGpsConfForm;
        int detections = 0;

    protected:
        // Counts detections instead of running one.
        void DetectDevice() override { ++detections; }
    };
    writeFile(dir.file("two.nvx"), TwoRecords);
    CountingForm counting(services());
    dialogs.whileOpen([&] {
        // The device-change event posted at start-up, dispatched by the dialog's loop.
        QCoreApplication::processEvents();
    });
    dialogs.choose(path("two.nvx"));
    counting.show();
    // The device-change event posted at start-up ran the detection exactly once.
    EXPECT_EQ(counting.detections, 1);
    EXPECT_EQ(counting.CommandInfo->text(), "Файл two.nvx открыт");
    EXPECT_EQ(counting.DbFileName->text(), "two.nvx");
    EXPECT_EQ(counting.deviceRecords()->count(), 2u);
}

TEST_F(StartUpTest, DamagedFileChosenAtStartUpIsNotTakenAsTheCurrentFile)
{
    // Someone else's file picked by mistake must not be replaced by the next save.
    const std::string foreign = "Old database\r\nkeep me\r\n";
    writeFile(dir.file("other.nvx"), foreign);
    dialogs.choose(path("other.nvx"));
    start();
    EXPECT_EQ(form->CommandInfo->text(), "Ошибка чтения заголовка");
    // The empty caption means the damaged file is not current, so the save below asks for a file
    // instead of writing over other.nvx.
    EXPECT_EQ(form->DbFileName->text(), "");
    form->SaveClick(); // asks for a file; the dialog is cancelled and takes its name again
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().mode, QFileDialog::AcceptSave);
}

TEST_F(DatabaseTest, SavingTheList)
{
    start();
    putRecord(5);
    // "..." still counts as a current file, but names none.
    form->SaveClick();
    // "..." counts as current, so no dialog opens, but the save fails because it names no file;
    // shown holds only the start-up dialog.
    EXPECT_EQ(form->CommandInfo->text(), "Ошибка сохранения файла");
    EXPECT_TRUE(dialogs.shown.size() == 1u) << "no save dialog";

    // No file current and the save dialog cancelled before any choice.
    form->DbFileName->clear();
    form->SaveClick();
    EXPECT_EQ(form->CommandInfo->text(), "Файл srv не сохранён");
    EXPECT_EQ(dialogs.shown.size(), 2u);

    dialogs.choose(path("saved"));
    form->SaveClick();
    EXPECT_EQ(form->CommandInfo->text(), "Файл saved.nvx успешно сохранён");
    // The status names the main file, while the -srv companion holds the same header and record
    // lines: one record, number 5.
    EXPECT_EQ(readFile(dir.file("saved-srv.nvx")),
        "Norvex database 1.3\r\n1 records\r\n00005:\tPASSWORD=Keep1234;\r\n");
    // The save dialog does not ask again while the file is current.
    putRecord(6);
    form->SaveClick();
    EXPECT_EQ(dialogs.shown.size(), 3u);
    // "Norvex database 1.3\r\n" is 21 characters, so the count line starts at 21; it now reads 2
    // records, with no third dialog shown.
    EXPECT_EQ(readFile(dir.file("saved.nvx")).substr(21, 11), "2 records\r\n");
}

TEST_F(DatabaseTest, FailedSaveKeepsTheOldFile)
{
    const std::string folder = dir.file("db");
    std::filesystem::create_directory(folder);
    const std::string database = folder + "/base.nvx";
    writeFile(database, TwoRecords);
    writeFile(folder + "/base-srv.nvx", "old companion");
    start();
    dialogs.choose(QString::fromStdString(database));
    form->OpenClick();
    putRecord(13);

    // A read-only folder makes the save fail and leaves base.nvx unchanged; the folder is made
    // writable again before any check.
    ASSERT_TRUE(platform::setReadOnly(folder, true));
    form->SaveClick();
    ASSERT_TRUE(platform::setReadOnly(folder, false));
    EXPECT_EQ(form->CommandInfo->text(), "Ошибка сохранения файла");
    EXPECT_EQ(readFile(database), TwoRecords);

    // With only the companion read-only, base.nvx is still replaced while the old companion stays,
    // and the status names the srv file.
    ASSERT_TRUE(platform::setReadOnly(folder + "/base-srv.nvx", true));
    form->SaveClick();
    EXPECT_EQ(form->CommandInfo->text(), "Ошибка сохранения файла srv");
    EXPECT_EQ(readFile(folder + "/base-srv.nvx"), "old companion");
    EXPECT_NE(readFile(database), TwoRecords);

    // A folder that does not exist.
    dialogs.choose(path("gone/base.nvx"));
    // The cleared caption makes this save ask, and the chosen path's missing folder is not
    // created.
    form->DbFileName->clear();
    form->SaveClick();
    EXPECT_EQ(form->CommandInfo->text(), "Ошибка сохранения файла");
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
}

TEST_F(DatabaseTest, UnreadableFileIsNeverReplacedByTheNextSave)
{
    // A link to itself exists but can never be opened.
    std::filesystem::create_symlink(dir.file("loop.nvx"), dir.file("loop.nvx"));
    start();
    dialogs.choose(path("loop.nvx"));
    form->OpenClick();
    putRecord(1);
    // The next save asks for a file; a cancel writes nothing.
    form->SaveClick();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().mode, QFileDialog::AcceptSave);
    EXPECT_EQ(form->CommandInfo->text(), "Файл srv не сохранён");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("loop.nvx")));
}

TEST_F(DatabaseTest, ViewButtonsOpenTheCurrentFileOnly)
{
    start();
    // Marks the status, so a view button that changed it would show.
    form->showText("before");
    form->SaveAs->click();
    form->Button1->click();
    // With only "..." as caption, neither button asks the shell to open anything.
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(form->CommandInfo->text(), "before");

    dialogs.choose(path("view.nvx"));
    form->OpenClick();
    form->showText("before");
    form->SaveAs->click();
    form->Button1->click();
    // Each button opens the current path once, and opening a name that does not exist yet creates
    // nothing on disk.
    EXPECT_EQ(shell.opened, (QStringList { path("view.nvx"), path("view.nvx") }));
    EXPECT_EQ(form->CommandInfo->text(), "before");
    EXPECT_FALSE(std::filesystem::exists(dir.file("view.nvx")));
}

TEST_F(DatabaseTest, StoredRecordReplacesTheOldOneWhole)
{
    writeFile(dir.file("two.nvx"), TwoRecords);
    start();
    dialogs.choose(path("two.nvx"));
    form->OpenClick();
    // Storing over record 12 replaces every field, with texts cut to their limits: Password9 keeps
    // 8 characters, the 21-digit text 20, and 1234567 keeps 6.
    form->StoreDeviceRecord("00012", "9999", "Password9", 7, 8, "apn", "usr", "pwd",
        "123456789012345678901", "1234567", "+7900", "*100#");
    form->StoreDeviceRecord("00013", {}, "New13131", 1, 2, {}, {}, {}, "ip", "port", {}, {});
    const VeskField expected12 { 12, "Password", "9999", 7, 8, "apn", "usr", "pwd",
        "12345678901234567890", "123456", "+7900", "*100#" };
    // Record 13 is placed after 12, keeping the list in number order.
    EXPECT_EQ(numbers(records()), (std::vector<std::int32_t> { 11, 12, 13 }));
    EXPECT_EQ(records()[1], expected12);

    // A number that is not digits, such as the window's Номер placeholder, throws and leaves the
    // three records as they were.
    EXPECT_THROW(form->StoreDeviceRecord("Номер", {}, "Pass1234", 1, 2, {}, {}, {}, {}, {}, {}, {}),
        platform::Exception);
    EXPECT_EQ(records().count(), 3u);
}

} // namespace
