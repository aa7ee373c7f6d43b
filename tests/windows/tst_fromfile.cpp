// New Database with its fields taken from a text file: the real start
// window, field creator and preview, by keyboard; the card file checked
// with SQLite.

#include "support/FindChild.h"
#include "support/Files.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/TestPrompts.h"
#include "windows/ImportCommand.h"
#include "windows/MainUnit.h"
#include "windows/dbeditor.h"
#include "windows/dbfieldcreator.h"
#include "windows/fieldsfromfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using orvane::TDBeditor;
using orvane::TFieldCreator;
using orvane::TFieldsFromFile;
using orvane::TMainForm;
using orvane::test::child;
using orvane::test::ModalScript;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::writeBytes;

namespace {

// As a German spreadsheet saves "Text CSV": Windows-1252, semicolons, CRLF.
const std::string kSpreadsheet = "Name;PLZ;Alter;Betrag\r\nZo\xEB;01067;31;1.5\r\nBob;10115;;2\r\n";

QStringList rowsOf(QTableWidget& grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rowCount(); ++row)
        rows << grid.item(row, 0)->text() + ' ' + grid.item(row, 1)->text();
    return rows;
}

void press(QWidget* focused)
{
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_Space);
}

// The field creator is modal again while the file is read; the list is
// filled once its source is known.
bool tookTheFile(TFieldCreator* creator)
{
    return creator->source().has_value();
}

// For a button whose window opens a modal one: pressed from a fresh event, so
// that the script's step has returned and can answer that window.
void pressLater(QWidget* focused)
{
    QTimer::singleShot(0, focused, [focused] { press(focused); });
}

} // namespace

class TestFromFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spreadsheetBecomesCardFileByKeyboard();
    void columnsWithoutNamesAreNumbered();
    void cancelledPreviewKeepsTheList();
    void refusedLineLeavesNoFile();
    void cancelledImportLeavesNoFile();
    void aPipeIsRefusedBeforeItIsRead();

private:
    QString pathOf(const char* name) const { return dir_->filePath(QLatin1String(name)); }
    /// In the field creator: From File ... by keyboard, the file's preview
    /// checked by `check` and accepted with Enter.
    void takeFieldsFromFile(std::function<void(TFieldsFromFile*)> check);
    /// Then Finished, by keyboard.
    void finish();
    QStringList filesInFolder() const { return QDir(dir_->path()).entryList(QDir::Files | QDir::System); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TestPrompts> prompts_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<ModalScript> script_;
    QStringList listed_;
};

void TestFromFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompts_ = std::make_unique<TestPrompts>();
    form_ = std::make_unique<TMainForm>(*prompts_);
    script_ = std::make_unique<ModalScript>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    listed_.clear();
}

void TestFromFile::cleanup()
{
    QCOMPARE(script_->pending(), 0);
    script_.reset();
    form_.reset();
    prompts_.reset();
    dir_.reset();
}

void TestFromFile::takeFieldsFromFile(std::function<void(TFieldsFromFile*)> check)
{
    script_->then<TFieldCreator>([](TFieldCreator* creator) {
        // The button is last in the tab order: one step back from the name.
        child<QLineEdit>(*creator, "FieldNameEdit")->setFocus();
        QTest::keyClick(creator->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(creator->focusWidget()->objectName(), QStringLiteral("BtnFromFile"));
        pressLater(creator->focusWidget());
    });
    script_->then<TFieldsFromFile>([check](TFieldsFromFile* preview) {
        check(preview);
        if (QTest::currentTestFailed())
            return preview->reject();
        QCOMPARE(preview->focusWidget()->objectName(), QStringLiteral("FromFileBtnOK"));
        QTest::keyClick(preview->focusWidget(), Qt::Key_Return);
    });
}

void TestFromFile::finish()
{
    script_->thenWhen<TFieldCreator>(tookTheFile, [this](TFieldCreator* creator) {
        listed_ = rowsOf(*child<QTableWidget>(*creator, "FieldStringGrid"));
        child<QPushButton>(*creator, "BtnFinished")->setFocus();
        press(creator->focusWidget());
    });
}

void TestFromFile::spreadsheetBecomesCardFileByKeyboard()
{
    const QString source = pathOf("adressen.csv");
    writeBytes(source.toStdString(), kSpreadsheet);
    const QString path = pathOf("adressen.orvn");
    prompts_->fileAnswers = {path, source};

    takeFieldsFromFile([](TFieldsFromFile* preview) {
        QCOMPARE(preview->windowTitle(), QStringLiteral("Fields From File"));
        QCOMPARE(child<QComboBox>(*preview, "FromFileSeparator")->currentText(), QStringLiteral("Semicolon"));
        QCOMPARE(child<QComboBox>(*preview, "FromFileEncoding")->currentData().toString(),
                 QStringLiteral("windows-1252"));
        QVERIFY(child<QCheckBox>(*preview, "FromFileFirstLineNames")->isChecked());
        auto* table = child<QTableWidget>(*preview, "FromFilePreview");
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Zoë"));
        for (QWidget* control : preview->findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(preview))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    });
    // The postcode column is dropped from the list by keyboard: the others
    // still take their own columns.
    script_->thenWhen<TFieldCreator>(tookTheFile, [](TFieldCreator* creator) {
        auto* grid = child<QTableWidget>(*creator, "FieldStringGrid");
        QCOMPARE(rowsOf(*grid), (QStringList{"Name TEXT", "PLZ TEXT", "Alter INTEGER", "Betrag REAL"}));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 1);
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(creator->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(creator->focusWidget()->objectName(), QStringLiteral("BtnDelete"));
        press(creator->focusWidget());
    });
    finish();
    QString status;
    QStringList fieldNames;
    script_->then<TDBeditor>([&](TDBeditor* editor) {
        status = child<QStatusBar>(*editor, "StatusBar1")->currentMessage();
        for (const std::string& name : editor->session().state().FieldNames)
            fieldNames << QString::fromStdString(name);
        editor->close();
    });
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);

    QCOMPARE(prompts_->fileRequests.size(), 2);
    QCOMPARE(prompts_->fileRequests[1].title, QStringLiteral("Fields From File"));
    QCOMPARE(prompts_->fileRequests[1].filter, orvane::ImportCommand::fileFilter());
    QCOMPARE(listed_, (QStringList{"Name TEXT", "Alter INTEGER", "Betrag REAL"}));
    QCOMPARE(status, QStringLiteral("Card 1 of 2"));
    QCOMPARE(fieldNames, (QStringList{"Name", "Alter", "Betrag"}));
    QCOMPARE(prompts_->shown.size(), 2); // the two file dialogs, no box

    RawDb db(path.toStdString());
    QCOMPARE(db.integrityCheck(), std::string("ok"));
    QCOMPARE(db.allCards(), (std::vector<std::string>{"1: 'Zoë', 31, 1.5", "2: 'Bob', 0, 2.0"}));
}

void TestFromFile::columnsWithoutNamesAreNumbered()
{
    const QString source = pathOf("list.txt");
    writeBytes(source.toStdString(), "Anna\t1\t\nBen\t2\t\n");
    const QString path = pathOf("list.orvn");
    prompts_->fileAnswers = {path, source};
    takeFieldsFromFile([](TFieldsFromFile* preview) {
        QCOMPARE(child<QComboBox>(*preview, "FromFileSeparator")->currentText(), QStringLiteral("Tab"));
        QVERIFY(!child<QCheckBox>(*preview, "FromFileFirstLineNames")->isChecked());
    });
    // The numbers are to stay text, under a name of the user's: Change Field
    // keeps the row on its column.
    script_->thenWhen<TFieldCreator>(tookTheFile, [](TFieldCreator* creator) {
        auto* grid = child<QTableWidget>(*creator, "FieldStringGrid");
        QCOMPARE(rowsOf(*grid), (QStringList{"Field 1 TEXT", "Field 2 INTEGER", "Field 3 TEXT"}));
        grid->setCurrentCell(1, 0);
        QTest::keyClicks(child<QLineEdit>(*creator, "FieldNameEdit"), "Nummer");
        child<QComboBox>(*creator, "FieldTypeComboBox")->setCurrentIndex(0);
        child<QPushButton>(*creator, "BtnChange")->setFocus();
        press(creator->focusWidget());
    });
    finish();
    script_->then<TDBeditor>([](TDBeditor* editor) { editor->close(); });
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);

    QCOMPARE(listed_, (QStringList{"Field 1 TEXT", "Nummer TEXT", "Field 3 TEXT"}));
    QCOMPARE(RawDb(path.toStdString()).allCards(),
             (std::vector<std::string>{"1: 'Anna', '1', ''", "2: 'Ben', '2', ''"}));
}

void TestFromFile::cancelledPreviewKeepsTheList()
{
    const QString source = pathOf("in.csv");
    writeBytes(source.toStdString(), "A,B\n1,2\n");
    prompts_->fileAnswers = {pathOf("cards.orvn"), source};
    script_->then<TFieldCreator>([](TFieldCreator* creator) {
        QTest::keyClicks(child<QLineEdit>(*creator, "FieldNameEdit"), "Typed");
        QTest::keyClick(child<QLineEdit>(*creator, "FieldNameEdit"), Qt::Key_Return);
        child<QPushButton>(*creator, "BtnFromFile")->setFocus();
        pressLater(creator->focusWidget());
    });
    script_->then<TFieldsFromFile>([](TFieldsFromFile* preview) { QTest::keyClick(preview, Qt::Key_Escape); });
    script_->then<TFieldCreator>([this](TFieldCreator* creator) {
        listed_ = rowsOf(*child<QTableWidget>(*creator, "FieldStringGrid"));
        creator->reject();
    });
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);
    QCOMPARE(listed_, QStringList{"Typed TEXT"});
    QCOMPARE(filesInFolder(), QStringList{"in.csv"});
}

// The file changes between reading its columns and making the card file: a
// cell no longer fits its field's type. The box names line and field, and no
// card file is left.
void TestFromFile::refusedLineLeavesNoFile()
{
    const QString source = pathOf("adressen.csv");
    writeBytes(source.toStdString(), kSpreadsheet);
    prompts_->fileAnswers = {pathOf("adressen.orvn"), source};
    takeFieldsFromFile([](TFieldsFromFile*) {});
    script_->thenWhen<TFieldCreator>(
        tookTheFile, [&](TFieldCreator*) { writeBytes(source.toStdString(), kSpreadsheet + "Eve;12345;alt;3\r\n"); });
    finish();
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);

    QCOMPARE(prompts_->shown.size(), 3);
    QCOMPARE(prompts_->shown.last().caption, QStringLiteral("Create Database Alert"));
    QCOMPARE(prompts_->shown.last().text, QStringLiteral("Line 4, field \"Alter\": \"alt\" is not a whole number.\n"
                                                         "The database was not created."));
    QCOMPARE(filesInFolder(), QStringList{"adressen.csv"});
    QVERIFY(form_->isVisible());
}

// Cancel while the cards are read: the file made for them goes again.
void TestFromFile::cancelledImportLeavesNoFile()
{
    const QString source = pathOf("slow.csv");
    writeBytes(source.toStdString(), "Name,Age\nAmy,3\n");
    prompts_->fileAnswers = {pathOf("slow.orvn"), source};
    takeFieldsFromFile([](TFieldsFromFile*) {});
    // Now the file is a pipe whose writer gives a line and then nothing.
    int writer = -1;
    script_->thenWhen<TFieldCreator>(tookTheFile, [&](TFieldCreator*) {
        QFile::remove(source);
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        writer = ::open(QFile::encodeName(source).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, "Name,Age\nAmy,3\n", 15), ssize_t(15));
    });
    finish();
    bool made = false;
    script_->then<QProgressDialog>([&](QProgressDialog* progress) {
        made = QFile::exists(pathOf("slow.orvn"));
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);
    ::close(writer);

    QVERIFY(made);
    QCOMPARE(prompts_->shown.last().caption, QStringLiteral("Create Database Alert"));
    QCOMPARE(prompts_->shown.last().text, QStringLiteral("The import was cancelled.\nThe database was not created."));
    QCOMPARE(filesInFolder(), QStringList{"slow.csv"});
}

// A pipe gives its text once, and a new card file would read it twice: it
// is refused before the window waits on it, and the list stays as it was.
void TestFromFile::aPipeIsRefusedBeforeItIsRead()
{
    const QString source = pathOf("pipe.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    prompts_->fileAnswers = {pathOf("cards.orvn"), source};
    script_->then<TFieldCreator>([this](TFieldCreator* creator) {
        QTest::keyClicks(child<QLineEdit>(*creator, "FieldNameEdit"), "Typed");
        QTest::keyClick(child<QLineEdit>(*creator, "FieldNameEdit"), Qt::Key_Return);
        press(child<QPushButton>(*creator, "BtnFromFile"));
        listed_ = rowsOf(*child<QTableWidget>(*creator, "FieldStringGrid"));
        QVERIFY(!creator->source());
        creator->reject();
    });
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);
    // Then the creator's own note that no card file is made, as it was closed.
    QCOMPARE(prompts_->shown.size(), 4);
    QCOMPARE(prompts_->shown.at(2).caption, QStringLiteral("Fields From File"));
    QCOMPARE(prompts_->shown.at(2).text,
             QStringLiteral("\"pipe.csv\" is not a file saved on a disk. A new card file reads its fields and then "
                            "its cards from the file, so it must be one."));
    QCOMPARE(listed_, QStringList{"Typed TEXT"});
}

QTEST_MAIN(TestFromFile)
#include "tst_fromfile.moc"
