// The export's faults as the user meets them in the real editor: a target
// that takes nothing (the progress dialog comes up and Cancel ends the
// export), a reader that goes away, another program holding the card file.
// Each time the editor goes on with the edit typed before the export.
#include "store/CardFile.h"
#include "support/Fifo.h"
#include "support/EditorWindow.h"
#include "support/FindChild.h"
#include "support/Files.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/ShellLock.h"
#include "support/TestPrompts.h"
#include "windows/dbeditor.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using orvane::TDBeditor;
using orvane::test::Fifo;
using orvane::test::RawDb;
using orvane::test::ShellLock;
using orvane::test::TestPrompts;
using orvane::test::WhenModal;
using orvane::test::child;
using orvane::test::trigger;
using orvane::test::readBytes;

namespace {

/// A card file with the fields Name, Age and Price and `cards` cards
/// "text N", N, N.5.
QString cardFile(const QTemporaryDir& dir, int cards)
{
    const QString path = dir.filePath(QStringLiteral("cards.orvn"));
    orvane::createCardFile(
        path.toStdString(),
        {{"Name", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}, {"Price", orvane::FieldType::Real}});
    RawDb(path.toStdString())
        .exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(cards)
              + ") INSERT INTO data (field0, field1, field2) SELECT 'text ' || i, i, i + 0.5 FROM n");
    return path;
}

/// Types into a value cell as a user does: a click, a double click, the text.
bool typeInto(TDBeditor& editor, int row, const QString& text)
{
    auto* grid = child<QTableView>(editor, "DataListBox");
    const QModelIndex index = grid->model()->index(row, 1);
    const QPoint cell = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    auto* cellEditor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    if (!cellEditor)
        return false;
    cellEditor->selectAll();
    QTest::keyClicks(cellEditor, text);
    return true;
}

QString valueShown(TDBeditor& editor, int row)
{
    const QAbstractItemModel* model = child<QTableView>(editor, "DataListBox")->model();
    return model->index(row, 1).data().toString();
}

QStringList informed(const TestPrompts& prompts)
{
    QStringList texts;
    for (const auto& s : prompts.shown)
        if (s.kind == QLatin1String("inform"))
            texts << s.caption + QLatin1String(" | ") + s.text;
    return texts;
}

std::string storedName(const QString& path, int id)
{
    return RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id = " + std::to_string(id));
}

} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT

private slots:
    void aTargetThatTakesNothingIsCancelledFromTheProgressDialog();
    void aReaderThatGoesAwayIsAFailedExport();
    void aLockedCardFileLeavesTheEarlierExport();

private:
    std::unique_ptr<TDBeditor> open(const QString& path, TestPrompts& prompts)
    {
        return orvane::test::openEditor(path, prompts);
    }

    /// The edit typed before the export is still there, and leaving the
    /// card saves it.
    static void expectEditKeptAndSaved(TDBeditor& editor, const QString& path)
    {
        QCOMPARE(valueShown(editor, 0), QStringLiteral("Pending"));
        QVERIFY(editor.session().CardModified());
        QTest::mouseClick(child<QPushButton>(editor, "CardBtnNext"), Qt::LeftButton);
        QCOMPARE(storedName(path, 1), std::string("Pending"));
        QCOMPARE(RawDb(path.toStdString()).integrityCheck(), std::string("ok"));
    }
};

void TestExportWindow::aTargetThatTakesNothingIsCancelledFromTheProgressDialog()
{
    // Well over what a pipe holds, so the export stalls on the full pipe.
    constexpr int kCards = 20000;
    QTemporaryDir dir;
    const QString path = cardFile(dir, kCards);
    TestPrompts prompts;
    auto editor = open(path, prompts);
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Pending")));
    Fifo pipe(dir.filePath(QStringLiteral("pipe")).toStdString());
    prompts.fileAnswers = {QString::fromStdString(pipe.path())};

    QString title, label;
    bool modal = false;
    std::string received;
    WhenModal<QProgressDialog> user([&](QProgressDialog* progress) {
        title = progress->windowTitle();
        label = progress->labelText();
        modal = progress->isModal() && QApplication::activeModalWidget() == progress;
        // What reached the target; with the reader gone, an export that went
        // on after Cancel would fail instead of waiting.
        received = pipe.drain();
        pipe.closeReader();
        if (auto* cancel = progress->findChild<QPushButton*>())
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QVERIFY(trigger(*editor, "MenuDataExport"));

    QVERIFY2(user.answered, "no progress dialog came up");
    QCOMPARE(title, QStringLiteral("Data Export"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Cards written: \\d+ of 20000$")).match(label).hasMatch(),
             qPrintable(label));
    QVERIFY(modal);
    const auto written = std::count(received.begin(), received.end(), '\n');
    QVERIFY(written > 0 && written < kCards);
    QCOMPARE(received.substr(0, 13), std::string("text 1\t1\t1.5\n"));
    QCOMPARE(prompts.failures(), QStringList());
    QCOMPARE(
        informed(prompts),
        QStringList{QStringLiteral("Data Export | Data export cancelled. Cards written: %1 of 20000.").arg(written)});
    QVERIFY(editor->findChildren<QProgressDialog*>().isEmpty());
    expectEditKeptAndSaved(*editor, path);
}

void TestExportWindow::aReaderThatGoesAwayIsAFailedExport()
{
    QTemporaryDir dir;
    const QString path = cardFile(dir, 5000);
    TestPrompts prompts;
    auto editor = open(path, prompts);
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Pending")));
    Fifo pipe(dir.filePath(QStringLiteral("pipe")).toStdString());
    pipe.readThenQuit(10); // head -c 10
    prompts.fileAnswers = {QString::fromStdString(pipe.path())};

    // SIGPIPE is not ignored in this process: the export must keep it away.
    QVERIFY(trigger(*editor, "MenuDataExport"));

    QCOMPARE(prompts.failures(),
             QStringList{QStringLiteral("Unable to write %1: Broken pipe").arg(QString::fromStdString(pipe.path()))});
    QCOMPARE(informed(prompts), QStringList());
    expectEditKeptAndSaved(*editor, path);
}

void TestExportWindow::aLockedCardFileLeavesTheEarlierExport()
{
    QTemporaryDir dir;
    const QString path = cardFile(dir, 3);
    TestPrompts prompts;
    auto editor = open(path, prompts);
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Pending")));
    const QString target = dir.filePath(QStringLiteral("export.txt"));
    const std::string earlier = "an earlier export\n";
    orvane::test::writeBytes(target.toStdString(), earlier);
    prompts.fileAnswers = {target};

    {
        ShellLock lock(path.toStdString(), "EXCLUSIVE");
        if (!lock.held())
            QSKIP("the sqlite3 shell could not take the lock (is it installed?)");
        QVERIFY(trigger(*editor, "MenuDataExport"));
        QCOMPARE(readBytes(target.toStdString()), earlier);
        lock.release();
    }
    QCOMPARE(prompts.failures(), QStringList{QStringLiteral("database is locked")});
    QCOMPARE(informed(prompts), QStringList());
    QCOMPARE(storedName(path, 1), std::string("text 1"));
    expectEditKeptAndSaved(*editor, path);
}

QTEST_MAIN(TestExportWindow)
#include "tst_export_window.moc"
