/*
 * Works the field creator dialog with mouse and keys and checks its field list, notices, layout
 * and focus order. Apart from the centring test, each test builds a Creator, which holds the
 * recorded prompts, the dialog and pointers to its controls, acts on those controls and then
 * compares the grid, dialog.fields() or prompts.shown. A function ending in _data supplies the
 * rows for the test of the same name, which runs once per row with a new dialog. Tests that send
 * keys to whatever has the focus first wait for the window to become active. Two tests run exec()
 * and queue their actions beforehand, since that call blocks.
 */
#include "support/FindChild.h"
#include "support/TestPrompts.h"
#include "windows/dbfieldcreator.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

using orvane::TFieldCreator;
using orvane::test::TestPrompts;
using orvane::test::child;

namespace {

/// The dialog under test with its controls at hand.
struct Creator {
    // Members are initialised in the order they are declared, and this order matters: the dialog
    // is given the prompts, and the pointers below are looked up in the finished dialog.
    TestPrompts prompts;
    TFieldCreator dialog{prompts, nullptr};
    // The dialog owns this control and the ones below; the pointers are good for as long as the
    // Creator lives.
    QLineEdit* name = child<QLineEdit>(dialog, "FieldNameEdit");
    QComboBox* type = child<QComboBox>(dialog, "FieldTypeComboBox");
    QPushButton* add = child<QPushButton>(dialog, "BtnAdd");
    QPushButton* remove = child<QPushButton>(dialog, "BtnDelete");
    QPushButton* finished = child<QPushButton>(dialog, "BtnFinished");
    QTableWidget* grid = child<QTableWidget>(dialog, "FieldStringGrid");
    QPushButton* change = child<QPushButton>(dialog, "BtnChange");
    QPushButton* fromFile = child<QPushButton>(dialog, "BtnFromFile");

    // show() returns at once, unlike exec(), so a test can go on to work the controls directly.
    Creator() { dialog.show(); }

    // Adds a field the way a user would. The box keeps its text after an addition, so without
    // clear() a "Second" typed after "First" would be listed as "FirstSecond". Name and type stay
    // in the boxes afterwards, which some tests build on.
    void addField(const QString& text, int typeIndex = 0)
    {
        name->clear();
        QTest::keyClicks(name, text);
        type->setCurrentIndex(typeIndex);
        QTest::mouseClick(add, Qt::LeftButton);
    }

    // Takes the list from dialog.fields(), the result a caller gets, not from the grid, as strings
    // such as "Age INTEGER". Tests that care about the display look at the grid's items as well.
    QStringList rows() const
    {
        QStringList list;
        for (const orvane::FieldDef& field : dialog.fields())
            list << QString::fromStdString(field.name + " " + std::string(orvane::fieldTypeText(field.type)));
        return list;
    }

    // visualItemRect() answers in viewport coordinates, and the viewport is the widget that
    // receives a table's mouse events, so the click goes there. The row must exist, or there is no
    // item to locate.
    void clickRow(int row)
    {
        const QRect cell = grid->visualItemRect(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

} // namespace

class TestFieldCreator : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void centredOverOwner();
    void trimming_data();
    void trimming();
    void blankNamesAreRefused_data();
    void blankNamesAreRefused();
    void sameNameTwiceGivesTwoRows();
    void typeStaysSelected();
    void deleteOnEmptyGridIsRefused();
    void deleteRemovesTheSelectedRow();
    void changeRewritesTheChosenRow();
    void finishedWithoutRowsIsOkAndEmpty();
    void frameCloseIsCancel();
    void longNamesAreKeptWhole();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void escapeKeepsTheList_data();
    void escapeKeepsTheList();
};

void TestFieldCreator::layout()
{
    Creator c;
    QCOMPARE(c.dialog.objectName(), QStringLiteral("FieldCreator"));
    QCOMPARE(c.dialog.windowTitle(), QStringLiteral("Orvane Field Creator"));
    QCOMPARE(c.dialog.size(), QSize(470, 298));
    // Equal limits would make the size fixed; the dialog opens at 470 by 298 but can be resized.
    QVERIFY(c.dialog.minimumSize() != c.dialog.maximumSize());

    // Positions and sizes are relative to the parent widget. The text is what the control shows at
    // the start, empty for the name box and for the grid, which has no text.
    const struct {
        const char* name;
        QRect geometry;
        QString text;
    } controls[] = {
        {"FormLabel1", {10, 10, 134, 18}, QStringLiteral("Create Database Fields:")},
        {"FieldNameEdit", {10, 32, 300, 27}, QString()},
        {"FieldTypeComboBox", {320, 31, 140, 27}, QStringLiteral("TEXT")},
        {"BtnAdd", {10, 64, 140, 25}, QStringLiteral("Add Field")},
        {"BtnDelete", {170, 64, 140, 25}, QStringLiteral("Delete Field")},
        {"BtnFinished", {320, 64, 140, 25}, QStringLiteral("Finished")},
        {"FieldStringGrid", {10, 96, 450, 194}, QString()},
        // Beside the caption, the two buttons that came later.
        {"BtnChange", {170, 4, 140, 25}, QStringLiteral("Change Field")},
        {"BtnFromFile", {320, 4, 140, 25}, QStringLiteral("From File ...")},
    };
    for (const auto& control : controls) {
        QWidget* widget = child<QWidget>(c.dialog, control.name);
        QRect expected = control.geometry;
        if (qobject_cast<QLabel*>(widget)) // widened only as far as its text needs
            expected.setWidth(qMax(expected.width(), widget->sizeHint().width()));
        QCOMPARE(widget->geometry(), expected);
        QVERIFY2(!widget->accessibleName().isEmpty(), control.name);
        // Reads labels, buttons and the line edit alike through their "text" property. The grid
        // has no such property and yields an empty string; a combo box shows its current item
        // instead, which is fetched below.
        QString text = widget->property("text").toString();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            text = combo->currentText();
        QCOMPARE(text, control.text);
    }
    QCOMPARE(child<QLabel>(c.dialog, "FormLabel1")->focusPolicy(), Qt::NoFocus);

    QCOMPARE(c.type->count(), 3);
    QCOMPARE(c.type->itemText(1), QStringLiteral("INTEGER"));
    QCOMPARE(c.type->itemText(2), QStringLiteral("REAL"));
    // With typing ruled out, the three listed types are the only choices.
    QVERIFY(!c.type->isEditable());

    QCOMPARE(c.grid->columnCount(), 2);
    QCOMPARE(c.grid->rowCount(), 0);
    QCOMPARE(c.grid->horizontalHeaderItem(0)->text(), QStringLiteral("Field Name"));
    QCOMPARE(c.grid->horizontalHeaderItem(1)->text(), QStringLiteral("Field Type"));
    // The two columns take 299 + 149 = 448 of the grid's 450 pixels.
    QCOMPARE(c.grid->columnWidth(0), 299);
    QCOMPARE(c.grid->columnWidth(1), 149);
    QVERIFY(c.grid->verticalHeader()->isHidden());
    QCOMPARE(c.grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(c.grid->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(c.grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Tab order, walked with the keyboard.
    QVERIFY(QTest::qWaitForWindowActive(&c.dialog));
    c.name->setFocus();
    // Starts with the stop after the name box and ends on the name box, so the walk proves a
    // closed circle. Change Field and From File come after the grid, although they sit at the top
    // of the dialog.
    const QList<QWidget*> order{c.type, c.add, c.remove, c.finished, c.grid, c.change, c.fromFile, c.name};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

// The misplacement shows under a real window manager (QT_QPA_PLATFORM=xcb on
// Xvfb with openbox: 20 pixels too high); offscreen keeps the rule in force.
void TestFieldCreator::centredOverOwner()
{
    // Declared before the dialog so that it is destroyed after it; in the reverse order the owner
    // would try to delete a child that lives on the stack.
    QWidget owner;
    owner.setGeometry(120, 70, 450, 360);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TestPrompts prompts;
    TFieldCreator dialog(prompts, &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // QRectF gives the exact centre, where QRect would round to whole pixels. The owner's centre
    // is 120 + 225 = 345 across and 70 + 180 = 250 down; a dialog of 470 by 298 belongs at about
    // 110, 101. One pixel either way is allowed for rounding.
    const QPointF offset = QRectF(dialog.geometry()).center() - QRectF(owner.geometry()).center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off-centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void TestFieldCreator::trimming_data()
{
    // Column names and types must match the QFETCH lines of the test, which looks them up by name.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed");
    QTest::newRow("blanks around") << QStringLiteral("  Last name  ") << QStringLiteral("Last name");
    // Control characters go along with blanks and tabs, while the no-break space further down
    // stays. QString::trimmed() would do neither, as it strips white space by Unicode's meaning:
    // U+00A0 counts, U+0001 does not.
    QTest::newRow("tabs and controls") << QStringLiteral("\t\x01Name\x1f ") << QStringLiteral("Name");
    QTest::newRow("inner blanks stay") << QStringLiteral("a  b") << QStringLiteral("a  b");
    QTest::newRow("no-break space stays") << QStringLiteral("\u00a0Name\u00a0") << QStringLiteral("\u00a0Name\u00a0");
    QTest::newRow("quotes and semicolon") << QStringLiteral("O'Brien \"x\";") << QStringLiteral("O'Brien \"x\";");
}

void TestFieldCreator::trimming()
{
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    Creator c;
    // Set directly, so that the tab and control characters reach the box; the next check makes
    // sure it has not altered them.
    c.name->setText(typed);
    QCOMPARE(c.name->text(), typed);
    QTest::mouseClick(c.add, Qt::LeftButton);

    QCOMPARE(c.grid->rowCount(), 1);
    QCOMPARE(c.grid->item(0, 0)->text(), listed);
    QCOMPARE(c.grid->item(0, 1)->text(), QStringLiteral("TEXT"));
    QCOMPARE(c.name->text(), typed); // kept for the next field
    // Trimming happens without a notice.
    QVERIFY(c.prompts.shown.isEmpty());
}

void TestFieldCreator::blankNamesAreRefused_data()
{
    // Each of these rows is empty once trimmed, so each must be refused like the truly empty one.
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("    ");
    QTest::newRow("controls") << QStringLiteral("\t \x1f");
}

void TestFieldCreator::blankNamesAreRefused()
{
    QFETCH(QString, typed);
    Creator c;
    c.name->setText(typed);
    QTest::mouseClick(c.add, Qt::LeftButton);

    QCOMPARE(c.grid->rowCount(), 0);
    // Exactly one notice per refused click.
    QCOMPARE(c.prompts.shown.size(), 1);
    QCOMPARE(c.prompts.shown[0].kind, QStringLiteral("inform"));
    QCOMPARE(c.prompts.shown[0].caption, QStringLiteral("Invalid Field Name"));
    QCOMPARE(c.prompts.shown[0].text, QStringLiteral("Please enter a valid field name."));
}

void TestFieldCreator::sameNameTwiceGivesTwoRows()
{
    Creator c;
    QTest::keyClicks(c.name, QStringLiteral("Name"));
    QTest::mouseClick(c.add, Qt::LeftButton);
    // The box still holds "Name", so a second click adds it again; names are not checked for
    // duplicates, neither with the same type, nor with another, nor in different case.
    QTest::mouseClick(c.add, Qt::LeftButton);
    c.type->setCurrentIndex(2);
    QTest::mouseClick(c.add, Qt::LeftButton);
    c.addField(QStringLiteral("name"));
    QCOMPARE(c.rows(), (QStringList{"Name TEXT", "Name TEXT", "Name REAL", "name TEXT"}));
}

void TestFieldCreator::typeStaysSelected()
{
    Creator c;
    c.addField(QStringLiteral("Age"), 1);
    QCOMPARE(c.type->currentIndex(), 1);
    // Only the name is replaced here. That Count is listed as INTEGER shows the type left over
    // from Age is used.
    c.name->setText(QStringLiteral("Count"));
    QTest::keyClick(c.name, Qt::Key_Return); // Enter in the name adds too
    QCOMPARE(c.rows(), (QStringList{"Age INTEGER", "Count INTEGER"}));
    // Enter in the name box must not reach Finished and close the dialog.
    QVERIFY(c.dialog.isVisible());
}

void TestFieldCreator::deleteOnEmptyGridIsRefused()
{
    Creator c;
    QTest::mouseClick(c.remove, Qt::LeftButton);
    QCOMPARE(c.prompts.shown.size(), 1);
    QCOMPARE(c.prompts.shown[0].caption, QStringLiteral("Undefined Row"));
    QCOMPARE(c.prompts.shown[0].text, QStringLiteral("The selected row is not valid."));

    // Emptied again by deleting: the same refusal, nothing else changes.
    c.addField(QStringLiteral("Only"));
    // The only row is deleted without having been clicked first.
    QTest::mouseClick(c.remove, Qt::LeftButton);
    QCOMPARE(c.grid->rowCount(), 0);
    QTest::mouseClick(c.remove, Qt::LeftButton);
    QCOMPARE(c.prompts.shown.size(), 2);
    QCOMPARE(c.prompts.shown[1].caption, QStringLiteral("Undefined Row"));
}

void TestFieldCreator::deleteRemovesTheSelectedRow()
{
    Creator c;
    c.addField(QStringLiteral("First"));
    c.addField(QStringLiteral("Second"), 1);
    c.addField(QStringLiteral("Third"), 2);
    // The middle row is clicked so that a deletion which always took the first or the last row
    // would fail.
    c.clickRow(1);
    QCOMPARE(c.grid->currentRow(), 1);
    QTest::mouseClick(c.remove, Qt::LeftButton);

    QCOMPARE(c.rows(), (QStringList{"First TEXT", "Third REAL"}));
    QVERIFY(c.prompts.shown.isEmpty()); // no question asked
}

// Change Field gives the chosen row the name and type in the boxes, in its
// place; it refuses as Add Field and Delete Field do.
void TestFieldCreator::changeRewritesTheChosenRow()
{
    Creator c;
    // There is neither a name nor a row yet. The notice checked below is the one about the name,
    // so the name is tested before the row.
    QTest::mouseClick(c.change, Qt::LeftButton);
    c.addField(QStringLiteral("First"));
    c.addField(QStringLiteral("Second"), 1);
    c.addField(QStringLiteral("Third"), 2);
    c.clickRow(1);
    c.name->clear();
    // Change Field trims as Add Field does: the row becomes "Zweite".
    QTest::keyClicks(c.name, QStringLiteral("  Zweite "));
    c.type->setCurrentIndex(2);
    QTest::mouseClick(c.change, Qt::LeftButton);
    QCOMPARE(c.rows(), (QStringList{"First TEXT", "Zweite REAL", "Third REAL"}));
    // rows() reads the dialog's own list, so the grid's cell is checked separately to show that
    // both were updated.
    QCOMPARE(c.grid->item(1, 1)->text(), QStringLiteral("REAL"));

    c.name->clear();
    // With an empty name the row keeps both its name and its type.
    QTest::mouseClick(c.change, Qt::LeftButton);
    QCOMPARE(c.rows(), (QStringList{"First TEXT", "Zweite REAL", "Third REAL"}));
    QCOMPARE(c.prompts.shown.size(), 2);
    QCOMPARE(c.prompts.shown[0].caption, QStringLiteral("Invalid Field Name")); // nothing typed yet
    QCOMPARE(c.prompts.shown[1].caption, QStringLiteral("Invalid Field Name"));
}

void TestFieldCreator::finishedWithoutRowsIsOkAndEmpty()
{
    Creator c;
    QTest::mouseClick(c.finished, Qt::LeftButton);
    // Accepted does not promise any fields: a caller has to be ready for an empty list.
    QCOMPARE(c.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!c.dialog.isVisible());
    QVERIFY(c.dialog.fields().empty());
}

void TestFieldCreator::frameCloseIsCancel()
{
    Creator c;
    c.addField(QStringLiteral("Kept"));
    // Queued before exec(), which blocks; the timer fires inside the dialog's event loop and
    // closes it there.
    QTimer::singleShot(0, &c.dialog, [&c] { c.dialog.close(); });
    QCOMPARE(c.dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(c.rows(), QStringList{"Kept TEXT"}); // still readable after the run
}

void TestFieldCreator::longNamesAreKeptWhole()
{
    Creator c;
    // A QLineEdit holds 32767 characters by default and cuts off the rest, so 40000 pass only if
    // the dialog has raised that limit.
    const QString name(40000, QLatin1Char('n'));
    QGuiApplication::clipboard()->setText(name);
    c.name->setFocus();
    QTest::keyClick(c.name, Qt::Key_V, Qt::ControlModifier);
    // One more key after the paste shows that the box is not full at 40000 either; the stored name
    // must have all 40001 characters.
    QTest::keyClicks(c.name, QStringLiteral("!"));
    QTest::mouseClick(c.add, Qt::LeftButton);
    QCOMPARE(c.dialog.fields().size(), std::size_t(1));
    QCOMPARE(c.dialog.fields().front().name, (name + QLatin1Char('!')).toStdString());
}

void TestFieldCreator::tabLeavesTheGrid_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current"); // the grid's current row as Tab enters it
    QTest::addColumn<bool>("backwards");
    // The current row is varied because a table left to itself uses Tab to step from cell to cell,
    // so the way out could depend on where it stands.
    QTest::newRow("two rows, Tab") << 2 << 0 << false;
    QTest::newRow("two rows, Shift+Tab") << 2 << 0 << true;
    QTest::newRow("three rows, on the last, Tab") << 3 << 2 << false;
    QTest::newRow("three rows, on the last, Shift+Tab") << 3 << 2 << true;
}

// The grid's cells are no stops of their own: Tab passes through the list
// as one control, however many rows it holds.
void TestFieldCreator::tabLeavesTheGrid()
{
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(bool, backwards);
    Creator c;
    for (int i = 0; i < rows; ++i)
        c.addField(QStringLiteral("Field %1").arg(i), i % 3);
    // Column 1 is the last cell of its row.
    c.grid->setCurrentCell(current, 1);
    QVERIFY(QTest::qWaitForWindowActive(&c.dialog));
    c.name->setFocus();

    QList<QWidget*> order{c.type, c.add, c.remove, c.finished, c.grid, c.change, c.fromFile, c.name};
    if (backwards) {
        // Reversed, the list begins with the name box, where the walk starts and which is
        // therefore no first target; it is moved to the end, giving From File, Change Field, the
        // grid and so on back to the name.
        std::reverse(order.begin(), order.end());
        order.removeFirst();
        order.append(c.name);
    }
    // Twice round, so the way out of the grid is walked from inside it.
    for (int round = 0; round < 2; ++round) {
        for (QWidget* expected : order) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
            // set.
            if (backwards)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }
    // Passing through must not have altered the list or closed the dialog.
    QCOMPARE(c.grid->rowCount(), rows);
    QVERIFY(c.dialog.isVisible());
}

void TestFieldCreator::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("tabs"); // from the name box
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("finished");
    // What the test lists before the key is pressed. Where Enter adds, the third entry is a second
    // "Second INTEGER", because the boxes still hold that name and type.
    const QStringList two{"First TEXT", "Second INTEGER"};
    QTest::newRow("name box: adds") << 0 << int(Qt::Key_Return) << (two + QStringList{"Second INTEGER"}) << false;
    QTest::newRow("type box: adds") << 1 << int(Qt::Key_Return) << (two + QStringList{"Second INTEGER"}) << false;
    QTest::newRow("Add Field") << 2 << int(Qt::Key_Return) << (two + QStringList{"Second INTEGER"}) << false;
    // First is the one to go: adding Second did not move the current row off the first.
    QTest::newRow("Delete Field") << 3 << int(Qt::Key_Return) << QStringList{"Second INTEGER"} << false;
    QTest::newRow("Finished") << 4 << int(Qt::Key_Return) << two << true;
    QTest::newRow("Finished, keypad Enter") << 4 << int(Qt::Key_Enter) << two << true;
    QTest::newRow("the list: nothing") << 5 << int(Qt::Key_Return) << two << false;
}

void TestFieldCreator::enterPressesTheFocusedButton()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QStringList, listed);
    QFETCH(bool, finished);
    Creator c;
    c.addField(QStringLiteral("First"));
    c.addField(QStringLiteral("Second"), 1); // stays in the boxes
    QVERIFY(QTest::qWaitForWindowActive(&c.dialog));
    c.name->setFocus();
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    // The keypad's Enter key carries the keypad modifier in real key events, so it is sent the
    // same way here.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

    QCOMPARE(c.rows(), listed);
    // Checked in both directions: the dialog closes when the focus is on Finished and stays open
    // in the other cases.
    QCOMPARE(!c.dialog.isVisible(), finished);
    if (finished)
        QCOMPARE(c.dialog.result(), int(QDialog::Accepted));
    QVERIFY(c.prompts.shown.isEmpty());
}

void TestFieldCreator::escapeKeepsTheList_data()
{
    QTest::addColumn<int>("tabs"); // from the name box to the control holding the focus
    // From 0 to 5 Tabs the focus lands on the name box, the type box, Add Field, Delete Field,
    // Finished and the grid.
    for (int tabs = 0; tabs <= 5; ++tabs)
        QTest::addRow("after %d Tab", tabs) << tabs;
}

// Escape would drop every field listed so far; only the close box cancels.
void TestFieldCreator::escapeKeepsTheList()
{
    QFETCH(int, tabs);
    Creator c;
    // Creator has already shown the dialog, and a change of modality takes effect only when a
    // window is shown anew, so it is hidden before exec() shows it again.
    c.dialog.hide();
    int result = -1;
    QTimer::singleShot(0, &c.dialog, [&] {
        // If the window never becomes active there is no focus to send keys to; closing it lets
        // exec() return, so that the test fails instead of hanging.
        if (!QTest::qWaitForWindowActive(&c.dialog)) {
            c.dialog.close();
            return;
        }
        c.addField(QStringLiteral("Kept"));
        c.addField(QStringLiteral("Also kept"), 2);
        c.name->setFocus();
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        result = c.dialog.isVisible() ? 0 : c.dialog.result();
        // Ends the event loop, without which exec() below would not return.
        c.dialog.close();
    });
    QCOMPARE(c.dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(result, 0); // still open after Escape
    // The list can still be read after the dialog was cancelled.
    QCOMPARE(c.rows(), (QStringList{"Kept TEXT", "Also kept REAL"}));
}

// Defines main(), so this test is a program of its own.
QTEST_MAIN(TestFieldCreator)
#include "tst_fieldcreator.moc"
