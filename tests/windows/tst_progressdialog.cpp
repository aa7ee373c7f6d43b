// The progress window of a long command: what its count says, in English
// and German, and how it comes up, blocks its window and cancels.

#include "windows/ProgressDialog.h"
#include "windows/Translations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using orvane::ProgressDialog;
using Count = orvane::ProgressDialog::Count;

// Lets Count be stored in a QVariant, as addColumn and QFETCH require. The macro belongs at global
// scope, ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(ProgressDialog::Count)

class TestProgressDialog : public QObject {
    Q_OBJECT

private slots:
    void countsReadRightForEveryNumber_data();
    void countsReadRightForEveryNumber();
    void comesUpAfterHalfASecondOverItsWindowAndCancels_data();
    void comesUpAfterHalfASecondOverItsWindowAndCancels();
};

// Crosses five number pairs with three kinds of count and two languages, giving 30 rows. An empty
// language stands for English.
void TestProgressDialog::countsReadRightForEveryNumber_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Count>("count");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("label");
    // The pairs put 0, 1 and larger numbers in the done place, and 1 and larger numbers in the
    // total, where singular and plural wording could differ.
    const struct {
        qint64 done, total;
    } numbers[] = {{0, 1}, {1, 1}, {1, 2}, {12000, 50000}, {0, 1'250'000'000}};
    for (const auto& n : numbers) {
        // QString::number adds no group separators, so 12000 is expected as "12000" in both
        // languages. The megabytes go through QLocale instead and follow the default locale.
        const QString d = QString::number(n.done), t = QString::number(n.total);
        // For a read the total is the bytes read, shown in megabytes.
        const QString mb = QLocale().toString(static_cast<double>(n.total) / 1e6, 'f', 1) + " MB";
        const QString row = d + " of " + t;
        QTest::addRow("written %s", qPrintable(row))
            << "" << Count::Written << n.done << n.total << "Cards written: " + d + " of " + t;
        QTest::addRow("searched %s", qPrintable(row))
            << "" << Count::Searched << n.done << n.total << "Cards searched: " + d + " of " + t;
        QTest::addRow("read %s", qPrintable(row))
            << "" << Count::Read << n.done << n.total << "Cards read: " + d + " (" + mb + ")";
        QTest::addRow("German written %s", qPrintable(row))
            << "de" << Count::Written << n.done << n.total << "Geschriebene Karten: " + d + " von " + t;
        QTest::addRow("German searched %s", qPrintable(row))
            << "de" << Count::Searched << n.done << n.total << "Durchsuchte Karten: " + d + " von " + t;
        QTest::addRow("German read %s", qPrintable(row))
            << "de" << Count::Read << n.done << n.total << "Gelesene Karten: " + d + " (" + mb + ")";
    }
}

void TestProgressDialog::countsReadRightForEveryNumber()
{
    QFETCH(QString, language);
    QFETCH(Count, count);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(QString, label);
    // Made before the dialog and kept until the label has been read, so the chosen language is in
    // force for the texts set in between. An empty language is passed as "C".
    const orvane::Translations translations({language.isEmpty() ? QStringLiteral("C") : language});
    QWidget window;
    ProgressDialog progress(&window, QStringLiteral("Title"), count, total);
    const auto listener = progress.listener();
    // One call is enough to set the label, and true means the work may go on. The label is read
    // straight away, without waiting for the window to show.
    QVERIFY(listener(done, total));
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), label);
}

// In the import row 7 cards are reported with 0 bytes, hence "0.0 MB", and the bar is expected not
// to count.
void TestProgressDialog::comesUpAfterHalfASecondOverItsWindowAndCancels_data()
{
    QTest::addColumn<Count>("count");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("barCounts");
    QTest::newRow("export") << Count::Written << "Cards written: 7 of 100" << true;
    QTest::newRow("search") << Count::Searched << "Cards searched: 7 of 100" << true;
    QTest::newRow("import, no total known") << Count::Read << "Cards read: 7 (0.0 MB)" << false;
}

void TestProgressDialog::comesUpAfterHalfASecondOverItsWindowAndCancels()
{
    QFETCH(Count, count);
    QFETCH(QString, label);
    QFETCH(bool, barCounts);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ProgressDialog progress(&window, QStringLiteral("Long Work"), count, 100);
    const auto listener = progress.listener();
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog);

    // A command asks about every tenth of a second; the window stays hidden
    // for its first half second, then comes up on its own.
    QElapsedTimer clock;
    // The loop handles no events itself, so the window has to come up through the listener calls.
    // Ten seconds is the limit for a window that never appears.
    clock.start();
    // An import passes 0 as its total although the dialog was built with 100, so the label and bar
    // must follow what the listener is told.
    while (!dialog->isVisible() && clock.elapsed() < 10000)
        QVERIFY(listener(7, count == Count::Read ? 0 : 100));
    QVERIFY2(dialog->isVisible(), "the progress window never came up");
    // The bound is 400 ms and not 500 because the dialog was built before this clock started, so
    // part of its delay may already have passed.
    QVERIFY(clock.elapsed() >= 400);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Long Work"));
    QCOMPARE(dialog->labelText(), label);
    // Being modal is a property of the dialog; being the active modal widget shows that it really
    // blocks input now.
    QVERIFY(dialog->isModal() && QApplication::activeModalWidget() == dialog);
    auto* bar = dialog->findChild<QProgressBar*>();
    QVERIFY(bar);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share, so a maximum above 0 means the bar counts.
    QCOMPARE(bar->maximum() > 0, barCounts);

    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    // The click does not stop any work by itself. The command learns of it from the next listener
    // call, which must return false.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY2(!listener(8, 100), "Cancel was not heard");
}

QTEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
