// Data > Fields ...: the Change Fields dialog driven by keyboard and mouse
// from the real editor, its questions answered through the prompt seam, the
// card file checked with SQLite afterwards.

#include "support/EditorWindow.h"
#include "support/FindChild.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/TempDir.h"
#include "support/TestPrompts.h"

#include "store/CardFile.h"
#include "windows/dbfieldchanger.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using orvane::FieldType;
using orvane::TDBeditor;
using orvane::TFieldChanger;
using orvane::test::child;
using orvane::test::RawDb;
using orvane::test::TempDir;
using orvane::test::TestPrompts;
using orvane::test::WhenModal;

namespace {

// The exact text SQLite stores for the table of makeFile()'s three fields. Tests compare it
// literally with sqlite_master, so a different space, column number or default counts as a rebuilt
// table.
const char* const kDeclaration = "CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                 "field0 TEXT DEFAULT \"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0)";

/// Name, Age, Price and three cards; two of them have an age.
QString makeFile(const TempDir& dir)
{
    const std::string path = dir.file("cards.orvn");
    orvane::createCardFile(path, {{"Name", FieldType::Text}, {"Age", FieldType::Integer}, {"Price", FieldType::Real}});
    // The ids are left to SQLite, so Ann, Bob and Cid become cards 1, 2 and 3. Bob's age is 0, the
    // column's default, which the dialog does not count as a value when it warns before a
    // deletion.
    RawDb(path).exec("INSERT INTO data (field0, field1, field2) VALUES ('Ann', 42, 1.5), ('Bob', 0, 2.25), "
                     "('Cid', 7, 0)");
    return QString::fromStdString(path);
}

// Reads the list as the grid shows it, top to bottom, one "Name : TYPE" string a row, so a
// comparison covers order as well as content. Both cells of a row must hold an item, since item()
// returns null for an unset one.
QStringList rows(TFieldChanger& dialog)
{
    auto* grid = child<QTableWidget>(dialog, "FieldStringGrid");
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, 0)->text() + " : " + grid->item(row, 1)->text();
    return texts;
}

// The click is delivered synchronously: the button's slot, with any prompt it raises, has run by
// the time this returns. Answers must therefore be queued in the prompts beforehand.
void click(TFieldChanger& dialog, const char* button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Makes the row current without a mouse click; the dialog reacts to the change of current cell by
// loading the name and type boxes. Set those boxes after this call, or the row's own values
// replace what was put in.
void choose(TFieldChanger& dialog, int row)
{
    auto* grid = child<QTableWidget>(dialog, "FieldStringGrid");
    grid->setFocus();
    grid->setCurrentCell(row, 0);
}

/// Types into the focused control, as a user does.
void type(const QString& text)
{
    // focusWidget() is null while no window of the application is active, so a caller waits for
    // the activation before typing.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Gives an empty string while nothing has the focus, which lets QTRY_COMPARE poll it during window
// activation without touching a null widget.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// QTest runs each private slot as a test of its own. They share no members: every one makes its
// own folder, card file, prompts and editor, so they can run alone or in another order.
class TestFieldChanger : public QObject {
    Q_OBJECT

private slots:
    void keyboardAloneAddsAFieldThatTakesAValue();
    void choosingARowFillsTheNameAndType();
    void deleteAsksWithTheCountOfValues();
    void typeChangeRefusedThenMade();
    void cancelAndEscapeChangeNothing();
};

void TestFieldChanger::keyboardAloneAddsAFieldThatTakesAValue()
{
    TempDir dir;
    const QString path = makeFile(dir);
    TestPrompts prompts;
    // Declared after the folder and the prompts, the editor is destroyed before them.
    auto editor = orvane::test::openEditor(path, prompts);
    const QList<QAction*> items = child<QMenu>(*editor, "MenuData")->actions();
    QCOMPARE(items.last()->objectName(), QStringLiteral("MenuDataFields"));
    QCOMPARE(items.last()->text(), QStringLiteral("Fields ..."));

    QStringList tabOrder;
    // Has to exist before the menu item is triggered: the dialog runs its own event loop, and this
    // callback works it from inside. A failed check in here leaves the lambda alone, not the test,
    // so user.answered is looked at afterwards.
    WhenModal<TFieldChanger> user([&](TFieldChanger* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Change Fields"));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_COMPARE(focusName(), QStringLiteral("FieldStringGrid"));
        // Enter on the list or in the name field presses no button.
        press(Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(rows(*dialog).size(), 3);
        // Notes the focused control before each Tab. Eleven steps cover the eleven controls, and
        // the focus being on the list again afterwards shows that the circle closes.
        for (int i = 0; i < 11; ++i) {
            tabOrder << focusName();
            press(Qt::Key_Tab);
        }
        QCOMPARE(focusName(), QStringLiteral("FieldStringGrid"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("FieldNameEdit"));
        // The box already holds "Name" from the current first row; selecting it makes the typing
        // replace it instead of adding to it.
        press(Qt::Key_A, Qt::ControlModifier);
        // The outer blanks must go and the inner quotes must stay, both in the list and in the SQL
        // that later stores the name.
        type(QStringLiteral("  Phone 'x' "));
        press(Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(rows(*dialog).size(), 3);
        press(Qt::Key_Tab);
        press(Qt::Key_Down); // INTEGER
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("BtnAdd"));
        // The new row goes to the end of the list and becomes the current one, which is why Move
        // Up below acts on it without a choice being made.
        press(Qt::Key_Space);
        QCOMPARE(rows(*dialog), QStringList({"Name : TEXT", "Age : INTEGER", "Price : REAL", "Phone 'x' : INTEGER"}));
        // Move it up one place, then on to OK.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("BtnMoveUp"));
        press(Qt::Key_Space);
        // Counted from Move Up, which keeps the focus after its press: Move Down, Delete, OK.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("BtnOK"));
        press(Qt::Key_Return);
    });
    QVERIFY(orvane::test::trigger(*editor, "MenuDataFields"));
    QVERIFY(user.answered);
    // Compared out here, after the dialog has closed, with the names gathered by the eleven steps.
    QCOMPARE(tabOrder, QStringList({"FieldStringGrid", "FieldNameEdit", "FieldTypeComboBox", "BtnAdd", "BtnRename",
                                    "BtnChangeType", "BtnMoveUp", "BtnMoveDown", "BtnDelete", "BtnOK", "BtnCancel"}));
    QVERIFY(prompts.failures().isEmpty());

    const std::string file = path.toStdString();
    // The order of the list is kept in the ids, the link to the data in fieldname. The new field
    // is third and so gets id 3, but its column is the next free one, field3; Price moves to id 4
    // and keeps field2, so no stored value has to change column.
    QCOMPARE(RawDb(file).rows("SELECT id, name, fieldname, fieldtype FROM fields ORDER BY id"),
             (std::vector<std::string>{"1, field0, Name, TEXT", "2, field1, Age, INTEGER",
                                       "3, field3, Phone 'x', INTEGER", "4, field2, Price, REAL"}));
    // quote() shows the storage class: a bare 0 is an integer, '0' would be text. Cards that
    // existed before get the column's default.
    QCOMPARE(RawDb(file).rows("SELECT quote(field3) FROM data"), (std::vector<std::string>{"0", "0", "0"}));

    // The editor shows the same card with the new field, which takes a value.
    QCOMPARE(editor->session().state().CardId, 1);
    auto* grid = child<QTableView>(*editor, "DataListBox");
    // One row per field, with the name in column 0 and the value in column 1; the new field is row
    // 2, as it was placed in the dialog.
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(grid->model()->index(2, 0).data().toString(), QStringLiteral("Phone 'x'"));
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    grid->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("DataListBox"));
    grid->setCurrentIndex(grid->model()->index(2, 1));
    // F2 opens the cell's inline editor, which takes the focus, so the typing goes there; Enter
    // commits it to the model.
    press(Qt::Key_F2);
    type(QStringLiteral("5550123"));
    press(Qt::Key_Return);
    QVERIFY(orvane::test::trigger(*editor, "MenuFileClose"));
    // Read from the file after it was closed, so this covers what was stored, not what the grid
    // shows. The missing quotes prove an integer.
    QCOMPARE(RawDb(file).value("SELECT quote(field3) FROM data WHERE id=1"), std::string("5550123"));
    QCOMPARE(RawDb(file).integrityCheck(), std::string("ok"));
}

void TestFieldChanger::choosingARowFillsTheNameAndType()
{
    TempDir dir;
    TestPrompts prompts;
    auto editor = orvane::test::openEditor(makeFile(dir), prompts);
    WhenModal<TFieldChanger> user([&](TFieldChanger* dialog) {
        auto* name = child<QLineEdit>(*dialog, "FieldNameEdit");
        auto* typeBox = child<QComboBox>(*dialog, "FieldTypeComboBox");
        QCOMPARE(name->accessibleName(), QStringLiteral("Field name"));
        QCOMPARE(typeBox->accessibleName(), QStringLiteral("Field type"));
        // The first row is current from the start, so the boxes are filled before anything is
        // chosen.
        QCOMPARE(name->text(), QStringLiteral("Name"));
        choose(*dialog, 2);
        QCOMPARE(name->text(), QStringLiteral("Price"));
        QCOMPARE(typeBox->currentText(), QStringLiteral("REAL"));

        // An empty name renames nothing.
        name->setText(QStringLiteral(" \t"));
        click(*dialog, "BtnRename");
        QCOMPARE(prompts.shown.last().text, QStringLiteral("Please enter a valid field name."));
        name->setText(QStringLiteral("Cost"));
        click(*dialog, "BtnRename");
        // Cost goes from row 2 to 1 to 0, and the third click has nowhere left to go. The current
        // row travels with the field, otherwise the second click would move a different one.
        click(*dialog, "BtnMoveUp");
        click(*dialog, "BtnMoveUp");
        click(*dialog, "BtnMoveUp"); // already first: stays
        QCOMPARE(rows(*dialog), QStringList({"Cost : REAL", "Name : TEXT", "Age : INTEGER"}));
        QCOMPARE(child<QTableWidget>(*dialog, "FieldStringGrid")->currentRow(), 0);
        click(*dialog, "BtnMoveDown");
        QCOMPARE(rows(*dialog), QStringList({"Name : TEXT", "Cost : REAL", "Age : INTEGER"}));

        // At least one field stays.
        prompts.confirmAnswers = {true, true};
        // Two answers serve the two deletions that go through, three rows to one; the third click
        // brings the notice instead and removes nothing.
        click(*dialog, "BtnDelete");
        click(*dialog, "BtnDelete");
        click(*dialog, "BtnDelete");
        QCOMPARE(rows(*dialog).size(), 1);
        QCOMPARE(prompts.shown.last().text, QStringLiteral("A card file keeps at least one field."));
        // Drops the edits; this test looks at the dialog alone.
        dialog->reject();
    });
    QVERIFY(orvane::test::trigger(*editor, "MenuDataFields"));
    QVERIFY(user.answered);
}

void TestFieldChanger::deleteAsksWithTheCountOfValues()
{
    TempDir dir;
    const QString path = makeFile(dir);
    TestPrompts prompts;
    auto editor = orvane::test::openEditor(path, prompts);
    // Used up in order: the first Delete is declined, the second agreed to.
    prompts.confirmAnswers = {false, true};
    WhenModal<TFieldChanger> user([&](TFieldChanger* dialog) {
        choose(*dialog, 1);
        click(*dialog, "BtnDelete");
        QCOMPARE(prompts.shown.last().caption, QStringLiteral("Delete Field"));
        // The ages are 42, 0 and 7, and the 0 does not count, hence 2 cards.
        QCOMPARE(prompts.shown.last().text,
                 QStringLiteral("Delete the field \"Age\"? 2 cards hold a value in it; they will be lost."));
        QCOMPARE(rows(*dialog).size(), 3);
        // Age is still the current row after the refusal, so it need not be chosen again.
        click(*dialog, "BtnDelete");
        QCOMPARE(rows(*dialog), QStringList({"Name : TEXT", "Price : REAL"}));
        click(*dialog, "BtnOK");
    });
    QVERIFY(orvane::test::trigger(*editor, "MenuDataFields"));
    QVERIFY(user.answered);
    QVERIFY(prompts.failures().isEmpty());
    RawDb db(path.toStdString());
    // Only field1 is gone. Price keeps the column name field2; the gap is not closed by
    // renumbering.
    QCOMPARE(db.value("SELECT sql FROM sqlite_master WHERE name='data'"),
             std::string("CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
                         "field0 TEXT DEFAULT \"\",field2 REAL DEFAULT 0.0)"));
    // Cid's price was inserted as the integer 0, and the REAL column made it 0.0. Ids and other
    // values come through unchanged.
    QCOMPARE(db.rows("SELECT id, field0, quote(field2) FROM data ORDER BY id"),
             (std::vector<std::string>{"1, Ann, 1.5", "2, Bob, 2.25", "3, Cid, 0.0"}));
    QCOMPARE(editor->session().values(), (std::vector<std::string>{"Ann", "1.5"}));
}

void TestFieldChanger::typeChangeRefusedThenMade()
{
    TempDir dir;
    const QString path = makeFile(dir);
    TestPrompts prompts;
    auto editor = orvane::test::openEditor(path, prompts);
    // Moves to card 3, since on card 1 a jump back to the first card would go unnoticed.
    editor->NavLast();
    // Each call opens a new dialog, picks a row and then a type: 0 is TEXT, 1 INTEGER, 2 REAL. The
    // type is set after the row, because choosing a row resets the type box.
    const auto retype = [&](int row, int typeIndex) {
        WhenModal<TFieldChanger> user([&](TFieldChanger* dialog) {
            choose(*dialog, row);
            child<QComboBox>(*dialog, "FieldTypeComboBox")->setCurrentIndex(typeIndex);
            click(*dialog, "BtnChangeType");
            click(*dialog, "BtnOK");
        });
        QVERIFY(orvane::test::trigger(*editor, "MenuDataFields"));
        QVERIFY(user.answered);
    };

    retype(0, 2); // Name to REAL: "Ann" is no number
    // The message names the first card in the way, though Bob and Cid are no numbers either.
    QCOMPARE(prompts.failures(),
             QStringList({"The type was not changed: card 1 holds \"Ann\" in the field \"Name\", which is not a "
                          "number."}));
    QCOMPARE(RawDb(path.toStdString()).value("SELECT sql FROM sqlite_master WHERE name='data'"),
             std::string(kDeclaration));
    QCOMPARE(editor->session().state().CardId, 3);
    QCOMPARE(child<QTableView>(*editor, "DataListBox")->model()->rowCount(), 3);

    retype(2, 0); // Price to TEXT
    // The list of failures still holds the refusal from the first round; a size of 1 means the
    // second round added none.
    QCOMPARE(prompts.failures().size(), 1);
    // The quotes show that the values are now text. The real 0.0 becomes '0', not '0.0'.
    QCOMPARE(RawDb(path.toStdString()).rows("SELECT quote(field2) FROM data ORDER BY id"),
             (std::vector<std::string>{"'1.5'", "'2.25'", "'0'"}));
    QCOMPARE(editor->session().state().CardId, 3);
    QCOMPARE(editor->session().values(), (std::vector<std::string>{"Cid", "7", "0"}));
}

void TestFieldChanger::cancelAndEscapeChangeNothing()
{
    TempDir dir;
    const QString path = makeFile(dir);
    // Taken before the editor opens the file, as the state both rounds must leave behind.
    const std::vector<std::string> before = RawDb(path.toStdString()).rows("SELECT * FROM fields");
    TestPrompts prompts;
    auto editor = orvane::test::openEditor(path, prompts);
    for (const bool escape : {false, true}) {
        WhenModal<TFieldChanger> user([&](TFieldChanger* dialog) {
            // Add makes a fourth row and Delete brings the list back to three, so the dialog has
            // been worked in before it is left.
            child<QLineEdit>(*dialog, "FieldNameEdit")->setText(QStringLiteral("More"));
            click(*dialog, "BtnAdd");
            click(*dialog, "BtnDelete");
            QCOMPARE(rows(*dialog).size(), 3);
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                click(*dialog, "BtnCancel");
            QVERIFY(!dialog->isVisible());
        });
        QVERIFY(orvane::test::trigger(*editor, "MenuDataFields"));
        QVERIFY(user.answered);
    }
    // The field list and the table's declaration are checked separately, as a change of fields
    // touches both.
    QCOMPARE(RawDb(path.toStdString()).rows("SELECT * FROM fields"), before);
    QCOMPARE(RawDb(path.toStdString()).value("SELECT sql FROM sqlite_master WHERE name='data'"),
             std::string(kDeclaration));
}

// Supplies main() with a QApplication. The .moc file has to be included below because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TestFieldChanger)
#include "tst_fieldchanger.moc"
