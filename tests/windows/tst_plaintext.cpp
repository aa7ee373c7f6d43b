// Names, paths and error texts from the user or a file are shown in the
// program's boxes exactly as they are: a folder named "no<b>dir<!--" or a
// field named "<i>Name" is no markup. Each row opens one real box through
// the real windows and reads what its text label renders.
#include "store/CardFile.h"
#include "support/FindChild.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/SortBy.h"
#include "windows/MainUnit.h"
#include "windows/Prompts.h"
#include "windows/dbeditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <deque>
#include <memory>

using orvane::test::ModalScript;
using orvane::test::child;

namespace {

/// The real message boxes; the file dialogs too, or answered from a list.
class RealBoxes final : public orvane::Prompts {
public:
    // Stays false for the export rows, whose file question is answered from `files` with no dialog
    // on screen. The missing-folder row sets it, because its box comes up while a real file dialog
    // is being answered.
    bool realFileDialogs = false;
    std::deque<QString> files;

    void inform(QWidget* parent, const QString& caption, const QString& text) override
    {
        real_.inform(parent, caption, text);
    }
    bool confirm(QWidget* parent, const QString& caption, const QString& text) override
    {
        return real_.confirm(parent, caption, text);
    }
    bool reportFailure(QWidget* parent, const QString& text) override { return real_.reportFailure(parent, text); }
    QString openFile(QWidget* parent, const orvane::FileDialogRequest& request) override
    {
        return realFileDialogs ? real_.openFile(parent, request) : next();
    }
    QString saveFile(QWidget* parent, const orvane::FileDialogRequest& request) override
    {
        return realFileDialogs ? real_.saveFile(parent, request) : next();
    }

private:
    // Takes one answer from the front for each file question. With nothing queued it gives a null
    // string, which Qt's own static file dialogs return on Cancel, because front() on an empty
    // deque is undefined.
    QString next()
    {
        if (files.empty())
            return {};
        QString file = files.front();
        files.pop_front();
        return file;
    }

    orvane::QtPrompts real_;
};

/// The text a message box's label puts on screen, as the label renders it.
QString shownText(QMessageBox* box)
{
    // Qt gives the text label of a QMessageBox this internal object name. If the lookup fails, the
    // placeholder below equals none of the expected texts, so the row fails with a readable
    // reason.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return QStringLiteral("<no label>");
    // Follows QLabel's own choice: under AutoText the label guesses from the text whether it is
    // markup.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    // Rendering drops the tags, so a field named "<b>Name<!--" read as markup would come back
    // without its "<b>" and could not match the expected text.
    QTextDocument rendered;
    rendered.setHtml(label->text());
    return rendered.toPlainText();
}

/// Types a path into a file dialog's name box and presses Enter, from a
/// fresh event, as the refusal opens a box of its own meanwhile.
void chooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    // The dialog is the timer's context object, so the call is dropped if the dialog is gone
    // first. The path is captured by value because this function has returned by the time the
    // lambda runs.
    QTimer::singleShot(0, dialog, [dialog, path] {
        auto* name = child<QLineEdit>(*dialog, "fileNameEdit");
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Rows carry this as an int column, which QtTest can store without a metatype declaration; the
// test casts it back.
enum class Box { FolderMissing, ExportOntoCardFile, ExportWriteFails, SortCriteria, DeleteQuestion };

} // namespace

class TestPlainText : public QObject {
    Q_OBJECT

private slots:
    void namesShowAsTheyAre_data();
    void namesShowAsTheyAre();
};

// QtTest runs this before the test of the same name, then runs that test once per row. Each run
// builds its own folder, card file and window, so a row can also be run alone.
void TestPlainText::namesShowAsTheyAre_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("New Database: a folder that does not exist") << int(Box::FolderMissing);
    QTest::newRow("Export: onto the open card file") << int(Box::ExportOntoCardFile);
    QTest::newRow("Export: the target takes nothing, the error box") << int(Box::ExportWriteFails);
    QTest::newRow("the sort criteria, a field name") << int(Box::SortCriteria);
    QTest::newRow("Delete Card's question") << int(Box::DeleteQuestion);
}

void TestPlainText::namesShowAsTheyAre()
{
    QFETCH(int, box);

    QTemporaryDir dir;
    // As markup, "<b>" would vanish as a tag and "<!--" would open a comment that nothing closes.
    // Such a name is legal on Unix file systems but not on Windows.
    const QString folder = dir.filePath(QStringLiteral("no<b>dir<!--"));
    QVERIFY(QDir().mkpath(folder));
    const QString cards = folder + QStringLiteral("/<i>cards.orvn");
    orvane::createCardFile(QFile::encodeName(cards).toStdString(),
                           {{"<b>Name<!--", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}});
    // The RawDb is a temporary, destroyed at the end of this statement and so before an editor
    // opens the same file.
    orvane::test::RawDb(QFile::encodeName(cards).toStdString())
        .exec("INSERT INTO data (field0, field1) VALUES ('Ann', 3), ('Bob', 4)");

    RealBoxes prompts;
    ModalScript script;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // Text and format are read before the click, as the click closes the box. The results go into
    // locals declared outside the branches, since the windows are gone by the time they are
    // compared.
    const auto readBox = [&](QMessageBox* message) {
        shown = shownText(message);
        format = message->textFormat();
        message->defaultButton()->click();
    };
    QString expected;

    if (static_cast<Box>(box) == Box::FolderMissing) {
        // Only the last folder is missing; its parent was made above. The new file's name is not
        // part of the expected text, which names the folder alone.
        const QString missing = folder + QStringLiteral("/gone<!--");
        expected = QDir::toNativeSeparators(missing)
                   + QStringLiteral("\nThe folder does not exist.\nPlease choose an existing folder.");
        prompts.realFileDialogs = true;
        orvane::TMainForm form(prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The steps are queued before the click because the click runs the modal dialogs and comes
        // back after them. The order is path typed, refusal read, then the file dialog that is up
        // after the refusal dismissed.
        script.then<QFileDialog>([&](QFileDialog* dialog) { chooseInFileDialog(dialog, missing + "/new.orvn"); });
        script.then<QMessageBox>(readBox);
        script.then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QTest::mouseClick(child<QPushButton>(form, "DBnewButton"), Qt::LeftButton);
    } else {
        // Declared after `prompts`, which it is given for its questions, and destroyed before it
        // at the end of this block.
        orvane::TDBeditor editor(cards, prompts, nullptr);
        editor.LoadState();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        switch (static_cast<Box>(box)) {
        case Box::ExportOntoCardFile:
            // `cards` holds markup in both its folder and its file name, and the same path is
            // given as the answer to the export's file question.
            expected = QStringLiteral("Unable to export to %1, because it is the open card file.").arg(cards);
            prompts.files.push_back(cards);
            script.then<QMessageBox>(readBox);
            child<QAction>(editor, "MenuDataExport")->trigger();
            break;
        case Box::ExportWriteFails: {
            const QString full = folder + QStringLiteral("/full<!--");
            // Linux's /dev/full can be opened, but writes to it fail with "No space left on
            // device". The link gives that device a path with markup in it.
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
            expected = QStringLiteral("Unable to write %1: No space left on device").arg(full);
            prompts.files.push_back(full);
            script.then<QMessageBox>(readBox);
            child<QAction>(editor, "MenuDataExport")->trigger();
            break;
        }
        case Box::SortCriteria:
            expected = QStringLiteral("The database is currently sorted using:\n\n<b>Name<!-- : Increasing\n");
            // Index 0 is the field "<b>Name<!--", so the box should list "<b>Name<!-- :
            // Increasing". The sort must be in place before the menu action shows it.
            QVERIFY(orvane::test::sortBy(editor, {{0, orvane::SortDirection::Increasing}}));
            script.then<QMessageBox>(readBox);
            child<QAction>(editor, "MenuDataViewSort")->trigger();
            break;
        case Box::DeleteQuestion:
            // This text holds no name and would render the same as AutoText, so here the format
            // check at the end is what tells the two apart.
            expected = QStringLiteral("Are you sure you want to delete this card?");
            script.then<QMessageBox>(readBox);
            child<QAction>(editor, "MenuCardDelete")->trigger();
            break;
        // Handled in the branch above; listed so that the switch names each value of Box.
        case Box::FolderMissing:
            break;
        }
    }
    // Compared first, so a box that never opened is reported as an unused step and not as an empty
    // text.
    QCOMPARE(script.pending(), 0);
    QCOMPARE(shown, expected);
    // `format` starts as AutoText, so this passes only if a box was read and was set to plain
    // text.
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
