/*
 * Drives the sort dialog through its own widgets and checks its layout, its list of criteria and
 * its result code. Each test builds a fresh dialog with its own scripted prompts, so no rows or
 * answers carry over between tests. Criteria go in through the combo boxes and the Add button and
 * are read back from the dialog as text. Deletion and closing are table driven: a data slot
 * supplies the cases and the slot of the same name runs once for each.
 */
#include "support/FindChild.h"
#include "support/TestPrompts.h"
#include "windows/dbsort.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using orvane::SortCriterion;
using orvane::TDBSort;
using orvane::test::TestPrompts;
using orvane::test::child;

namespace {

/// The dialog as the editor prepares it, for the fields Name, Age and City.
std::unique_ptr<TDBSort> prepared(TestPrompts& prompts)
{
    auto dialog = std::make_unique<TDBSort>(prompts, nullptr);
    dialog->setHeader(QStringLiteral("Sort Key"), QStringLiteral("Sort Direction"));
    dialog->setFieldNames({"Name", "Age", "City"});
    dialog->selectField(0);
    return dialog;
}

// Leaves both combo boxes at the chosen entries, so a further click on Add repeats the same
// criterion. With the prepared fields, add(dialog, 1, 1) gives "Age : Decreasing".
void add(TDBSort& dialog, int field, int direction)
{
    child<QComboBox>(dialog, "SortFields")->setCurrentIndex(field);
    child<QComboBox>(dialog, "SortDirection")->setCurrentIndex(direction);
    QTest::mouseClick(child<QPushButton>(dialog, "BtnAdd"), Qt::LeftButton);
}

// Reads criteria() rather than the grid's cells, so the tests compare what a caller of the dialog
// would get, in list order.
QStringList rows(const TDBSort& dialog)
{
    QStringList texts;
    for (const SortCriterion& c : dialog.criteria())
        texts << QString::fromStdString(c.key) + " : " + TDBSort::directionText(c.direction);
    return texts;
}

} // namespace

class TestSort : public QObject {
    Q_OBJECT

private slots:
    void form();
    void addAppendsEvenRepeats();
    void deleteRow_data();
    void deleteRow();
    void result_data();
    void result();
};

void TestSort::form()
{
    TestPrompts prompts;
    auto dialog = prepared(prompts);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QCOMPARE(dialog->objectName(), QStringLiteral("DBSort"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Database Sort ..."));
    QCOMPARE(dialog->size(), QSize(360, 299));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

    auto* fields = child<QComboBox>(*dialog, "SortFields");
    QVERIFY(!fields->isEditable());
    QCOMPARE(fields->currentText(), QStringLiteral("Name"));
    auto* direction = child<QComboBox>(*dialog, "SortDirection");
    QVERIFY(!direction->isEditable());
    QCOMPARE(direction->count(), 2);
    QCOMPARE(direction->itemText(0), QStringLiteral("Increasing"));
    QCOMPARE(direction->itemText(1), QStringLiteral("Decreasing"));
    QCOMPARE(direction->currentIndex(), 0);

    auto* grid = child<QTableWidget>(*dialog, "SortGrid");
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Sort Key"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Sort Direction"));
    QCOMPARE(grid->columnWidth(0), 168);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!grid->verticalHeader()->isVisible());

    const QStringList tabOrder = {"SortFields", "SortDirection", "BtnAdd",   "BtnDelete",
                                  "SortGrid",   "BtnSort",       "BtnCancel"};
    QStringList visited;
    QWidget* w = fields;
    // The focus chain is a ring, and widgets not in the list are passed over. If a listed widget
    // were missing, the walk would come round and record names twice, so the comparison fails
    // instead of the loop running for ever.
    while (visited.size() < tabOrder.size()) {
        if (tabOrder.contains(w->objectName()))
            visited << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(visited, tabOrder);

    // Tab leaves the criteria grid for Sort instead of walking its cells.
    dialog->activateWindow();
    // focusWidget() reports a widget only while the application has an active window, so the check
    // below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Two rows give Tab cells it could walk through; an empty grid would prove nothing.
    add(*dialog, 1, 1);
    add(*dialog, 0, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(*dialog, "BtnSort"));
}

void TestSort::addAppendsEvenRepeats()
{
    TestPrompts prompts;
    auto dialog = prepared(prompts);
    add(*dialog, 1, 1);
    add(*dialog, 0, 0);
    QTest::mouseClick(child<QPushButton>(*dialog, "BtnAdd"), Qt::LeftButton); // same again
    QCOMPARE(rows(*dialog), QStringList({"Age : Decreasing", "Name : Increasing", "Name : Increasing"}));
    QVERIFY(prompts.shown.isEmpty());
}

void TestSort::deleteRow_data()
{
    QTest::addColumn<int>("criteria");
    QTest::addColumn<int>("current"); // -1: left as Add leaves it
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("left");

    const QString question =
        QStringLiteral("confirm Delete Sort Criteria | Are you sure you want to delete this criteria?");
    const QString invalid = QStringLiteral("inform Undefined Row | The selected row is not valid.");
    // With no criteria there is nothing to confirm, so no answer is queued and the notice alone is
    // expected.
    QTest::newRow("empty list") << 0 << -1 << QList<bool>{} << invalid << QStringList{};
    QTest::newRow("first criterion current after Add")
        << 2 << -1 << QList<bool>{true} << question << QStringList{"Age : Decreasing"};
    QTest::newRow("answered No") << 2 << 0 << QList<bool>{false} << question
                                 << QStringList{"Name : Increasing", "Age : Decreasing"};
    // Deleting row 1 of Name, Age, City takes out Age, and City moves from row 2 to row 1.
    QTest::newRow("answered Yes, rows move up")
        << 3 << 1 << QList<bool>{true} << question << QStringList{"Name : Increasing", "City : Increasing"};
}

void TestSort::deleteRow()
{
    QFETCH(int, criteria);
    QFETCH(int, current);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, asked);
    QFETCH(QStringList, left);

    TestPrompts prompts;
    auto dialog = prepared(prompts);
    // Pairs of field and direction index, used from the front; a data row may therefore ask for
    // three criteria at most.
    const int picks[][2] = {{0, 0}, {1, 1}, {2, 0}};
    for (int i = 0; i < criteria; ++i)
        add(*dialog, picks[i][0], picks[i][1]);
    if (current >= 0)
        child<QTableWidget>(*dialog, "SortGrid")->setCurrentCell(current, 0);
    // Answers must be queued before the click, because mouseClick returns only after the button's
    // handler has run.
    for (bool answer : answers)
        prompts.confirmAnswers.push_back(answer);

    QTest::mouseClick(child<QPushButton>(*dialog, "BtnDelete"), Qt::LeftButton);

    // Exactly one prompt may appear. A failed QCOMPARE leaves the function, so first() is never
    // reached on an empty list.
    QCOMPARE(prompts.shown.size(), 1);
    const auto& shown = prompts.shown.first();
    QCOMPARE(shown.kind + QLatin1Char(' ') + shown.caption + QLatin1String(" | ") + shown.text, asked);
    QCOMPARE(rows(*dialog), left);
}

void TestSort::result_data()
{
    // Object name of the button to click; empty stands for closing the window itself.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("Sort") << "BtnSort" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "BtnCancel" << int(QDialog::Rejected);
    QTest::newRow("close box") << "" << int(QDialog::Rejected);
}

void TestSort::result()
{
    QFETCH(QString, how);
    QFETCH(int, expected);

    TestPrompts prompts;
    auto dialog = prepared(prompts);
    add(*dialog, 2, 1);
    // exec() blocks until the dialog closes, so the closing action is queued first and runs once
    // exec() has started its event loop. Capturing by reference works because the locals outlive
    // that call.
    QTimer::singleShot(0, dialog.get(), [&] {
        if (how.isEmpty())
            dialog->close();
        else
            QTest::mouseClick(child<QPushButton>(*dialog, qPrintable(how)), Qt::LeftButton);
    });
    QCOMPARE(dialog->exec(), expected);
    // The rows are still there to be read after the dialog has closed.
    QCOMPARE(rows(*dialog), QStringList{"City : Decreasing"});
}

QTEST_MAIN(TestSort)
#include "tst_dbsort.moc"
