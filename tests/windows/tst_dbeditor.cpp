/*
 * Drives the card editor window as a user would, with mouse clicks, key presses and menu commands,
 * and checks what the grid and status line show, what the prompts recorded and what the SQLite
 * file holds when a separate connection reads it. A test makes its card file in a fresh temporary
 * folder, opens an editor on it, acts and compares. Prompt answers are queued before the command
 * that asks for them. A WhenModal or ModalScript object likewise has to exist before the command
 * that opens a dialog, because the command returns only after the dialog has closed.
 */
#include "store/CardFile.h"
#include "support/EditorWindow.h"
#include "support/FindChild.h"
#include "support/Files.h"
#include "support/Modal.h"
#include "support/People.h"
#include "support/RawDb.h"
#include "support/ScriptedCardFile.h"
#include "support/SortBy.h"
#include "support/TestPrompts.h"
#include "windows/Announcer.h"
#include "windows/LongTextEdit.h"
#include "windows/cardpicker.h"
#include "windows/dbeditor.h"
#include "windows/dbsort.h"
#include "windows/importcards.h"

#include <QAccessible>
#include <QAction>
#include <QSignalSpy>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

using orvane::TCardPicker;
using orvane::TDBeditor;
using orvane::SortDirection;
using orvane::TDBSort;
using orvane::TImportCards;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::WhenModal;
using orvane::test::child;
using orvane::test::kPeople;
using orvane::test::status;
using orvane::test::readBytes;
using orvane::test::sortBy;
using orvane::test::trigger;

namespace {

// Reads through a connection of its own, made for this one query, so a test sees what has reached
// the file and not what the editor still holds in memory. The result is text whatever the column's
// type: an age of 3 comes back as "3".
std::string stored(const QString& path, const std::string& query)
{
    return RawDb(path.toStdString()).value(query);
}

// Counts the rows in the file and does not ask the editor, so a status line that disagrees with
// the file is noticed. std::stoi throws on text that is no number.
int cardsIn(const QString& path)
{
    return std::stoi(stored(path, "SELECT COUNT(*) FROM data"));
}

// Finds the grid by its object name, so a change of that name has to be made here too. The grid
// has one row for each field of the current card, with the field's name in column 0 and its value
// in column 1.
QTableView* valueGrid(TDBeditor& editor)
{
    return child<QTableView>(editor, "DataListBox");
}

/// The grid's cell in `row` (from 0, below the titles) and `column`.
QModelIndex cellAt(TDBeditor& editor, int row, int column)
{
    return valueGrid(editor)->model()->index(row, column);
}

// Reads the display text through the model, which can differ from what is stored: a REAL of
// 0.30000000000000004 reads "0.3" and a NULL reads "". A file without fields gives an empty list.
QStringList column(TDBeditor& editor, int which)
{
    const QAbstractItemModel* model = valueGrid(editor)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, which).data().toString();
    return texts;
}

// The values come in field order, so in a people file entry 0 is the name, 1 the age and 2 the
// city. Callers take single entries with QStringList::value, which gives an empty string for a row
// that does not exist instead of asserting.
QStringList values(TDBeditor& editor)
{
    return column(editor, 1);
}

// Returns after the command has run to its end, dialogs included, so whoever is to answer such a
// dialog must be in place before the click.
void click(TDBeditor& editor, const char* button)
{
    QTest::mouseClick(child<QPushButton>(editor, button), Qt::LeftButton);
}

/// Presses the control named `name`: a button by mouse, a menu item by triggering it.
bool press(TDBeditor& editor, const char* name)
{
    // Push buttons are tried first; a name that belongs to none is taken for a menu action. For a
    // button the result true means that the click was sent, not that the command behind it
    // succeeded, so callers check the outcome themselves.
    if (editor.findChild<QPushButton*>(QLatin1String(name))) {
        click(editor, name);
        return true;
    }
    return trigger(editor, name);
}

/// Opens a cell's in-place editor the way a double click does.
QLineEdit* openCell(TDBeditor& editor, int row)
{
    QTableView* grid = valueGrid(editor);
    // visualRect answers in viewport coordinates, which is why the clicks below go to the viewport
    // and not to the grid, whose origin lies above the column titles.
    const QRect cell = grid->visualRect(cellAt(editor, row, 1));
    // A user's double click begins with a plain click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click alone has to open the cell: nothing here calls edit(), so the grid's edit
    // triggers are tested along with the editing.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Null when no editor opened, and also when the editor is no line edit: a stored value of
    // 40,000 characters opens a LongTextEdit instead, so longValuesAreKeptWhole ignores this
    // result and fetches the widget itself.
    return qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, 1)));
}

/// Opens a cell's in-place editor the way a double click does and types into it.
QLineEdit* typeInto(TDBeditor& editor, int row, const QString& text)
{
    QLineEdit* cellEditor = openCell(editor, row);
    if (cellEditor) {
        // With everything selected, the first key replaces the old value; without this the typed
        // text would be added to it or put in its middle.
        cellEditor->selectAll();
        QTest::keyClicks(cellEditor, text);
    }
    // No Enter has been sent, so the text is still in the open cell editor and not yet confirmed.
    // Tests of saving rely on this: the command that follows has to fetch the text itself.
    return cellEditor;
}

// Picks the prompts of one kind, such as "inform" or "confirm", and joins caption and text into
// one string, so a single comparison checks wording, number and order. The record grows through
// the whole test; a test that looks at a later stage by itself clears it first.
QStringList shownTexts(const TestPrompts& prompts, const QString& kind)
{
    QStringList texts;
    for (const auto& s : prompts.shown)
        if (s.kind == kind)
            texts << s.caption + QLatin1String(" | ") + s.text;
    return texts;
}

/// The card positions an editor told screen readers at once, as notifications.
QStringList heard(const QSignalSpy& spy)
{
    // The first argument of each recorded signal is the spoken text. Reading starts at the
    // beginning of the spy, so expected lists grow with the test unless the spy is cleared in
    // between.
    QStringList texts;
    for (const QList<QVariant>& signal : spy)
        texts << signal.value(0).toString();
    return texts;
}

/// Answers as TestPrompts does, but tells through a real message box, which
/// takes the focus from the editor and gives it back.
class RealInformPrompts final : public orvane::Prompts {
public:
    // Holds a reference and does not own the scripted prompts, so they must outlive this object.
    // Everything is handed on to them, which keeps their answers and their record usable by the
    // test.
    explicit RealInformPrompts(TestPrompts& rest) : rest_(rest) {}

    // The message is recorded before the real box opens, so the record is complete while the box
    // is up. The box waits for a user, so a test needs a WhenModal<QMessageBox> in place before
    // the command that informs.
    void inform(QWidget* parent, const QString& caption, const QString& text) override
    {
        rest_.inform(parent, caption, text);
        orvane::QtPrompts().inform(parent, caption, text);
    }
    bool confirm(QWidget* parent, const QString& caption, const QString& text) override
    {
        return rest_.confirm(parent, caption, text);
    }
    // Failures, like questions and file requests, go to the scripted prompts alone: the message
    // told by inform() is the one prompt here that opens a real window.
    bool reportFailure(QWidget* parent, const QString& text) override { return rest_.reportFailure(parent, text); }
    QString openFile(QWidget* parent, const orvane::FileDialogRequest& request) override
    {
        return rest_.openFile(parent, request);
    }
    QString saveFile(QWidget* parent, const orvane::FileDialogRequest& request) override
    {
        return rest_.saveFile(parent, request);
    }

private:
    TestPrompts& rest_;
};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, with init() before and
// cleanup() after every data row. A slot ending in _data supplies the rows for the test of the
// same name without the ending. Helpers therefore stand in the plain private section, where they
// are not run as tests.
class TestEditor : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it has to remain
    // a slot that takes one QUrl, and a new name has to be repeated in the string that help()
    // registers.
    void catchUrl(const QUrl& url) { caughtUrls << url; }

private slots:
    void init();
    void cleanup();

    void windowLayout();
    void load_data();
    void load();
    void switchingWindowsIsNoEdit();
    void navigation_data();
    void navigation();
    void emptyFileNavigation();
    void pick();
    void pickNeedsTwoCards();
    void pickClampsTypedNumbers_data();
    void pickClampsTypedNumbers();
    void typedTextIsNeverLost_data();
    void typedTextIsNeverLost();
    void leaving_data();
    void leaving();
    void escapeKeepsTheEditorOpen();
    void help();
    void cardCommands_data();
    void cardCommands();
    void copyCarriesTheShownValues();
    void deletingTheLastCard();
    void sortThroughTheDialog();
    void sortCancelledOrEmptyKeepsTheOrder();
    void sortRefusals_data();
    void sortRefusals();
    void exportMessages();
    void exportAsCsvByFilterOrName();
    void importThroughTheDialog();
    void importRefusedAddsNothing();
    void importOutcomesEachInTheirBox();
    void importPreviewCountsCardsBelowFieldNames();
    void importCancelledAddsNothing();
    void importReadsTheChosenEncoding();
    void importFromAPipeNeverFreezes();
    void positionAfterAnImportComesAfterItsBox();
    void exportOfASingleCard();
    void exportWritesTheCardsInOrder();
    void failureIsReportedAndEditsKept();
    void realMessageBox();
    void exportNeverWritesOverTheCardFile();
    void longValuesAreKeptWhole_data();
    void longValuesAreKeptWhole();
    void untouchedValuesKeepTheirBytes_data();
    void untouchedValuesKeepTheirBytes();
    void editsInAnInactiveEditorAreSaved_data();
    void editsInAnInactiveEditorAreSaved();
    void editsOfACardDeletedElsewhereAreKept_data();
    void editsOfACardDeletedElsewhereAreKept();
    void deletingACardDeletedElsewhere();
    void aFailedCommandKeepsTheEditorWhereItWas_data();
    void aFailedCommandKeepsTheEditorWhereItWas();
    void sortKeysAreTheStoredNames_data();
    void sortKeysAreTheStoredNames();
    void editsReachTheCardTheyWereMadeOn_data();
    void editsReachTheCardTheyWereMadeOn();
    void cardOnesTextsTypedOnCardTwo();
    void clicksWithoutTypingWriteNothing_data();
    void clicksWithoutTypingWriteNothing();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void positionIsSpokenOncePerChange();
    void positionWaitsForTheFocus();
    void gridDescribesItsCurrentRow();
    void gridIsReadWithTheRowTheUserLeftItOn();

private:
    /// A card file made the program's way with the fields Name, Age and City
    /// and the first `cards` people of the list above.
    QString people(int cards, const QString& name = QStringLiteral("people.orvn"));
    /// A card file written by a script, for shapes the program never makes.
    QString scripted(const QString& script);
    /// An editor on `path`, shown and active, asking through the test's prompts.
    std::unique_ptr<TDBeditor> open(const QString& path);

    // Each test's own folder and answers, made afresh in init().
    std::unique_ptr<QTemporaryDir> dir_;
    // The editor from open() asks through this object for as long as it lives, so this has to
    // outlive it. It does, because the editors are locals of the tests and cleanup() runs after
    // those are gone.
    std::unique_ptr<TestPrompts> prompts_;
    QList<QUrl> caughtUrls;
};

// A new folder for every data row also means new card files, in which ids start at 1 again. The
// tests count on that when they name a card by its id, such as id 3 for Cid.
void TestEditor::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // When this check fails in init(), Qt Test records the failure and does not run the test
    // itself, so no test goes on with an unusable folder.
    QVERIFY(dir_->isValid());
    prompts_ = std::make_unique<TestPrompts>();
    caughtUrls.clear();
}

// The test's own locals are destroyed by now, so no editor has the card file open when
// QTemporaryDir removes the folder and its contents.
void TestEditor::cleanup()
{
    prompts_.reset();
    dir_.reset();
}

// The name matters where one test needs two card files in the same folder, as exportMessages()
// does; a second call with the same name in one test would address the same file.
QString TestEditor::people(int cards, const QString& name)
{
    return orvane::test::people(dir_->filePath(name), cards);
}

// The scripts fill a table named fields without creating it, so scriptCardFile has to provide that
// one, while the data table is left to the script. The file name is fixed, so a test row can have
// one scripted file.
QString TestEditor::scripted(const QString& script)
{
    const QString path = dir_->filePath(QStringLiteral("scripted.orvn"));
    orvane::test::scriptCardFile(path.toStdString(), script.toStdString());
    return path;
}

std::unique_ptr<TDBeditor> TestEditor::open(const QString& path)
{
    return orvane::test::openEditor(path, *prompts_);
}

// Checks the window against fixed pixel sizes and positions, the order in which Tab moves, and how
// the buttons carry their pictures. A change to the layout has to be followed by new numbers here.
void TestEditor::windowLayout()
{
    auto editor = open(people(5));

    QCOMPARE(editor->objectName(), QStringLiteral("DBeditor"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Orvane Editor"));
    QCOMPARE(editor->size(), QSize(500, 300));

    QTableView* grid = valueGrid(*editor);
    QCOMPARE(grid->model()->columnCount(), 2);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    // The two columns take 199 + 299 = 498 of the window's 500 pixels.
    QCOMPARE(grid->columnWidth(0), 199);
    QCOMPARE(grid->columnWidth(1), 299);
    QVERIFY(!grid->verticalHeader()->isVisible());
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    // Field names are for reading only; just the value column can be edited. Without this
    // difference a double click on a name would open it for typing.
    QVERIFY(!(cellAt(*editor, 0, 0).flags() & Qt::ItemIsEditable));
    QVERIFY(cellAt(*editor, 0, 1).flags() & Qt::ItemIsEditable);

    // Add, Delete, Copy, Next and Last carry their picture right of the caption.
    for (const char* name : {"CardBtnAdd", "CardBtnDelete", "CardBtnCopy", "CardBtnNext", "CardBtnLast"})
        QCOMPARE(child<QPushButton>(*editor, name)->layoutDirection(), Qt::RightToLeft);
    for (const char* name : {"CardBtnFirst", "CardBtnPrev"})
        QCOMPARE(child<QPushButton>(*editor, name)->layoutDirection(), Qt::LeftToRight);
    QVERIFY(child<QPushButton>(*editor, "CardBtnPick")->icon().isNull());
    QVERIFY(!child<QPushButton>(*editor, "CardBtnAdd")->icon().isNull());

    // The bottom row stays centred on Pick, with 2-pixel gaps, at any width.
    for (const int width : {500, 820}) {
        // The panel inside gets its new width when the layout runs, which can be later than this
        // call. Its width is therefore polled first; positions read at once could still be those
        // of the old width.
        editor->resize(width, 300);
        QTRY_COMPARE(child<QWidget>(*editor, "ButtonPanel2")->width(), width);
        auto* pick = child<QPushButton>(*editor, "CardBtnPick");
        QCOMPARE(pick->size(), QSize(74, 30));
        // One pixel of play is needed because QRect::center() rounds down. At width 500 a button
        // of 74 pixels centred at x = 213 covers 213 to 286, so its centre is reported as 249,
        // while width / 2 is 250.
        QVERIFY(qAbs(pick->geometry().center().x() - width / 2) <= 1);
        // QRect::right() is the last pixel inside the rectangle, x + width - 1. A button whose
        // right() is 210 leaves pixels 211 and 212 free when its neighbour starts at 213, which is
        // right() + 3.
        QCOMPARE(child<QPushButton>(*editor, "CardBtnPrev")->geometry().right() + 3, pick->x());
        QCOMPARE(pick->geometry().right() + 3, child<QPushButton>(*editor, "CardBtnNext")->x());
    }

    // No menu item has a keyboard shortcut.
    for (const QAction* action : editor->findChildren<QAction*>())
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));

    const QStringList tabOrder = {"CardBtnAdd",  "CardBtnDelete", "CardBtnCopy", "CardBtnFirst", "CardBtnPrev",
                                  "CardBtnPick", "CardBtnNext",   "CardBtnLast", "DataListBox"};
    QStringList visited;
    QWidget* w = child<QWidget>(*editor, "CardBtnAdd");
    // The focus chain also passes through widgets that are not in the expected list, so those are
    // skipped. The chain is a ring: if a name were absent from it, names already seen would come
    // round again and fill the list, so the loop still ends and the comparison fails.
    while (visited.size() < tabOrder.size()) {
        if (tabOrder.contains(w->objectName()))
            visited << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(visited, tabOrder);
    // Tab leaves the grid instead of walking its cells, so it is no keyboard trap.
    grid->setCurrentIndex(cellAt(*editor, grid->model()->rowCount() - 1, 1));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    // The grid is the last stop in the tab order, so leaving it forwards wraps round to the first
    // button.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(*editor, "CardBtnAdd"));
    QCOMPARE(grid->accessibleName(), QStringLiteral("Card values"));
}

// Each row pairs a file with the names, the values of its first card and the status line expected
// right after opening, before anything has been pressed.
void TestEditor::load_data()
{
    QTest::addColumn<QString>("script"); // empty: the people file with five cards
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("statusLine");

    QTest::newRow("three fields, five cards")
        << QString() << QStringList{"Name", "Age", "City"} << QStringList{"Ann", "34", "Oslo"} << "Card 1 of 5";
    // Without cards the field names are still listed, each with an empty value, and the position
    // reads 0 and not 1. Even an empty file therefore has rows in its grid.
    QTest::newRow("no cards") << "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT');"
                                 "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT);"
                              << QStringList{"Name"} << QStringList{""} << "Card 0 of 0";
    // The opposite case: no fields, so the grid has no rows, yet the two cards are counted and the
    // first one is current.
    QTest::newRow("empty fields table") << "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT);"
                                           "INSERT INTO data (field0) VALUES ('x'), ('y');"
                                        << QStringList{} << QStringList{} << "Card 1 of 2";
    // The types are in lower case, so they have to be recognised whatever their case. The sum 0.1
    // + 0.2 is stored as 0.30000000000000004 and has to be shown as 0.3; the doubled apostrophe is
    // SQL's way of writing one.
    QTest::newRow("lower-case types")
        << "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Price', 'real'),"
           " ('field1', 'Note', 'text');"
           "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 REAL, field1 TEXT);"
           "INSERT INTO data (field0, field1) VALUES (0.1 + 0.2, 'it''s');"
        << QStringList{"Price", "Note"} << QStringList{"0.3", "it's"} << "Card 1 of 1";
    // Both fields are shown as Tag, so the name cannot tell them apart. The values still have to
    // land in their own rows, "a" for field0 and -7 for field1.
    QTest::newRow("duplicate names")
        << "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Tag', 'TEXT'),"
           " ('field1', 'Tag', 'INTEGER');"
           "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT, field1 INTEGER);"
           "INSERT INTO data (field0, field1) VALUES ('a', -7);"
        << QStringList{"Tag", "Tag"} << QStringList{"a", "-7"} << "Card 1 of 1";
}

void TestEditor::load()
{
    QFETCH(QString, script);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    QFETCH(QString, statusLine);

    auto editor = open(script.isEmpty() ? people(5) : scripted(script));

    QCOMPARE(column(*editor, 0), names);
    QCOMPARE(values(*editor), shown);
    QCOMPARE(status(*editor), statusLine);
    // Filling the grid must not count as an edit, or the first move away from the card would write
    // it back without the user having typed anything.
    QVERIFY(!editor->session().CardModified());
    QVERIFY(prompts_->shown.isEmpty());
}

void TestEditor::switchingWindowsIsNoEdit()
{
    auto editor = open(people(3));
    QTableView* grid = valueGrid(*editor);
    grid->setFocus(Qt::TabFocusReason);
    // Focus may arrive with a later event, so it is waited for; otherwise the next check could run
    // before the grid has been entered at all and would prove nothing.
    QTRY_VERIFY(grid->hasFocus());
    QVERIFY(!editor->session().CardModified()); // entering the grid is no edit
    editor->NavFirst();                         // leaves the focus where it is
    QVERIFY(!editor->session().CardModified());

    // Another window coming and going (a message box, another program) moves
    // no focus inside the editor, so it is no edit; a needless save would turn
    // values stored as NULL by other programs into empty text or 0.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is asynchronous. Without this wait the editor might not have lost the activation
    // yet, and the rest of the test would pass without a window change having taken place.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QTRY_VERIFY(grid->hasFocus());
    QVERIFY(!editor->session().CardModified());
}

// The position stops at both ends and does not wrap round. A press that leads past an end shows no
// message either, as the test checks for every row.
void TestEditor::navigation_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<QString>("name");

    QTest::newRow("prev on the first stays") << QStringList{"CardBtnPrev"} << "Card 1 of 5"
                                             << "Ann";
    QTest::newRow("next twice") << QStringList{"CardBtnNext", "CardBtnNext"} << "Card 3 of 5"
                                << "Cid";
    QTest::newRow("next on the last stays") << QStringList{"CardBtnLast", "CardBtnNext"} << "Card 5 of 5"
                                            << "Eve";
    QTest::newRow("last then prev") << QStringList{"CardBtnLast", "CardBtnPrev"} << "Card 4 of 5"
                                    << "Dee";
    QTest::newRow("first after next") << QStringList{"CardBtnNext", "CardBtnFirst"} << "Card 1 of 5"
                                      << "Ann";
}

void TestEditor::navigation()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, statusLine);
    QFETCH(QString, name);

    auto editor = open(people(5));
    for (const QString& button : buttons)
        click(*editor, qPrintable(button));

    QCOMPARE(status(*editor), statusLine);
    QCOMPARE(values(*editor).value(0), name);
    QVERIFY(prompts_->shown.isEmpty());
}

// In a file without cards every movement button, Pick included, has to do nothing. Pick must open
// no dialog here: nothing is in place to answer one, so the click would not return.
void TestEditor::emptyFileNavigation()
{
    auto editor = open(people(0));
    for (const char* button : {"CardBtnFirst", "CardBtnPrev", "CardBtnNext", "CardBtnLast", "CardBtnPick"}) {
        click(*editor, button);
        QCOMPARE(status(*editor), QStringLiteral("Card 0 of 0"));
        QCOMPARE(values(*editor), QStringList({"", "", ""}));
    }
    // The session marks "no card" with index -1 where the status line says 0, so code that uses
    // the index has to check for it first.
    QCOMPARE(editor->session().state().CardIndex, -1);
    QVERIFY(prompts_->shown.isEmpty());
}

// Covers both ways out of the picker: OK moves to the chosen card, and Cancel stays where it is
// but still saves the edit and reads the card again.
void TestEditor::pick()
{
    const QString path = people(5);
    auto editor = open(path);

    {
        // Set up before the click, because the click does not return while the picker is open; the
        // checks run from inside that wait. The enclosing braces end this object's life before a
        // second picker is scripted further down.
        WhenModal<TCardPicker> user([](TCardPicker* picker) {
            QCOMPARE(picker->objectName(), QStringLiteral("CardPicker"));
            QCOMPARE(picker->windowTitle(), QStringLiteral("Pick A Card ..."));
            QCOMPARE(picker->size(), QSize(300, 125));
            QCOMPARE(picker->minimumSize(), picker->maximumSize());
            QCOMPARE(child<QLabel>(*picker, "PickerLabel")->text(), QStringLiteral("Choose a number from 1 to 5"));
            auto* spin = child<QSpinBox>(*picker, "PickerValue");
            QCOMPARE(spin->minimum(), 1);
            QCOMPARE(spin->maximum(), 5);
            QCOMPARE(spin->value(), 1);
            for (const char* name : {"BtnOK", "BtnCancel"}) {
                // Neither button is a default one, so Return typed in the number box does not
                // press OK or Cancel by itself; the user first moves to a button.
                QVERIFY(!child<QPushButton>(*picker, name)->isDefault());
                QVERIFY(!child<QPushButton>(*picker, name)->autoDefault());
            }
            spin->setValue(9); // clamped to the last card
            QTest::mouseClick(child<QPushButton>(*picker, "BtnOK"), Qt::LeftButton);
        });
        click(*editor, "CardBtnPick");
        // Without this check a picker that did not open would leave its inner checks unrun and the
        // test none the wiser.
        QVERIFY(user.answered);
    }
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    QCOMPARE(values(*editor).value(0), QStringLiteral("Eve"));
    // The picker has to be gone from the editor's children after use. A finished dialog left
    // behind would stay in memory until the editor closes, one more for each Pick.
    QVERIFY(editor->findChildren<TCardPicker*>().isEmpty());

    // Cancel keeps the position, saves what was typed and shows the card
    // as stored again, here with another program's change.
    QVERIFY(valueGrid(*editor)->model()->setData(cellAt(*editor, 0, 1), QStringLiteral("scribble")));
    QCOMPARE(values(*editor).value(0), QStringLiteral("scribble"));
    // The other program changes Age while the pending edit is in Name. The save on Cancel must
    // write the edited field without touching the age: had the whole card been written as shown,
    // 43 would have been turned back into 42.
    RawDb(path.toStdString()).exec("UPDATE data SET field1 = 43 WHERE id = 5");
    {
        WhenModal<TCardPicker> user([](TCardPicker* picker) {
            // A number other than the current 5 is chosen before Cancel; if Cancel were taken for
            // OK, the status line would read card 2.
            child<QSpinBox>(*picker, "PickerValue")->setValue(2);
            QTest::mouseClick(child<QPushButton>(*picker, "BtnCancel"), Qt::LeftButton);
        });
        click(*editor, "CardBtnPick");
        QVERIFY(user.answered);
    }
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    QCOMPARE(values(*editor).mid(0, 2), QStringList({"scribble", "43"}));
    QCOMPARE(stored(path, "SELECT field0 FROM data WHERE id=5"), std::string("scribble"));
}

// With one card there is nothing to choose between, so Pick must not open its dialog.
void TestEditor::pickNeedsTwoCards()
{
    auto editor = open(people(1));
    // This picker is not expected. The script is there so that one opened by mistake is closed and
    // the test fails on its check, and does not hang in the click.
    WhenModal<TCardPicker> user([](TCardPicker* picker) { picker->reject(); });
    click(*editor, "CardBtnPick");
    // Gives anything still queued its turn, so "not answered" means that no picker came and not
    // merely that it has not come yet.
    QCoreApplication::processEvents();
    QVERIFY(!user.answered);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 1"));
}

// Each number lies at, inside or beyond an end of the range 1 to 5. Some are confirmed both by
// keyboard and by mouse, since the two take the focus out of the number box in different ways.
void TestEditor::pickClampsTypedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byKeyboard"); // Tab to OK and Enter, or a click on OK
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << "0" << true << "Card 1 of 5";
    QTest::newRow("0, clicked") << "0" << false << "Card 1 of 5";
    QTest::newRow("1") << "1" << true << "Card 1 of 5";
    QTest::newRow("count") << "5" << true << "Card 5 of 5";
    QTest::newRow("count + 1") << "6" << true << "Card 5 of 5";
    QTest::newRow("count + 1, clicked") << "6" << false << "Card 5 of 5";
    QTest::newRow("negative") << "-4" << true << "Card 1 of 5";
    // 4294967301 is 2 to the power 32 plus 5, more than an int can hold; the next row has 30
    // digits, more than any 64-bit integer can. Both still mean "beyond the last card".
    QTest::newRow("beyond 32 bits") << "4294967301" << true << "Card 5 of 5";
    QTest::newRow("beyond 64 bits") << "123456789012345678901234567890" << true << "Card 5 of 5";
}

// A number outside the range goes to the nearest end, never back to the
// number that was there before.
void TestEditor::pickClampsTypedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, shown);
    auto editor = open(people(5));
    QString inBox;
    WhenModal<TCardPicker> user([&](TCardPicker* picker) {
        // The focus widget is null until the window is active, so the activation has to be waited
        // for before it is read.
        QTRY_VERIFY(picker->isActiveWindow());
        QWidget* spin = QApplication::focusWidget();
        QCOMPARE(spin, child<QWidget>(*picker, "PickerValue"));
        // The box first gets a 3, which is neither end of the range. If a number out of range made
        // the box fall back to what it held before, card 3 would be shown, and no row expects
        // that.
        for (const QString& number : {QStringLiteral("3"), typed}) {
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, number);
        }
        // Read before OK, while the text is as typed. The number is to be brought into range on
        // acceptance, not while the user is still typing.
        inBox = child<QSpinBox>(*picker, "PickerValue")->text();
        if (byKeyboard) {
            // Tab takes the focus out of the number box, a moment at which a spin box by itself
            // interprets and corrects its text. The result must be the same as when the mouse goes
            // straight to OK.
            QTest::keyClick(spin, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(*picker, "BtnOK"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::mouseClick(child<QPushButton>(*picker, "BtnOK"), Qt::LeftButton);
        }
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->result(), int(QDialog::Accepted));
    });
    click(*editor, "CardBtnPick");
    QVERIFY(user.answered);
    QCOMPARE(inBox, typed); // every number can be typed
    QCOMPARE(status(*editor), shown);
    QVERIFY(prompts_->shown.isEmpty());
}

// The status lines tell that the command itself was carried out as well: Add leads to a sixth
// card, and Close leaves the position alone.
void TestEditor::typedTextIsNeverLost_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("statusLine");
    QTest::newRow("Next button") << "CardBtnNext"
                                 << "Card 2 of 5";
    QTest::newRow("Last button") << "CardBtnLast"
                                 << "Card 5 of 5";
    QTest::newRow("Add Card menu item") << "MenuCardAdd"
                                        << "Card 6 of 6";
    QTest::newRow("File > Close") << "MenuFileClose"
                                  << "Card 1 of 5";
    // Commands that open a window of their own first.
    QTest::newRow("Pick button, card 3") << "CardBtnPick"
                                         << "Card 3 of 5";
    // Sorting keeps the position number, not the card. Position 1 then shows Cid, whose Rome comes
    // first in decreasing order, while the edits belong to Ann, who has moved to position 2.
    QTest::newRow("Data > Sort by City, decreasing") << "MenuDataSort"
                                                     << "Card 1 of 5";
}

void TestEditor::typedTextIsNeverLost()
{
    QFETCH(QString, control);
    QFETCH(QString, statusLine);

    const QString path = people(5);
    auto editor = open(path);

    // Typed, not confirmed with Enter, then straight to a command.
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Zed O'Neil")));
    // The field holds whole numbers, so the text is converted when saved: the leading blank is
    // skipped and the fraction cut, not rounded, which makes " 3.99" a 3.
    QVERIFY(typeInto(*editor, 1, QStringLiteral(" 3.99")));
    // Sort and Pick open a dialog before they act, so they need someone to answer it; the other
    // controls run through by themselves.
    if (control == QLatin1String("MenuDataSort")) {
        QVERIFY(sortBy(*editor, {{2, SortDirection::Decreasing}}));
    } else if (control == QLatin1String("CardBtnPick")) {
        WhenModal<TCardPicker> user([](TCardPicker* picker) {
            child<QSpinBox>(*picker, "PickerValue")->setValue(3);
            QTest::mouseClick(child<QPushButton>(*picker, "BtnOK"), Qt::LeftButton);
        });
        QVERIFY(press(*editor, qPrintable(control)));
        QVERIFY(user.answered);
    } else {
        QVERIFY(press(*editor, qPrintable(control)));
    }

    // The apostrophe has to arrive as typed. A value pasted into the text of an SQL statement
    // would end at it.
    QCOMPARE(stored(path, "SELECT field0 FROM data WHERE id=1"), std::string("Zed O'Neil"));
    QCOMPARE(stored(path, "SELECT field1 FROM data WHERE id=1"), std::string("3"));
    // After Close the window is hidden, but the editor object lives on in the test, so its status
    // line can still be read.
    QCOMPARE(status(*editor), statusLine);
    QVERIFY(prompts_->shown.isEmpty());
}

// Three ways out with different effects: the two menu items save, only Exit also quits, and the
// window's close box drops the edit without a question.
void TestEditor::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("quits");
    QTest::newRow("File > Close saves") << "MenuFileClose" << true << false;
    QTest::newRow("File > Exit saves and quits") << "MenuFileExit" << true << true;
    QTest::newRow("close box discards") << "" << false << false;
}

void TestEditor::leaving()
{
    QFETCH(QString, how);
    QFETCH(bool, saves);
    QFETCH(bool, quits);

    const QString path = people(3);
    auto editor = open(path);
    click(*editor, "CardBtnNext");
    QLineEdit* cell = typeInto(*editor, 2, QStringLiteral("Paris"));
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_Return); // the grid takes the text a moment later
    // The value is polled until the model has it. Leaving earlier would test text still open in a
    // cell, which typedTextIsNeverLost() covers, and not an edit already confirmed.
    QTRY_COMPARE(values(*editor).value(2), QStringLiteral("Paris"));
    QVERIFY(editor->session().CardModified());

    if (how.isEmpty())
        editor->close();
    else
        QVERIFY(trigger(*editor, qPrintable(how)));

    // Waited for, since the window need not be hidden by the time the command returns.
    QTRY_VERIFY(!editor->isVisible());
    // The dialog result is the same for all three ways, so a caller cannot tell by it how the user
    // left; QuitOnClose() is what tells Exit from the others.
    QCOMPARE(editor->result(), int(QDialog::Rejected));
    QCOMPARE(editor->QuitOnClose(), quits);
    // Card 2 is Bob, whose city is empty from the start, so an empty text here means that the
    // typed "Paris" did not reach the file.
    QCOMPARE(stored(path, "SELECT field2 FROM data WHERE id=2"), std::string(saves ? "Paris" : ""));
}

// QDialog by itself closes on Escape, which would drop the edits of a user who only means to leave
// a cell.
void TestEditor::escapeKeepsTheEditorOpen()
{
    auto editor = open(people(2));
    QTableView* grid = valueGrid(*editor);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    // The second Escape goes straight to the dialog, in case the grid used up the first one and
    // did not pass it on.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QVERIFY(editor->isVisible());
}

// Catches the address that Help opens, so that no browser starts during the test.
void TestEditor::help()
{
    auto editor = open(people(1));
    caughtUrls.clear();
    // From here to the matching unset, "file" addresses go to catchUrl() and not to the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "catchUrl");
    const bool triggered = trigger(*editor, "MenuHelpHelp");
    // Taken back before the first check: a failing QVERIFY returns from the function at once, and
    // the handler would then remain registered for the tests that follow.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QVERIFY(triggered);
    QCOMPARE(caughtUrls.size(), 1);
    QCOMPARE(caughtUrls.first(),
             QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help.html")));
    QVERIFY(prompts_->shown.isEmpty());
}

// Every row starts from the three people Ann, Bob and Cid. An expected answer is queued only for
// Delete, since Add and Copy ask nothing.
void TestEditor::cardCommands_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("startAt"); // Next clicks before the command
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("cardsLeft");
    QTest::addColumn<int>("questions");

    const QList<bool> none;
    // A new card goes to the end and becomes the current one. Its texts start empty and its number
    // starts as 0, not as an empty value.
    QTest::newRow("Add button") << "CardBtnAdd" << 0 << none << "Card 4 of 4" << QStringList{"", "0", ""} << 4 << 0;
    QTest::newRow("Add Card menu item") << "MenuCardAdd" << 0 << none << "Card 4 of 4" << QStringList{"", "0", ""} << 4
                                        << 0;
    // With Bob removed from position 2, the position stays and Cid moves up into it.
    QTest::newRow("Delete button, Yes, middle card")
        << "CardBtnDelete" << 1 << QList<bool>{true} << "Card 2 of 2" << QStringList{"Cid", "51", "Rome"} << 2 << 1;
    // The removed card was the last, so there is none to move up and the position steps back from
    // 3 to 2, which is Bob.
    QTest::newRow("Delete Card menu item, Yes, last card")
        << "MenuCardDelete" << 2 << QList<bool>{true} << "Card 2 of 2" << QStringList{"Bob", "27", ""} << 2 << 1;
    QTest::newRow("Delete button, No") << "CardBtnDelete" << 1 << QList<bool>{false} << "Card 2 of 3"
                                       << QStringList{"Bob", "27", ""} << 3 << 1;
    QTest::newRow("Copy button") << "CardBtnCopy" << 0 << none << "Card 4 of 4" << QStringList{"Ann", "34", "Oslo"} << 4
                                 << 0;
    QTest::newRow("Copy Card menu item") << "MenuCardCopy" << 2 << none << "Card 4 of 4"
                                         << QStringList{"Cid", "51", "Rome"} << 4 << 0;
}

void TestEditor::cardCommands()
{
    QFETCH(QString, control);
    QFETCH(int, startAt);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, statusLine);
    QFETCH(QStringList, shown);
    QFETCH(int, cardsLeft);
    QFETCH(int, questions);

    const QString path = people(3);
    auto editor = open(path);
    for (int i = 0; i < startAt; ++i)
        click(*editor, "CardBtnNext");
    for (bool answer : answers)
        prompts_->confirmAnswers.push_back(answer);

    QVERIFY(press(*editor, qPrintable(control)));

    QCOMPARE(status(*editor), statusLine);
    QCOMPARE(values(*editor), shown);
    QCOMPARE(cardsIn(path), cardsLeft);
    const QStringList asked = shownTexts(*prompts_, QStringLiteral("confirm"));
    QCOMPARE(asked.size(), questions);
    for (const QString& question : asked)
        QCOMPARE(question, QStringLiteral("Delete Card... | Are you sure you want to delete this card?"));
    // The total equals the number of questions, so nothing else was shown, neither a message nor a
    // failure.
    QCOMPARE(prompts_->shown.size(), questions);
}

// Follows one edit through a copy: Copy first saves it on the source card and then shows it on the
// new card, where it is pending once more.
void TestEditor::copyCarriesTheShownValues()
{
    const QString path = people(3);
    auto editor = open(path);
    QVERIFY(typeInto(*editor, 2, QStringLiteral("Lima")));
    click(*editor, "CardBtnCopy");

    // The source has the edit at once; the copy gets it when it is left.
    QCOMPARE(stored(path, "SELECT field2 FROM data WHERE id=1"), std::string("Lima"));
    QCOMPARE(values(*editor), QStringList({"Ann", "34", "Lima"}));
    // The new card exists in the file but does not have these values yet, so it has to count as
    // edited. Without the mark, leaving it would save nothing and the copy would stay blank.
    QVERIFY(editor->session().CardModified());
    click(*editor, "CardBtnFirst");
    QCOMPARE(stored(path, "SELECT field0 || '/' || field1 || '/' || field2 FROM data WHERE id=4"),
             std::string("Ann/34/Lima"));
    // Two cards hold the city now, the source and its copy; a count of 1 would mean that the edit
    // was moved and not copied.
    QCOMPARE(stored(path, "SELECT COUNT(*) FROM data WHERE field2='Lima'"), std::string("2"));
}

void TestEditor::deletingTheLastCard()
{
    const QString path = people(1);
    auto editor = open(path);
    // No answer has been queued, and the card is deleted all the same: the test's prompts say yes
    // when left without an answer. Other tests use this too.
    click(*editor, "CardBtnDelete");
    QCOMPARE(status(*editor), QStringLiteral("Card 0 of 0"));
    QCOMPARE(values(*editor), QStringList({"", "", ""}));
    QCOMPARE(cardsIn(path), 0);

    // With nothing left there is nothing to ask about.
    prompts_->shown.clear();
    click(*editor, "CardBtnDelete");
    QVERIFY(prompts_->shown.isEmpty());

    click(*editor, "CardBtnAdd");
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 1"));
    QCOMPARE(stored(path, "SELECT id FROM data"), std::string("2")); // ids are never reused
}

// Goes once through the life of a sort order: made in the dialog, shown to the user, refused
// removal, removed, and then found to be gone.
void TestEditor::sortThroughTheDialog()
{
    const QString path = people(5);
    auto editor = open(path);
    click(*editor, "CardBtnNext"); // position 2 is kept across the sort

    {
        WhenModal<TDBSort> user([](TDBSort* sort) {
            auto* grid = child<QTableWidget>(*sort, "SortGrid");
            QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Sort Key"));
            QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Sort Direction"));
            // The list of criteria starts empty while the file is unsorted; the two keys below are
            // added by hand.
            QCOMPARE(grid->rowCount(), 0);
            auto* fields = child<QComboBox>(*sort, "SortFields");
            QCOMPARE(fields->count(), 3);
            QCOMPARE(fields->itemText(2), QStringLiteral("City"));
            QCOMPARE(fields->currentIndex(), 0);
            auto* direction = child<QComboBox>(*sort, "SortDirection");
            // Index 1 is Age in the field list and Decreasing in the direction list. Keys count in
            // the order they are added, so Age decides and Name, added second, only separates
            // equal ages.
            fields->setCurrentIndex(1);
            direction->setCurrentIndex(1);
            QTest::mouseClick(child<QPushButton>(*sort, "BtnAdd"), Qt::LeftButton);
            fields->setCurrentIndex(0);
            direction->setCurrentIndex(0);
            QTest::mouseClick(child<QPushButton>(*sort, "BtnAdd"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(*sort, "BtnSort"), Qt::LeftButton);
        });
        QVERIFY(trigger(*editor, "MenuDataSort"));
        QVERIFY(user.answered);
    }
    // As with the card picker, the finished dialog must not stay among the editor's children.
    QVERIFY(editor->findChildren<TDBSort*>().isEmpty());
    // Ages 51, 42, 34, 27, 19: the second oldest stands at position 2.
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 5"));
    QCOMPARE(values(*editor).value(0), QStringLiteral("Eve"));
    // First has to follow the sort order too: the oldest, Cid with 51, is first, and not the card
    // with the lowest id.
    click(*editor, "CardBtnFirst");
    QCOMPARE(values(*editor).value(0), QStringLiteral("Cid"));

    QVERIFY(trigger(*editor, "MenuDataViewSort"));
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")),
             QStringList{"Database Sort Criteria | The database is currently sorted using:\n\n"
                         "Age : Decreasing\nName : Increasing\n"});

    prompts_->shown.clear();
    // Two answers for three calls of Unsort: No, then Yes. The third finds nothing to remove and
    // says so without asking, so no answer is needed for it.
    prompts_->confirmAnswers = {false, true};
    QVERIFY(trigger(*editor, "MenuDataUnsort")); // No: still sorted
    QCOMPARE(values(*editor).value(0), QStringLiteral("Cid"));
    QVERIFY(trigger(*editor, "MenuDataUnsort")); // Yes: the first card by id again
    QCOMPARE(values(*editor).value(0), QStringLiteral("Ann"));
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 5"));
    QVERIFY(trigger(*editor, "MenuDataUnsort"));
    QVERIFY(trigger(*editor, "MenuDataViewSort"));
    // Exactly two questions were asked, which shows that the third Unsort did not ask.
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("confirm")),
             QStringList(2, "Remove Data Sorting... | Are you sure you want to remove the database sorting?"));
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")),
             QStringList({"Remove Data Sorting... | The database is already unsorted. There is nothing to do.",
                          "Database Sort Criteria | The database is currently unsorted."}));
}

void TestEditor::sortCancelledOrEmptyKeepsTheOrder()
{
    auto editor = open(people(5));
    // Runs the sort dialog with the given actions. A check that fails in here leaves this lambda
    // and not the test, but the test is still counted as failed.
    const auto sortWith = [&](std::function<void(TDBSort*)> act) {
        WhenModal<TDBSort> user(std::move(act));
        QVERIFY(trigger(*editor, "MenuDataSort"));
        QVERIFY(user.answered);
    };

    QVERIFY(sortBy(*editor, {{2, SortDirection::Increasing}})); // City
    QCOMPARE(values(*editor).value(0), QStringLiteral("Bob"));  // empty city first
    // The order is kept as the text the session holds, so the comparisons below notice any change
    // to it, even one that would show the same first card.
    const std::string order = editor->session().state().SortOrder;

    sortWith([](TDBSort* sort) { // criteria added, then cancelled
        QTest::mouseClick(child<QPushButton>(*sort, "BtnAdd"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*sort, "BtnCancel"), Qt::LeftButton);
    });
    QCOMPARE(editor->session().state().SortOrder, order);
    // Sorting without criteria does not mean "unsort": the former order stays, and removing it is
    // left to the menu item for that.
    sortWith([](TDBSort* sort) { // Sort with no criteria
        QTest::mouseClick(child<QPushButton>(*sort, "BtnSort"), Qt::LeftButton);
    });
    QCOMPARE(editor->session().state().SortOrder, order);
    QVERIFY(trigger(*editor, "MenuDataViewSort"));
    QCOMPARE(prompts_->shown.last().text,
             QStringLiteral("The database is currently sorted using:\n\nCity : Increasing\n"));
}

void TestEditor::sortRefusals_data()
{
    QTest::addColumn<QString>("script"); // empty: the people file with one card
    QTest::newRow("one card") << QString();
    // Two cards, but a single field. This file is refused as well, with the same words as one that
    // has a single card.
    QTest::newRow("one field") << "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT');"
                                  "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT);"
                                  "INSERT INTO data (field0) VALUES ('b'), ('a');";
}

void TestEditor::sortRefusals()
{
    QFETCH(QString, script);
    auto editor = open(script.isEmpty() ? people(1) : scripted(script));
    // In place so that a sort dialog opened against expectation is closed and does not hold up the
    // test.
    WhenModal<TDBSort> user([](TDBSort* sort) { sort->reject(); });
    QVERIFY(trigger(*editor, "MenuDataSort"));
    QCoreApplication::processEvents();
    QVERIFY(!user.answered);
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")), QStringList{"Data Sort | No data to sort."});
}

// Walks through the outcomes of an export in turn: nothing to export, cancelled, a file that
// cannot be opened, and success. None of them is reported as a failure.
void TestEditor::exportMessages()
{
    auto empty = open(people(0, QStringLiteral("empty.orvn")));
    QVERIFY(trigger(*empty, "MenuDataExport"));
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")), QStringList{"Data Export | No data to export."});
    // With no cards the user is told at once and is not asked for a file name first.
    QVERIFY(prompts_->fileRequests.isEmpty());
    empty.reset();

    prompts_->shown.clear();
    auto editor = open(people(2));
    const QString good = dir_->filePath(QStringLiteral("cards.txt"));
    // One answer for each of the three exports: an empty name stands for a cancelled dialog, the
    // second lies in a folder that does not exist, and the third can be written.
    prompts_->fileAnswers = {QString(), dir_->filePath(QStringLiteral("missing/cards.txt")), good};
    for (int i = 0; i < 3; ++i)
        QVERIFY(trigger(*editor, "MenuDataExport"));

    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")),
             QStringList({"Data Export | Data export cancelled.", "Data Export | Unable to open file for export.",
                          "Data Export | Database export is complete."}));
    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(prompts_->fileRequests.size(), 3);
    // The request describes how the file dialog is to look: its title, its filters and whether it
    // asks before overwriting. It is checked once, on the first export.
    const orvane::FileDialogRequest& request = prompts_->fileRequests.first();
    QCOMPARE(request.title, QStringLiteral("Export Database To..."));
    QCOMPARE(request.filter,
             QStringLiteral("Text file (*.txt);;Tab file (*.tab);;Any file (*);;Comma-separated (*.csv)"));
    QVERIFY(!request.confirmOverwrite);
    // The dialog starts from the name chosen last; a cancelled one leaves none.
    QCOMPARE(prompts_->fileRequests.at(1).initialPath, QString());
    // The name counts as chosen even though the file could not be opened, so the user can correct
    // it without typing it again.
    QCOMPARE(prompts_->fileRequests.at(2).initialPath, dir_->filePath(QStringLiteral("missing/cards.txt")));
    QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("missing"))));
    QVERIFY(QFileInfo::exists(good));
}

// A single card is too few to sort or to pick from, but it is exported like any other number of
// cards.
void TestEditor::exportOfASingleCard()
{
    auto editor = open(people(1));
    const QString target = dir_->filePath(QStringLiteral("one.txt"));
    prompts_->fileAnswers.push_back(target);
    QVERIFY(trigger(*editor, "MenuDataExport"));
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")),
             QStringList{"Data Export | Database export is complete."});
    QCOMPARE(QByteArray::fromStdString(readBytes(target.toStdString())), QByteArray("Ann\t34\tOslo\n"));
}

void TestEditor::exportWritesTheCardsInOrder()
{
    auto editor = open(people(2));
    // Exports once under the given name and returns the bytes written. A lambda that returns a
    // value cannot use QVERIFY, so a command that did not run is returned as a text that no
    // expected file matches.
    const auto exported = [&](const QString& name) {
        const QString target = dir_->filePath(name);
        prompts_->fileAnswers.push_back(target);
        if (!trigger(*editor, "MenuDataExport"))
            return QByteArray("not triggered");
        return QByteArray::fromStdString(readBytes(target.toStdString()));
    };

    // A pending edit is not part of the export: the file is read as stored.
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Pending")));
    const QByteArray unsorted = exported(QStringLiteral("unsorted"));
    // Bob's city is empty, yet the tab before it is written, so each line has the same number of
    // cells.
    QCOMPARE(unsorted, QByteArray("Ann\t34\tOslo\nBob\t27\t\n"));
    // Ann's line has 3 + 1 + 2 + 1 + 4 + 1 = 12 bytes and Bob's 3 + 1 + 2 + 1 + 0 + 1 = 8, which
    // makes 20 with single line feeds; carriage returns would add two more.
    QCOMPARE(unsorted.size(), 20);
    // The export neither saved the pending edit nor dropped it.
    QCOMPARE(values(*editor).value(0), QStringLiteral("Pending"));

    // Unlike an export, a sort saves the pending edit first, so the next file has "Pending" in it.
    // Bob, 27, now comes before the card aged 34.
    QVERIFY(sortBy(*editor, {{1, SortDirection::Increasing}})); // Age
    QCOMPARE(exported(QStringLiteral("sorted")), QByteArray("Bob\t27\t\nPending\t34\tOslo\n"));
    QVERIFY(prompts_->failures().isEmpty());
}

// A command that cannot save must not move on: the edit would be lost with the card it was made
// on.
void TestEditor::failureIsReportedAndEditsKept()
{
    const QString path = people(3);
    auto editor = open(path);
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Kept")));
    // With the table renamed under the editor's feet, its next statement on data fails, and the
    // engine's own words are expected in the report.
    RawDb(path.toStdString()).exec("ALTER TABLE data RENAME TO gone");

    click(*editor, "CardBtnNext");
    QCOMPARE(prompts_->failures(), QStringList{"no such table: data"});
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 3"));
    QCOMPARE(values(*editor).value(0), QStringLiteral("Kept"));
    QVERIFY(editor->session().CardModified());

    // A save that fails keeps the editor open.
    QVERIFY(trigger(*editor, "MenuFileExit"));
    QVERIFY(editor->isVisible());
    // Were this already true, the program would quit although the edit has not been saved.
    QVERIFY(!editor->QuitOnClose());
    // Two attempts, two reports: the second failure is told again and not passed over because it
    // is the same.
    QCOMPARE(prompts_->failures().size(), 2);
}

// The other tests answer prompts from a script; here the program's own message box opens, and its
// title, text and OK button are used for real.
void TestEditor::realMessageBox()
{
    orvane::QtPrompts prompts; // the real boxes, not the test's answers
    auto editor = std::make_unique<TDBeditor>(people(2), prompts, nullptr);
    // The usual helper is passed by because it puts in the test's prompts. The state therefore has
    // to be loaded here by hand before the window is shown.
    editor->LoadState();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));

    QString caption, text;
    // Title and text are copied out while the box is open; after the click on OK it is closed and
    // can no longer be asked.
    WhenModal<QMessageBox> user([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QVERIFY(trigger(*editor, "MenuDataViewSort"));
    QVERIFY(user.answered);
    QCOMPARE(caption, QStringLiteral("Database Sort Criteria"));
    QCOMPARE(text, QStringLiteral("The database is currently unsorted."));
    QVERIFY(editor->isVisible());
}

void TestEditor::exportNeverWritesOverTheCardFile()
{
    const QString path = people(2);
    auto editor = open(path);
    // Kept for the comparison at the end, where the file has to be the same byte for byte after
    // three refused exports.
    const std::string bytes = readBytes(path.toStdString());
    // The link has a different name but leads to the card file, so a comparison of names would let
    // it through; the refusal has to look at which file the name leads to.
    QFile::link(path, dir_->filePath(QStringLiteral("link.txt")));
    // The last name is the one SQLite uses for the rollback journal of this card file. Exported
    // text left there could be taken for a journal when the file is next opened.
    prompts_->fileAnswers = {path, dir_->filePath(QStringLiteral("link.txt")), path + QStringLiteral("-journal")};
    for (int i = 0; i < 3; ++i)
        QVERIFY(trigger(*editor, "MenuDataExport"));

    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")),
             QStringList({"Data Export | Unable to export to " + path + ", because it is the open card file.",
                          "Data Export | Unable to export to " + dir_->filePath(QStringLiteral("link.txt"))
                              + ", because it is the open card file.",
                          "Data Export | Unable to export to " + path
                              + "-journal, because it belongs to the open card file."}));
    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(readBytes(path.toStdString()), bytes);
    // The refusal comes before the file is created; even an empty file of this name must not be
    // left behind.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    QCOMPARE(stored(path, "PRAGMA integrity_check"), std::string("ok"));
    QCOMPARE(cardsIn(path), 2);
}

// One row adds a character to a long stored value and the other pastes a long value into a short
// field, so both a long value read and a long value typed are covered.
void TestEditor::longValuesAreKeptWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("paste"); // else: append a "!" to what the cell holds
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    const QString stored40k(40000, QLatin1Char('x'));
    QTest::newRow("adding to a stored value of 40,000 characters") << 0 << false << "field0" << stored40k + "!";
    QTest::newRow("pasting 40,000 characters") << 2 << true << "field2" << QString(40000, QLatin1Char('y'));
}

void TestEditor::longValuesAreKeptWhole()
{
    QFETCH(int, row);
    QFETCH(bool, paste);
    QFETCH(QString, column);
    QFETCH(QString, expected);

    const QString path = people(2);
    // hex() writes two digits for each of the 20,000 zero bytes, so 40,000 zeros, which replace()
    // turns into as many x. Paste and append are then checked against the same length.
    RawDb(path.toStdString())
        .exec("UPDATE data SET field0 = replace(hex(zeroblob(20000)), '0', 'x') "
              "WHERE id = 1");
    auto editor = open(path);
    openCell(*editor, row);
    auto* grid = child<QTableView>(*editor, "DataListBox");
    QWidget* cell = grid->indexWidget(grid->model()->index(row, 1));
    QVERIFY(cell);
    if (paste) {
        QGuiApplication::clipboard()->setText(QString(40000, QLatin1Char('y')));
        // Everything is selected first so that the clipboard text replaces the city and is not put
        // in beside it.
        QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(cell, Qt::Key_Return);
    } else {
        // A stored value this long opens in the long-text editor, where
        // Return is a line break; leaving the card takes the edit.
        auto* text = qobject_cast<orvane::LongTextEdit*>(cell);
        QVERIFY(text);
        QCOMPARE(text->value().size(), 40000);
        // The cursor has to go to the very end, since the expected value has the exclamation mark
        // after the last x.
        QTest::keyClick(cell, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(cell, QStringLiteral("!"));
    }
    click(*editor, "CardBtnNext");

    QVERIFY(prompts_->failures().isEmpty());
    const std::string value = stored(path, "SELECT " + column.toStdString() + " FROM data WHERE id = 1");
    // Length first, then content: a shortened value fails here with two numbers, and not with two
    // texts of 40,000 characters. The texts are plain ASCII, so bytes and characters are the same
    // in number.
    QCOMPARE(value.size(), std::size_t(expected.size()));
    QVERIFY(value == expected.toStdString());
    QCOMPARE(stored(path, "PRAGMA integrity_check"), std::string("ok"));
}

void TestEditor::untouchedValuesKeepTheirBytes_data()
{
    QTest::addColumn<int>("row"); // the cell typed into, or -1 for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("card");

    // Name holds the bytes 41 FF 42 (no UTF-8), High +infinity, Low -infinity.
    QTest::newRow("entering and leaving the grid") << -1 << QString() << "41FF42|Inf|-Inf|n";
    // Typing into Note must leave the three values above it alone, which a save of the whole card
    // as shown could not do.
    QTest::newRow("another value typed") << 3 << "typed"
                                         << "41FF42|Inf|-Inf|typed";
    QTest::newRow("a number typed over infinity") << 1 << "2.5"
                                                  << "41FF42|2.5|-Inf|n";
    // Once a text is typed over the odd bytes, it replaces them: 5A 65 64 is "Zed".
    QTest::newRow("a text typed over the bytes") << 0 << "Zed"
                                                 << "5A6564|Inf|-Inf|n";
}

void TestEditor::untouchedValuesKeepTheirBytes()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, card);

    // The CAST keeps the bytes as they are, though FF cannot occur in UTF-8, and 9e999 is too
    // large for a double and so becomes infinity. The second card is there so that Next leaves the
    // first.
    const QString path = scripted(
        "INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT'), "
        "('field1', 'High', 'REAL'), ('field2', 'Low', 'REAL'), ('field3', 'Note', 'TEXT');"
        "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT, field1 REAL, field2 REAL, "
        "field3 TEXT);"
        "INSERT INTO data (field0, field1, field2, field3) VALUES (CAST(x'41FF42' AS TEXT), 9e999, -9e999, 'n'),"
        " ('second', 1, 1, 's');");
    auto editor = open(path);
    // The byte FF is shown as the replacement character U+FFFD. Written back from the grid it
    // would be stored as EF BF BD, so this text must not be saved unless the user changes it.
    QCOMPARE(values(*editor), QStringList({QStringLiteral("A\uFFFDB"), "Inf", "-Inf", "n"}));
    QTableView* grid = valueGrid(*editor);
    grid->setFocus(Qt::TabFocusReason);
    if (row >= 0)
        QCOMPARE(typeInto(*editor, row, typed)->text(), typed);
    else
        QVERIFY(!editor->session().CardModified()); // entering the grid is no edit
    click(*editor, "CardBtnNext");

    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    // hex() gives the stored bytes without reading them as text, so a byte replaced on the way
    // shows in the comparison.
    QCOMPARE(QString::fromStdString(stored(path, "SELECT hex(field0) || '|' || quote(field1) || '|' || "
                                                 "quote(field2) || '|' || field3 FROM data WHERE id = 1")),
             card);
    QCOMPARE(stored(path, "PRAGMA integrity_check"), std::string("ok"));
}

void TestEditor::editsInAnInactiveEditorAreSaved_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("sorted"); // by Age, Decreasing: Cid first
    QTest::addColumn<QString>("name");

    QTest::newRow("Next") << "CardBtnNext" << false << "Ann";
    // No answer is queued for this question, so it counts as Yes. The edit has to be saved before
    // the order changes, on the card that was first by age, Cid.
    QTest::newRow("Unsort, Yes") << "MenuDataUnsort" << true << "Cid";
    QTest::newRow("File > Close") << "MenuFileClose" << false << "Ann";
}

void TestEditor::editsInAnInactiveEditorAreSaved()
{
    QFETCH(QString, control);
    QFETCH(bool, sorted);
    QFETCH(QString, name);

    const QString path = people(3);
    auto editor = open(path);
    if (sorted)
        QVERIFY(sortBy(*editor, {{1, SortDirection::Decreasing}})); // Age
    QCOMPARE(values(*editor).value(0), name);

    // Another window is active (or there is no window manager to activate the
    // editor): the editor gets no focus events while the value is typed.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTableView* grid = valueGrid(*editor);
    grid->setCurrentIndex(cellAt(*editor, 1, 1));
    // Started from code and not by a double click, so that the other window stays the active one
    // and the editor sees no change of focus.
    grid->edit(cellAt(*editor, 1, 1));
    auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(1, 1)));
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("77"));
    QTest::keyClick(cell, Qt::Key_Return);
    QTRY_COMPARE(values(*editor).value(1), QStringLiteral("77"));

    QVERIFY(press(*editor, qPrintable(control)));

    QVERIFY(prompts_->failures().isEmpty());
    // Lists the name of every card whose age is now 77. The right name alone shows both that the
    // edit was saved and that no second card received it.
    QCOMPARE(QString::fromStdString(stored(path, "SELECT group_concat(field0) FROM data WHERE field1 = 77")), name);
}

// The cards column describes the whole file after the command, so a row also shows that no other
// card was changed or lost. Cards 1, 2, 4 and 5 are left after the deletion.
void TestEditor::editsOfACardDeletedElsewhereAreKept_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("keep");          // the answer to the question
    QTest::addColumn<QString>("statusLine"); // empty: the editor closed
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("cards"); // the file afterwards, id:Name/Age/City

    // Card 3 (Cid) was shown and typed into, then deleted by another program.
    const QString others = QStringLiteral("1:Ann/34/Oslo 2:Bob/27/ 4:Dee/19/Bonn 5:Eve/42/Kiel");
    // The kept edit becomes card 6, since ids are not used again. Only the typed name goes into
    // it: age and city are the defaults 0 and empty, although the grid showed 51 and Rome.
    const QString kept = others + QStringLiteral(" 6:Zed/0/");
    const QStringList eve{"Eve", "42", "Kiel"}, dee{"Dee", "19", "Bonn"}, ann{"Ann", "34", "Oslo"};
    const QStringList defaults{"", "0", ""};
    // Next goes to the card that followed the one removed.
    QTest::newRow("Next, Yes") << "CardBtnNext" << true << "Card 3 of 5" << dee << kept;
    QTest::newRow("Next, No") << "CardBtnNext" << false << "Card 3 of 4" << dee << others;
    QTest::newRow("Prev, Yes") << "CardBtnPrev" << true << "Card 2 of 5" << QStringList{"Bob", "27", ""} << kept;
    QTest::newRow("First, No") << "CardBtnFirst" << false << "Card 1 of 4" << ann << others;
    // Keeping the edit adds a card at the end, so Last has to count it and go there, and not to
    // Eve, who was last before.
    QTest::newRow("Last, Yes: the kept card")
        << "CardBtnLast" << true << "Card 5 of 5" << QStringList{"Zed", "0", ""} << kept;
    QTest::newRow("Last, No") << "CardBtnLast" << false << "Card 4 of 4" << eve << others;
    QTest::newRow("Pick 1, Yes") << "CardBtnPick" << true << "Card 1 of 5" << ann << kept;
    // Two cards are added, the kept one as 6 and the new one as 7. The new one is current, so the
    // kept edit has to be written first.
    QTest::newRow("Add, Yes") << "CardBtnAdd" << true << "Card 6 of 6" << defaults << kept + " 7:/0/";
    QTest::newRow("Add, No") << "MenuCardAdd" << false << "Card 5 of 5" << defaults << others + " 6:/0/";
    // The copy shows what the user saw; it reaches the new card when it is left.
    QTest::newRow("Copy, Yes") << "CardBtnCopy" << true << "Card 6 of 6" << QStringList{"Zed", "51", "Rome"}
                               << kept + " 7:/0/";
    // Answered No, the typed name is dropped and the copy shows the card as it was stored, with
    // Cid. In the file the new card 6 still has its defaults until it is left.
    QTest::newRow("Copy, No") << "MenuCardCopy" << false << "Card 5 of 5" << QStringList{"Cid", "51", "Rome"}
                              << others + " 6:/0/";
    // Decreasing, the cities are Oslo, Kiel, Bonn and then the empty ones, so position 3 is Dee.
    // The kept card has no city and comes after her, which is why both answers lead to the same
    // card.
    QTest::newRow("Sort by City decreasing, Yes") << "MenuDataSort" << true << "Card 3 of 5" << dee << kept;
    QTest::newRow("Sort by City decreasing, No") << "MenuDataSort" << false << "Card 3 of 4" << dee << others;
    QTest::newRow("File > Close, Yes") << "MenuFileClose" << true << "" << QStringList{} << kept;
    QTest::newRow("File > Close, No") << "MenuFileClose" << false << "" << QStringList{} << others;
    QTest::newRow("File > Exit, Yes") << "MenuFileExit" << true << "" << QStringList{} << kept;
    QTest::newRow("File > Exit, No") << "MenuFileExit" << false << "" << QStringList{} << others;
}

// The first command that finds the edited card gone asks once where the
// edits go, then does what it was asked to do; none fails.
void TestEditor::editsOfACardDeletedElsewhereAreKept()
{
    QFETCH(QString, control);
    QFETCH(bool, keep);
    QFETCH(QString, statusLine);
    QFETCH(QStringList, shown);
    QFETCH(QString, cards);

    const QString path = people(5);
    auto editor = open(path);
    click(*editor, "CardBtnNext");
    click(*editor, "CardBtnNext");
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Zed")));
    // The deletion comes from a separate connection after the typing, so the editor learns of it
    // only when it tries to save.
    RawDb(path.toStdString()).exec("DELETE FROM data WHERE id = 3");
    // Queued before the command, which asks its question while it runs.
    prompts_->confirmAnswers.push_back(keep);

    if (control == QLatin1String("MenuDataSort")) {
        QVERIFY(sortBy(*editor, {{2, SortDirection::Decreasing}}));
    } else if (control == QLatin1String("CardBtnPick")) {
        WhenModal<TCardPicker> user([](TCardPicker* picker) {
            child<QSpinBox>(*picker, "PickerValue")->setValue(1);
            QTest::mouseClick(child<QPushButton>(*picker, "BtnOK"), Qt::LeftButton);
        });
        QVERIFY(press(*editor, qPrintable(control)));
        QVERIFY(user.answered);
    } else {
        QVERIFY(press(*editor, qPrintable(control)));
    }

    QCOMPARE(prompts_->failures(), QStringList());
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("confirm")),
             QStringList{"Card Removed | The card you edited was removed by another program. "
                         "Keep your edits as a new card?"});
    // The inner query puts the cards in order of id before they are joined into one text, so the
    // comparison does not depend on the order in which rows happen to be read.
    QCOMPARE(QString::fromStdString(stored(path, "SELECT group_concat(id || ':' || field0 || '/' || field1 || '/' "
                                                 "|| field2, ' ') FROM (SELECT * FROM data ORDER BY id)")),
             cards);
    if (statusLine.isEmpty()) {
        QVERIFY(!editor->isVisible());
        // Both menu items close the window, but only Exit may ask the program to quit.
        QCOMPARE(editor->QuitOnClose(), control == QLatin1String("MenuFileExit"));
        return;
    }
    QVERIFY(editor->isVisible());
    QCOMPARE(status(*editor), statusLine);
    QCOMPARE(values(*editor), shown);
    // Settled once: the next command asks nothing.
    click(*editor, "CardBtnFirst");
    QCOMPARE(prompts_->shown.size(), 1);
}

// Deleting the card that is gone asks only whether to delete it: its edits
// go with it, as they would had it still been there.
void TestEditor::deletingACardDeletedElsewhere()
{
    const QString path = people(5);
    auto editor = open(path);
    click(*editor, "CardBtnNext");
    click(*editor, "CardBtnNext");
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Zed")));
    RawDb(path.toStdString()).exec("DELETE FROM data WHERE id = 3");

    // No answer is queued, so the one question is answered with Yes.
    click(*editor, "CardBtnDelete");
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("confirm")),
             QStringList{"Delete Card... | Are you sure you want to delete this card?"});
    QCOMPARE(prompts_->shown.size(), 1);
    // One card went, not two: the removal by the other program counts once, and the delete here
    // finds nothing more to remove. Dee has moved up to position 3.
    QCOMPARE(status(*editor), QStringLiteral("Card 3 of 4"));
    QCOMPARE(values(*editor), QStringList({"Dee", "19", "Bonn"}));
    // The edit must not come back as a new card, as it would when kept after another command.
    QCOMPARE(stored(path, "SELECT COUNT(*) FROM data WHERE field0 = 'Zed'"), std::string("0"));
}

// Another program holds the file while the user moves or changes the set of
// cards: the command fails with the engine's words and the editor stays where
// the user sees it, so the next try goes where the first one was meant to.
void TestEditor::aFailedCommandKeepsTheEditorWhereItWas_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("statusLine"); // after the second try
    QTest::addColumn<QString>("name");
    QTest::newRow("Next") << "CardBtnNext"
                          << "Card 3 of 5"
                          << "Cid";
    QTest::newRow("Prev") << "CardBtnPrev"
                          << "Card 1 of 5"
                          << "Ann";
    QTest::newRow("Last") << "CardBtnLast"
                          << "Card 5 of 5"
                          << "Eve";
    // The new card's name is empty. Card 6 of 6 also shows that the failed first try did not leave
    // a card behind.
    QTest::newRow("Add") << "CardBtnAdd"
                         << "Card 6 of 6"
                         << "";
    QTest::newRow("Delete") << "CardBtnDelete"
                            << "Card 2 of 4"
                            << "Cid";
}

void TestEditor::aFailedCommandKeepsTheEditorWhereItWas()
{
    QFETCH(QString, control);
    QFETCH(QString, statusLine);
    QFETCH(QString, name);

    const QString path = people(5);
    auto editor = open(path);
    // The test starts from card 2, so a position that slipped during the failed try would be
    // noticed in either direction.
    click(*editor, "CardBtnNext");
    const QStringList before = values(*editor);
    {
        RawDb other(path.toStdString());
        // Held until the rollback, so even Next, which has no edit to save, is refused by the
        // engine.
        other.exec("BEGIN EXCLUSIVE");
        QVERIFY(press(*editor, qPrintable(control)));
        QCOMPARE(prompts_->failures(), QStringList{"database is locked"});
        // Checked while the lock is still held, so the editor has to show its card from what it
        // has and cannot read it again.
        QCOMPARE(status(*editor), QStringLiteral("Card 2 of 5"));
        QCOMPARE(values(*editor), before);
        other.exec("ROLLBACK");
    }
    QVERIFY(press(*editor, qPrintable(control)));
    // Still the one failure from the first try; the second went through.
    QCOMPARE(prompts_->failures().size(), 1);
    QCOMPARE(status(*editor), statusLine);
    QCOMPARE(values(*editor).value(0), name);
    // The counts are those of a single success: had the failed Add or Delete taken effect as well,
    // there would be 7 or 3 cards.
    QCOMPARE(cardsIn(path), control == QLatin1String("CardBtnAdd")      ? 6
                            : control == QLatin1String("CardBtnDelete") ? 4
                                                                        : 5);
}

void TestEditor::sortKeysAreTheStoredNames_data()
{
    QTest::addColumn<QString>("secondField");
    // The first field's name is N and the byte FF, shown as N and U+FFFD.
    QTest::newRow("alone") << "Other";
    // Here the second field is really named as the first one is shown. A sort key looked up by the
    // shown name would fit both, and might sort by the wrong one.
    QTest::newRow("beside a field named as it is shown") << "N\uFFFD";
}

void TestEditor::sortKeysAreTheStoredNames()
{
    QFETCH(QString, secondField);

    // The two fields sort in opposite directions: (2, 1) comes first by field1 and (1, 2) first by
    // field0. The first card shown therefore tells which field was used.
    const QString path =
        scripted("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', CAST(x'4EFF' AS TEXT), 'INTEGER'), "
                 "('field1', '"
                 + secondField
                 + "', 'INTEGER');"
                   "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 INTEGER, field1 INTEGER);"
                   "INSERT INTO data (field0, field1) VALUES (2, 1), (1, 2);");
    auto editor = open(path);
    QVERIFY(sortBy(*editor, {{0, SortDirection::Increasing}})); // the first field
    QVERIFY(prompts_->failures().isEmpty());
    // The order names the column and not the field's own name, so odd bytes in a name stay out of
    // the statement. The id at the end settles equal values, so the order is the same each time.
    QCOMPARE(editor->session().state().SortOrder, std::string("\"field0\" ASC, id ASC"));
    QCOMPARE(values(*editor), QStringList({"1", "2"}));
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 2"));
}

// The rows reach their card by different paths and leave it by different commands, so the link
// between an edit and its card is tested for moves in both directions, a copy and a close.
void TestEditor::editsReachTheCardTheyWereMadeOn_data()
{
    QTest::addColumn<QStringList>("reach"); // controls pressed before typing
    QTest::addColumn<QString>("leave");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("statusLine");

    QTest::newRow("second card, Next") << QStringList{"CardBtnNext"} << "CardBtnNext" << 2 << "Card 3 of 5";
    QTest::newRow("last card, First") << QStringList{"CardBtnLast"} << "CardBtnFirst" << 5 << "Card 1 of 5";
    QTest::newRow("fourth card, Prev") << QStringList{"CardBtnLast", "CardBtnPrev"} << "CardBtnPrev" << 4
                                       << "Card 3 of 5";
    // Copy moves to the new card 6, but the typed city belongs to card 3 and has to be saved
    // there.
    QTest::newRow("third card, Copy") << QStringList{"CardBtnNext", "CardBtnNext"} << "CardBtnCopy" << 3
                                      << "Card 6 of 6";
    QTest::newRow("second card, File > Close") << QStringList{"CardBtnNext"} << "MenuFileClose" << 2 << "Card 2 of 5";
}

// Typed on a card reached by moving, the edit reaches that card and no other.
void TestEditor::editsReachTheCardTheyWereMadeOn()
{
    QFETCH(QStringList, reach);
    QFETCH(QString, leave);
    QFETCH(int, id);
    QFETCH(QString, statusLine);

    const QString path = people(5);
    auto editor = open(path);
    for (const QString& control : reach)
        QVERIFY(press(*editor, qPrintable(control)));
    // Taken from the grid before typing, and compared below with the stored card, so the test also
    // shows that the card on screen was the one with this id.
    const QString name = values(*editor).value(0);
    QVERIFY(typeInto(*editor, 2, QStringLiteral("Lyon")));
    QVERIFY(press(*editor, qPrintable(leave)));

    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(status(*editor), statusLine);
    RawDb db(path.toStdString());
    const std::string card =
        "SELECT quote(field0) || ' ' || quote(field1) || ' ' || quote(field2) FROM data WHERE id = ";
    // Ids start at 1 and the list of people at 0, hence id - 1. quote() returns SQL literals, so a
    // text comes with apostrophes and a number without.
    QCOMPARE(QString::fromStdString(db.value(card + std::to_string(id))),
             QStringLiteral("'%1' %2 'Lyon'").arg(name).arg(kPeople[id - 1][1]));
    // After Copy the new card shows the city as well, but it gets its values only when left, so
    // one card has it in the file in that row too.
    QCOMPARE(db.value("SELECT count(*) FROM data WHERE field2 = 'Lyon'"), std::string("1"));
    // The people's values are written as SQL literals, apostrophes included, so they can be
    // compared with the output of quote() as they are.
    for (int other = 1; other <= 5; ++other)
        if (other != id)
            QCOMPARE(db.value(card + std::to_string(other)),
                     std::string(kPeople[other - 1][0]) + " " + kPeople[other - 1][1] + " " + kPeople[other - 1][2]);
}

// What card 1 showed in a row, typed there on card 2, is an edit of card 2.
void TestEditor::cardOnesTextsTypedOnCardTwo()
{
    const QString path = people(5);
    auto editor = open(path);
    click(*editor, "CardBtnNext");
    QCOMPARE(values(*editor), QStringList({"Bob", "27", ""}));
    // The typed text equals what this row showed for card 1. If the editor compared an edit with
    // an earlier card's values, it would see no change and save nothing.
    QVERIFY(typeInto(*editor, 0, QStringLiteral("Ann")));
    QVERIFY(typeInto(*editor, 2, QStringLiteral("Oslo")));
    click(*editor, "CardBtnPrev");

    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 5"));
    RawDb db(path.toStdString());
    QCOMPARE(db.quotedCard(2), std::string("'Ann', 27, 'Oslo'"));
    // Card 1 is read as well, since its values are the same as those typed and a save there would
    // be easy to overlook on screen.
    QCOMPARE(db.quotedCard(1), std::string("'Ann', 34, 'Oslo'"));
}

void TestEditor::clicksWithoutTypingWriteNothing_data()
{
    QTest::addColumn<int>("card"); // 1-based position of the card clicked
    QTest::newRow("first card") << 1;
    QTest::newRow("second card") << 2;
}

// Clicking into every value cell, double-clicking one and leaving the card
// writes nothing: values other programs stored keep their type and bytes,
// also where the grid shows them otherwise.
void TestEditor::clicksWithoutTypingWriteNothing()
{
    QFETCH(int, card);

    // SQLite keeps values that do not fit the column's type: 1.5 and '12abc' stay as they are in
    // an INTEGER column, and the blob stays a blob in a TEXT column. Each is shown differently
    // from how it is stored, so a write from the grid would change it.
    const QString path =
        scripted("INSERT INTO fields (name, fieldname, fieldtype) VALUES ('field0', 'Name', 'TEXT'), "
                 "('field1', 'Count', 'INTEGER'), ('field2', 'Amount', 'REAL'), ('field3', 'Code', 'INTEGER'), "
                 "('field4', 'Blob', 'TEXT');"
                 "CREATE TABLE data (id INTEGER PRIMARY KEY AUTOINCREMENT, field0 TEXT, field1 INTEGER, field2 REAL, "
                 "field3 INTEGER, field4 TEXT);"
                 "INSERT INTO data (field0, field1, field2, field3, field4) VALUES "
                 "(NULL, 1.5, 0.30000000000000004, '12abc', x'00FF41'), "
                 "(NULL, 2.5, 0.7999999999999999, '7xyz', x'00FE42');");
    // Lists type and literal of every value, since a text "1" and a number 1 would otherwise look
    // alike. The name hides the stored() function here, so the queries in this test go through
    // RawDb directly.
    const std::string stored = "SELECT group_concat(typeof(field0) || ' ' || quote(field0) || ' ' || typeof(field1) "
                               "|| ' ' || quote(field1) || ' ' || typeof(field2) || ' ' || quote(field2) || ' ' || "
                               "typeof(field3) || ' ' || quote(field3) || ' ' || typeof(field4) || ' ' || "
                               "quote(field4), ' / ') FROM data";
    const std::string before = RawDb(path.toStdString()).value(stored);
    // Read before the editor opens the file, so opening and closing it must not write anything
    // either. Comparing all the bytes also catches a save that puts back equal values.
    const std::string bytes = readBytes(path.toStdString());
    auto editor = open(path);
    if (card == 2)
        click(*editor, "CardBtnNext");
    // Shown otherwise than stored: NULL, 1.5, 0.30000000000000004, '12abc' on the first card.
    QCOMPARE(values(*editor).mid(0, 4),
             card == 1 ? QStringList({"", "1", "0.3", "12"}) : QStringList({"", "2", "0.8", "7"}));

    QTableView* grid = valueGrid(*editor);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cellAt(*editor, row, 1)).center());
    // The blob's cell opened and confirmed: its text comes back as shown.
    QLineEdit* cell = openCell(*editor, 4);
    // The blob opens in a line edit like a short text. Confirming it unchanged is the hard case,
    // since the grid then receives a text for a value that it cannot show in full.
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_Return);
    QVERIFY(!editor->session().CardModified()); // clicks and a text confirmed as shown are no edit
    // Leads to the other card, whichever was clicked, so the clicked one is left and would be
    // saved if it counted as edited. Close then gives a second chance to save.
    click(*editor, card == 2 ? "CardBtnPrev" : "CardBtnNext");
    QVERIFY(trigger(*editor, "MenuFileClose"));

    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(RawDb(path.toStdString()).value(stored), before);
    QVERIFY(readBytes(path.toStdString()) == bytes);
}

// Return and the keypad's Enter are different keys in Qt and both have to press the button that
// has the focus, here in a window with several buttons.
void TestEditor::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("startAt"); // Next clicks before the key
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<int>("cards");

    const int ret = Qt::Key_Return;
    const int enter = Qt::Key_Enter;
    QTest::newRow("Next, Return") << "CardBtnNext" << ret << 0 << "Card 2 of 3" << 3;
    QTest::newRow("Last, keypad Enter") << "CardBtnLast" << enter << 0 << "Card 3 of 3" << 3;
    QTest::newRow("Prev, Return") << "CardBtnPrev" << ret << 2 << "Card 2 of 3" << 3;
    QTest::newRow("First, keypad Enter") << "CardBtnFirst" << enter << 2 << "Card 1 of 3" << 3;
    QTest::newRow("Add, Return") << "CardBtnAdd" << ret << 0 << "Card 4 of 4" << 4;
    QTest::newRow("Copy, Return") << "CardBtnCopy" << ret << 1 << "Card 4 of 4" << 4;
    // No answer is queued, so the question that follows counts as answered with Yes.
    QTest::newRow("Delete, Return, Yes") << "CardBtnDelete" << ret << 1 << "Card 2 of 2" << 2;
}

void TestEditor::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, startAt);
    QFETCH(QString, statusLine);
    QFETCH(int, cards);

    const QString path = people(3);
    auto editor = open(path);
    for (int i = 0; i < startAt; ++i)
        click(*editor, "CardBtnNext");
    const QString before = status(*editor);
    auto* pressed = child<QPushButton>(*editor, qPrintable(button));
    pressed->setFocus();
    // Real keyboards send the keypad's Enter together with the keypad modifier, so the test does
    // the same. Code that accepts the key only without modifiers would miss it.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    // Enter with Shift is no press.
    QTest::keyClick(pressed, Qt::Key(key), modifiers | Qt::ShiftModifier);
    QCOMPARE(status(*editor), before);
    QCOMPARE(cardsIn(path), 3);

    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    QCOMPARE(status(*editor), statusLine);
    QCOMPARE(cardsIn(path), cards);
    // In a QDialog Enter can also press a default button or close the window; here it may do no
    // more than press the focused one.
    QVERIFY(editor->isVisible());
}

void TestEditor::positionIsSpokenOncePerChange()
{
    const QString path = people(3);
    auto editor = open(path);
    // The spy is made after the editor has opened, so the first position is not in its list and
    // the expected texts start with the first move.
    QSignalSpy told(editor->findChild<orvane::Announcer*>(), &orvane::Announcer::notified);
    // One of the window's controls has to have the focus for a position to be told at once;
    // without it the position waits, as positionWaitsForTheFocus() shows.
    child<QPushButton>(*editor, "CardBtnNext")->setFocus();

    click(*editor, "CardBtnNext");
    click(*editor, "CardBtnNext");
    click(*editor, "CardBtnNext"); // already the last card
    // Three clicks, two texts: the third leaves the position as it was, so repeating it would tell
    // the user of a move that did not happen.
    QCOMPARE(heard(told), (QStringList{"Card 2 of 3", "Card 3 of 3"}));

    click(*editor, "CardBtnAdd");
    QVERIFY(press(*editor, "MenuCardCopy"));
    QCOMPARE(heard(told), (QStringList{"Card 2 of 3", "Card 3 of 3", "Card 4 of 4", "Card 5 of 5"}));

    // A command that fails leaves the position, and says nothing.
    RawDb(path.toStdString()).exec("DROP TABLE data");
    // Emptied here, so the check at the end concerns only the command that fails.
    told.clear();
    click(*editor, "CardBtnFirst");
    QCOMPARE(prompts_->failures().size(), 1);
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    QCOMPARE(heard(told), QStringList());
}

void TestEditor::positionWaitsForTheFocus()
{
    // Before the editor shows, the first position waits for the focus.
    auto editor = std::make_unique<TDBeditor>(people(3), *prompts_, nullptr);
    // Set up before the state is loaded, so a text told too early, while the window is not yet
    // shown, would be caught.
    QSignalSpy told(editor->findChild<orvane::Announcer*>(), &orvane::Announcer::notified);
    editor->LoadState();
    editor->show();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QWidget* first = editor->focusWidget();
    QVERIFY(first);
    // The position is put in the description of the focused control, which a screen reader reads
    // together with the control, and so no notification of its own is sent.
    QCOMPARE(first->accessibleDescription(), QStringLiteral("Card 1 of 3"));
    QCOMPARE(heard(told), QStringList());

    // It is told with that control only: the next one does not repeat it.
    auto* next = child<QPushButton>(*editor, "CardBtnNext");
    next->setFocus();
    // Once the focus has moved on, the text is taken off again. Left there, it would be read on a
    // later visit, when the position may be another one.
    QCOMPARE(first->accessibleDescription(), QString());
    QCOMPARE(next->accessibleDescription(), QString());

    // A position reached while another window has the focus comes with the
    // control the focus returns to, on top of that control's own description.
    auto* grid = valueGrid(*editor);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Called directly, because a click on the button might bring the editor to the front, and the
    // move has to happen while another window is active.
    editor->NavLast();
    QCOMPARE(heard(told), QStringList());
    // In an inactive window this only decides which control gets the focus when the window becomes
    // active again.
    grid->setFocus();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    grid->setFocus();
    // The position comes first and the grid's own text, the current row's name and value, after
    // it.
    QCOMPARE(grid->accessibleDescription(), QStringLiteral("Card 3 of 3. Name, Cid"));
    next->setFocus();
    // Only the added part is removed. Clearing the whole description would leave the grid silent
    // about its current row.
    QCOMPARE(grid->accessibleDescription(), QStringLiteral("Name, Cid"));
    QCOMPARE(heard(told), QStringList());
}

// A position told while the focus was elsewhere rides on the grid's own
// description when the focus comes back; once the user has moved to another
// row and left the grid, coming back reads that row, not the one the grid
// had when the position was told.
void TestEditor::gridIsReadWithTheRowTheUserLeftItOn()
{
    auto editor = open(people(3));
    QTableView* grid = valueGrid(*editor);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(cellAt(*editor, 0, 0));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The position changes behind the other window, so it has to wait for the focus to return to
    // the grid.
    editor->NavLast();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QTRY_VERIFY(grid->hasFocus());
    // Switches on accessibility as a screen reader would. It is a setting of the whole program, so
    // the test turns it off again at its end.
    QAccessible::setActive(true);
    // Asks the accessibility interface and not the widget's property, so the test sees what a
    // screen reader is given.
    const auto spoken = [grid] { return QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Description); };
    QCOMPARE(spoken(), QStringLiteral("Card 3 of 3. Name, Cid"));

    QTest::keyClick(grid, Qt::Key_Down);
    // Moving to another row replaces the whole text: the new row is read, and the position already
    // told is gone.
    QCOMPARE(spoken(), QStringLiteral("Age, 51"));
    child<QPushButton>(*editor, "CardBtnFirst")->setFocus(Qt::TabFocusReason);
    grid->setFocus(Qt::BacktabFocusReason);
    // The text from before must not come back when the grid gets the focus again, neither the
    // position nor the row "Name".
    QCOMPARE(spoken(), QStringLiteral("Age, 51"));
    QAccessible::setActive(false);
}

void TestEditor::gridDescribesItsCurrentRow()
{
    auto editor = open(people(3));
    QTableView* grid = valueGrid(*editor);
    grid->setCurrentIndex(cellAt(*editor, 1, 0));
    // The description gives name and value of the row, although the current cell is in the name
    // column; the column does not matter.
    QCOMPARE(grid->accessibleDescription(), QStringLiteral("Age, 34"));
    click(*editor, "CardBtnNext");
    // The row stays current while the card changes below it, so the text has to be renewed
    // although no current cell was changed by the user.
    QCOMPARE(grid->accessibleDescription(), QStringLiteral("Age, 27"));
    grid->setCurrentIndex(cellAt(*editor, 2, 1));
    // Bob has no city. The field's name is still given, so the user hears which row this is.
    QCOMPARE(grid->accessibleDescription(), QStringLiteral("City, "));
    // The window is the program's working window, not a question.
    QAccessible::setActive(true);
    // The editor is a QDialog, which would by default be announced as a dialog; the role has to be
    // set to Window for this to hold.
    QCOMPARE(QAccessible::queryAccessibleInterface(editor.get())->role(), QAccessible::Window);
    QAccessible::setActive(false);
}

// The fourth filter writes CSV, as does a name ending in .csv under any filter;
// the other filters write the tab-separated lines, byte for byte as before.
void TestEditor::exportAsCsvByFilterOrName()
{
    auto editor = open(people(2));
    // The second case has the ending in capitals under the text filter, so the ending wins over
    // the filter and its case is ignored. The two CSV files begin with the field names and end
    // lines with CR LF; the tab-separated ones have neither.
    const struct {
        const char* name;
        const char* filter;
        const char* bytes;
    } cases[] = {
        {"cards.txt", "Comma-separated (*.csv)", "Name,Age,City\r\nAnn,34,Oslo\r\nBob,27,\r\n"},
        {"cards.CSV", "Text file (*.txt)", "Name,Age,City\r\nAnn,34,Oslo\r\nBob,27,\r\n"},
        {"cards.tab", "Tab file (*.tab)", "Ann\t34\tOslo\nBob\t27\t\n"},
        {"cards", "Any file (*)", "Ann\t34\tOslo\nBob\t27\t\n"},
    };
    for (const auto& c : cases) {
        const QString target = dir_->filePath(QString::fromLatin1(c.name));
        prompts_->fileAnswers.push_back(target);
        // File name and filter are answered from two lists that have to go together, one entry of
        // each for every export.
        prompts_->filterAnswers.push_back(QString::fromLatin1(c.filter));
        QVERIFY(trigger(*editor, "MenuDataExport"));
        QCOMPARE(QByteArray::fromStdString(readBytes(target.toStdString())), QByteArray(c.bytes));
    }
    QVERIFY(prompts_->failures().isEmpty());
}

void TestEditor::importThroughTheDialog()
{
    const QString path = people(2);
    auto editor = open(path);
    // Sorted by name before the import, so the cards that come in do not simply stand at the end
    // and the position afterwards has to be looked up.
    QVERIFY(sortBy(*editor, {{0, SortDirection::Increasing}}));
    const QString source = dir_->filePath(QStringLiteral("from calc.csv"));
    // The names in the first line differ from the fields only in case, and still count as names.
    // One cell has the separator in quotes and another a line break in quotes; neither may split a
    // card.
    orvane::test::writeBytes(source.toStdString(), "NAME,age,City\r\nZed,5,\"Rome, IT\"\r\nAmy,7,\"two\nlines\"\r\n");
    prompts_->fileAnswers.push_back(source);

    bool looked = false;
    WhenModal<TImportCards> user([&](TImportCards* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Import Cards"));
        auto* separator = child<QComboBox>(*dialog, "ImportSeparator");
        auto* header = child<QCheckBox>(*dialog, "ImportFirstLineNames");
        auto* preview = child<QTableWidget>(*dialog, "ImportPreview");
        // The separator and the tick for field names are guessed from the text; the test has not
        // chosen anything yet.
        QCOMPARE(separator->currentText(), QStringLiteral("Comma"));
        QVERIFY(header->isChecked());
        QCOMPARE(preview->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        QCOMPARE(preview->horizontalHeaderItem(2)->text(), QStringLiteral("City"));
        QCOMPARE(preview->rowCount(), 2);
        QCOMPARE(preview->item(0, 2)->text(), QStringLiteral("Rome, IT"));
        // Another separator: the preview and the guess follow.
        separator->setCurrentIndex(0);
        QCOMPARE(separator->currentText(), QStringLiteral("Tab"));
        QVERIFY(!header->isChecked());
        // Read with tabs, each line is a single cell and quotes inside it mean nothing, so the
        // quoted line break splits too: the names, Zed's line and the two halves of Amy's make 4.
        // No line matches the field names now, so the tick is gone.
        QCOMPARE(preview->rowCount(), 4);
        QCOMPARE(preview->item(1, 0)->text(), QStringLiteral("Zed,5,\"Rome, IT\""));
        separator->setCurrentIndex(1);
        QVERIFY(header->isChecked());
        QCOMPARE(preview->rowCount(), 2);
        // Unticked, the first line is a card too.
        QTest::mouseClick(header, Qt::LeftButton);
        // The line of names and the two cards make 3 rows.
        QCOMPARE(preview->rowCount(), 3);
        QTest::mouseClick(header, Qt::LeftButton);
        QCOMPARE(preview->rowCount(), 2);
        // Return presses Import, the default and focused button.
        auto* import = child<QPushButton>(*dialog, "ImportBtnImport");
        QVERIFY(import->isDefault());
        import->setFocus();
        // Set after the last check, since a check that fails leaves the lambda early. The test
        // then fails at "looked" even if the dialog was closed in some other way.
        looked = true;
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    auto* action = editor->findChild<QAction*>(QStringLiteral("MenuDataImport"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Import ..."));
    QVERIFY(action->shortcut().isEmpty());
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(user.answered);
    QVERIFY(looked);

    const orvane::FileDialogRequest& request = prompts_->fileRequests.first();
    QCOMPARE(request.title, QStringLiteral("Import Cards From..."));
    QCOMPARE(request.filter, QStringLiteral("Text files (*.txt *.tab *.tsv);;Comma-separated (*.csv);;Any file (*)"));
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")), QStringList{"Data Import | Cards imported: 2"});
    QVERIFY(prompts_->failures().isEmpty());
    // Two cards from before and two imported; the line of names did not become a card.
    QCOMPARE(cardsIn(path), 4);
    // The line break inside the quotes is part of the value and reaches the file unchanged.
    QCOMPARE(stored(path, "SELECT field2 FROM data WHERE field0 = 'Amy'"), std::string("two\nlines"));
    // By name: Amy, Ann, Bob, Zed. Amy is the first card imported in that order.
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 4"));
    QCOMPARE(column(*editor, 1).first(), QStringLiteral("Amy"));
}

// An import is all or nothing: the error stands in the third line, after two good ones, and those
// must not stay in the file.
void TestEditor::importRefusedAddsNothing()
{
    const QString path = people(2);
    auto editor = open(path);
    const std::string before = readBytes(path.toStdString());
    const QString source = dir_->filePath(QStringLiteral("bad.txt"));
    // Only Eve's age is wrong. The message is expected to give the line, the field and the text,
    // so the user can find the place.
    orvane::test::writeBytes(source.toStdString(), "Cid\t51\tRome\nDee\t19\tBonn\nEve\tabc\tKiel\n");
    prompts_->fileAnswers.push_back(source);
    WhenModal<TImportCards> user([](TImportCards* dialog) {
        QCOMPARE(child<QComboBox>(*dialog, "ImportSeparator")->currentText(), QStringLiteral("Tab"));
        QVERIFY(!child<QCheckBox>(*dialog, "ImportFirstLineNames")->isChecked());
        QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
    });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(user.answered);
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")),
             QStringList{"Data Import | Line 3, field \"Age\": \"abc\" is not a whole number."});
    QVERIFY(prompts_->failures().isEmpty());
    // Compared byte for byte, which is stricter than counting the cards: not even the page layout
    // of the file may have changed.
    QVERIFY(readBytes(path.toStdString()) == before);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 2"));
}

// A refused file is told in the "Data Import" box, never as a failure, a line
// with too many cells included; a good import after it is told with its own
// outcome, not the refusal again.
void TestEditor::importOutcomesEachInTheirBox()
{
    const QString path = people(2);
    auto editor = open(path);
    const QString tooMany = dir_->filePath(QStringLiteral("too many.txt"));
    orvane::test::writeBytes(tooMany.toStdString(), "Cid\t51\tRome\nDee\t19\tBonn\tmore\n");
    const QString notNumber = dir_->filePath(QStringLiteral("not a number.txt"));
    orvane::test::writeBytes(notNumber.toStdString(), "Cid\tabc\tRome\n");
    const QString good = dir_->filePath(QStringLiteral("good.txt"));
    orvane::test::writeBytes(good.toStdString(), "Cid\t51\tRome\nDee\t19\tBonn\n");
    // Refusals and good files take turns, so an outcome left over from the import before would
    // show up in the next box.
    const QString sources[] = {tooMany, good, notNumber, good};
    for (const QString& source : sources) {
        prompts_->fileAnswers.push_back(source);
        WhenModal<TImportCards> user([](TImportCards* dialog) {
            QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
        });
        QVERIFY(trigger(*editor, "MenuDataImport"));
        QVERIFY(user.answered);
    }
    QVERIFY2(prompts_->failures().isEmpty(), qPrintable(prompts_->failures().join(QLatin1Char('\n'))));
    const QStringList told = shownTexts(*prompts_, QStringLiteral("inform"));
    QCOMPARE(told.size(), 4);
    QCOMPARE(told[0], QStringLiteral("Data Import | Line 2 has more cells than the card file has fields."));
    QCOMPARE(told[1], QStringLiteral("Data Import | Cards imported: 2"));
    QCOMPARE(told[2], QStringLiteral("Data Import | Line 1, field \"Age\": \"abc\" is not a whole number."));
    QCOMPARE(told[3], QStringLiteral("Data Import | Cards imported: 2"));
    // The good file is imported twice and adds two cards each time, 2 + 2 + 2 = 6: cards equal to
    // existing ones are not left out.
    QCOMPARE(cardsIn(path), 6);
}

// With the first line holding field names the preview still shows its full
// number of cards, the names not counted among them.
void TestEditor::importPreviewCountsCardsBelowFieldNames()
{
    auto editor = open(people(1));
    const QString source = dir_->filePath(QStringLiteral("many.csv"));
    std::string lines = "Name,Age,City\r\n";
    const int previewed = static_cast<int>(TImportCards::kPreviewCards);
    // Five more cards than the preview shows, so the limit is reached with the names counted and
    // without them.
    for (int i = 0; i < previewed + 5; ++i)
        lines += "Card " + std::to_string(i) + ",1,X\r\n";
    orvane::test::writeBytes(source.toStdString(), lines);
    prompts_->fileAnswers.push_back(source);
    WhenModal<TImportCards> user([&](TImportCards* dialog) {
        auto* header = child<QCheckBox>(*dialog, "ImportFirstLineNames");
        auto* preview = child<QTableWidget>(*dialog, "ImportPreview");
        QVERIFY(header->isChecked());
        QCOMPARE(preview->rowCount(), previewed);
        QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("Card 0"));
        // With the names taken as titles, the last row holds the card of number previewed - 1,
        // since the cards are numbered from 0.
        QCOMPARE(preview->item(previewed - 1, 0)->text(), QStringLiteral("Card %1").arg(previewed - 1));
        QTest::mouseClick(header, Qt::LeftButton);
        // The number of rows stays the same when the names become a card: they take the first row,
        // and the last card shown before drops out.
        QCOMPARE(preview->rowCount(), previewed);
        QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("Name"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(user.answered);
}

// Leaves the import at each point where the user can: at the choice of the file, in the import
// dialog by key and by button, and while the cards are coming in. None of them may change the card
// file.
void TestEditor::importCancelledAddsNothing()
{
    const QString path = people(2);
    auto editor = open(path);
    const std::string before = readBytes(path.toStdString());
    const QString source = dir_->filePath(QStringLiteral("good.tsv"));
    orvane::test::writeBytes(source.toStdString(), "Cid\t51\tRome\n");
    // The file dialog cancelled, then the import dialog by Escape.
    prompts_->fileAnswers = {QString(), source};
    // The first command gets the empty name and ends there. The dialog script is made after it,
    // since no import dialog is expected yet.
    QVERIFY(trigger(*editor, "MenuDataImport"));
    WhenModal<TImportCards> user([](TImportCards* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(user.answered);
    QVERIFY(prompts_->shown.size() == 2);
    QVERIFY(shownTexts(*prompts_, QStringLiteral("inform")).isEmpty());
    QVERIFY(readBytes(path.toStdString()) == before);

    // The import dialog's Cancel button, by keyboard.
    prompts_->fileAnswers = {source};
    WhenModal<TImportCards> byButton([](TImportCards* dialog) {
        auto* cancel = child<QPushButton>(*dialog, "ImportBtnCancel");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Space);
    });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(byButton.answered);
    QVERIFY(shownTexts(*prompts_, QStringLiteral("inform")).isEmpty());
    QVERIFY(readBytes(path.toStdString()) == before);

    // Cancelled from the progress, after some batches of cards went in: a
    // pipe whose writer goes quiet but stays keeps the import waiting until
    // the progress has come up, however fast the machine.
    const QString fifo = dir_->filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe for reading and writing does not wait for a partner on Linux, and as long as
    // this stays open the reader sees no end of the file. With O_NONBLOCK a write to a full pipe
    // would fail instead of stopping the test.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(writer >= 0);
    // Closes the pipe when the test returns, also from a check that fails on the way.
    const auto closeWriter = qScopeGuard([writer] { ::close(writer); });
    std::string lines;
    for (int i = 0; i < 500; ++i)
        lines += "Cid\t51\tRome\n";
    // 500 lines of 12 bytes are 6000 bytes, which fit in a Linux pipe of the usual size, so they
    // can all be written before anyone reads.
    QCOMPARE(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    prompts_->fileAnswers = {fifo};
    // Two different dialogs come one after the other within a single command, so their answers are
    // lined up before it starts.
    orvane::test::ModalScript script;
    script.then<TImportCards>([](TImportCards* dialog) {
        QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
    });
    script.then<QProgressDialog>(
        [](QProgressDialog* progress) { QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    // Zero means that both dialogs came; without this check a progress dialog that did not open
    // would go unnoticed.
    QCOMPARE(script.pending(), 0);
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")), QStringList{"Data Import | Data import cancelled."});
    QVERIFY(prompts_->failures().isEmpty());
    // Cards already added when the user cancels have to be taken back, so the count is that of
    // before.
    QCOMPARE(cardsIn(path), 2);
    QCOMPARE(stored(path, "PRAGMA integrity_check"), std::string("ok"));
    QVERIFY(readBytes(path.toStdString()) == before);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 2"));
}

// The preview shows the text as the chosen encoding reads it, and the cards
// come in as it showed them.
void TestEditor::importReadsTheChosenEncoding()
{
    const QString path = people(0);
    auto editor = open(path);
    const QString source = dir_->filePath(QStringLiteral("from calc.csv"));
    // C3 AB and C3 B6 are the letters ë and ö in UTF-8. A hex escape in C++ runs on through
    // further hex digits, so what follows it matters: the comma and the l end it here.
    orvane::test::writeBytes(source.toStdString(), "Zo\xC3\xAB,5,K\xC3\xB6ln\r\n");
    // The same file is imported twice, first with the wrong encoding chosen and then with the one
    // offered. The order decides which card comes first in the check at the end.
    for (const bool latin : {true, false}) {
        prompts_->fileAnswers.push_back(source);
        WhenModal<TImportCards> user([&](TImportCards* dialog) {
            auto* encoding = child<QComboBox>(*dialog, "ImportEncoding");
            auto* preview = child<QTableWidget>(*dialog, "ImportPreview");
            QCOMPARE(encoding->accessibleName(), QStringLiteral("Encoding"));
            // Checked in both rounds: the choice made in the first is not carried over to the
            // second.
            QCOMPARE(encoding->currentText(), QStringLiteral("Unicode (UTF-8)"));
            QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("Zoë"));
            QVERIFY(encoding->findText(QStringLiteral("Unicode (UTF-16)")) >= 0);
            if (latin) {
                encoding->setFocus();
                const int target = encoding->findText(QStringLiteral("Western Europe (Windows-1252/Latin-1)"));
                QVERIFY(target > 0);
                // Moves by key from one encoding to the next, as a keyboard user does, and the
                // preview has to follow. Each byte is a letter of its own in the encoding reached:
                // C3 is Ã and AB is «.
                while (encoding->currentIndex() < target)
                    QTest::keyClick(encoding, Qt::Key_Down);
                QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("ZoÃ«"));
                QCOMPARE(preview->item(0, 2)->text(), QStringLiteral("KÃ¶ln"));
            }
            QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
        });
        QVERIFY(trigger(*editor, "MenuDataImport"));
        QVERIFY(user.answered);
    }
    QVERIFY(prompts_->failures().isEmpty());
    QCOMPARE(stored(path, "SELECT group_concat(field0, '|') FROM (SELECT field0 FROM data ORDER BY id)"),
             std::string("ZoÃ«|Zoë"));
}

// A FIFO nobody writes to is an empty file; one whose writer is silent shows
// the progress with Cancel while its beginning is awaited.
void TestEditor::importFromAPipeNeverFreezes()
{
    const QString path = people(2);
    auto editor = open(path);
    const std::string before = readBytes(path.toStdString());
    const QString fifo = dir_->filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    prompts_->fileAnswers.push_back(fifo);
    WhenModal<TImportCards> user([&](TImportCards* dialog) {
        // With no writer the pipe is at its end at once, so the preview is empty, and importing it
        // is a success with no cards.
        QCOMPARE(child<QTableWidget>(*dialog, "ImportPreview")->rowCount(), 0);
        QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
    });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(user.answered);
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")), QStringList{"Data Import | Cards imported: 0"});

    // Now there is a writer, but it sends nothing, so the beginning of the file does not come and
    // neither does its end.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(writer >= 0);
    prompts_->fileAnswers.push_back(fifo);
    // Only the progress is lined up: the import dialog needs the beginning of the file for its
    // preview, and the user cancels before that is there.
    orvane::test::ModalScript script;
    script.then<QProgressDialog>([](QProgressDialog* progress) {
        QCOMPARE(progress->windowTitle(), QStringLiteral("Data Import"));
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QCOMPARE(script.pending(), 0);
    ::close(writer);
    // The one message is from the first import. Cancelling while the beginning is awaited says
    // nothing, since no import had started.
    QCOMPARE(shownTexts(*prompts_, QStringLiteral("inform")), QStringList{"Data Import | Cards imported: 0"});
    QVERIFY(prompts_->failures().isEmpty());
    QVERIFY(readBytes(path.toStdString()) == before);
}

void TestEditor::positionAfterAnImportComesAfterItsBox()
{
    // Said as the cards come in, the position of the first one would be cut
    // short by the speech of the box that follows; it goes with the control
    // the focus returns to once the box is closed.
    const QString path = people(2);
    // Made before the editor, which asks through it, so it is also destroyed after the editor,
    // whichever way the test ends.
    RealInformPrompts prompts(*prompts_);
    auto editor = orvane::test::openEditor(path, prompts);
    QSignalSpy told(editor->findChild<orvane::Announcer*>(), &orvane::Announcer::notified);
    auto* next = child<QPushButton>(*editor, "CardBtnNext");
    next->setFocus();
    const QString source = dir_->filePath(QStringLiteral("more.tsv"));
    orvane::test::writeBytes(source.toStdString(), "Cid\t51\tRome\nDee\t19\tBonn\n");
    prompts_->fileAnswers.push_back(source);

    WhenModal<TImportCards> user([&](TImportCards* dialog) {
        QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
        // As a window manager does, the editor is active again before the cards come in.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    });
    QStringList heardBeforeTheBox;
    QString statusUnderTheBox;
    // Both scripts are set up before the command. They wait for different dialog types, so the
    // import dialog and the message box each find their own.
    WhenModal<QMessageBox> box([&](QMessageBox* shown) {
        // Taken while the box is open, which is the moment in question; read later, the list could
        // not tell what was said before the box from what was said after.
        heardBeforeTheBox = heard(told);
        statusUnderTheBox = status(*editor);
        QCOMPARE(shown->text(), QStringLiteral("Cards imported: 2"));
        shown->accept();
    });
    QVERIFY(trigger(*editor, "MenuDataImport"));
    QVERIFY(user.answered);
    QVERIFY(box.answered);
    // The editor has already moved to the first card imported, the third of four, and shows it;
    // only telling it to the screen reader has to wait.
    QCOMPARE(statusUnderTheBox, QStringLiteral("Card 3 of 4"));
    QCOMPARE(heardBeforeTheBox, QStringList());
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QTRY_COMPARE(editor->focusWidget(), next);
    // The position is read with the button that had the focus before the import, and goes again
    // when the focus moves on.
    QCOMPARE(next->accessibleDescription(), QStringLiteral("Card 3 of 4"));
    QCOMPARE(heard(told), QStringList());
    child<QPushButton>(*editor, "CardBtnPrev")->setFocus();
    QCOMPARE(next->accessibleDescription(), QString());

    // Where no other window takes the focus, the position is said at the end.
    editor.reset();
    // This editor asks through the test's prompts, which open no window, so the focus stays in the
    // editor and does not have to return.
    auto unboxed = open(path);
    QSignalSpy toldUnboxed(unboxed->findChild<orvane::Announcer*>(), &orvane::Announcer::notified);
    prompts_->fileAnswers.push_back(source);
    WhenModal<TImportCards> again([&](TImportCards* dialog) {
        QTest::mouseClick(child<QPushButton>(*dialog, "ImportBtnImport"), Qt::LeftButton);
        unboxed->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(unboxed.get()));
    });
    QVERIFY(trigger(*unboxed, "MenuDataImport"));
    QVERIFY(again.answered);
    // The file had four cards after the first import, so the two new ones are 5 and 6. The
    // position is told once, for the first of them.
    QCOMPARE(heard(toldUnboxed), QStringList{"Card 5 of 6"});
}

// Makes the application object that the windows need and runs the tests. The generated file after
// it is included here because the class with Q_OBJECT is declared in this source file and has to
// be known first.
QTEST_MAIN(TestEditor)
#include "tst_dbeditor.moc"
