// Data > Find ... through the real editor and its Find Card dialog, by keyboard.

#include "store/CardFile.h"
#include "support/EditorWindow.h"
#include "support/FindChild.h"
#include "support/People.h"
#include "support/RawDb.h"
#include "support/TestPrompts.h"
#include "windows/Announcer.h"
#include "windows/finddialog.h"
#include "windows/dbeditor.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using orvane::TDBeditor;
using orvane::TFindDialog;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::child;
using orvane::test::status;

namespace {

QString note(TFindDialog& dialog)
{
    return child<QLabel>(dialog, "FindNote")->text();
}

/// Opens the first value of the shown card with F2 and types `text` over it,
/// leaving the cell open; the cell's line edit.
QLineEdit* typeOverFirstValue(TDBeditor& editor, const QString& text)
{
    auto* grid = child<QTableView>(editor, "DataListBox");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(0, 1)));
    if (cell) {
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    return cell;
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuItem();
    void dialogLayout();
    void enterFindsNextAndTheCellIsCurrent();
    void messages_data();
    void messages();
    void aLongNoteIsShownWhole();
    void inOneField();
    void escapeClosesAndTheTextStays();
    void keyboardAlone();
    void typedValuesAreSavedFirst();
    void aFailedSaveMovesNothing();
    void theOutcomeIsSpoken();

private:
    QString people(int cards);
    std::unique_ptr<TDBeditor> open(const QString& path);
    /// Opens the dialog through the menu, as a user does, and waits for it.
    TFindDialog* openFind(TDBeditor& editor);
    /// Types the text into a fresh "Find what" and presses Enter.
    void find(TFindDialog& dialog, const QString& text);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TestPrompts> prompts_;
};

void TestFind::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompts_ = std::make_unique<TestPrompts>();
}

void TestFind::cleanup()
{
    prompts_.reset();
    dir_.reset();
}

QString TestFind::people(int cards)
{
    return orvane::test::people(dir_->filePath(QStringLiteral("people.orvn")), cards);
}

std::unique_ptr<TDBeditor> TestFind::open(const QString& path)
{
    return orvane::test::openEditor(path, *prompts_);
}

TFindDialog* TestFind::openFind(TDBeditor& editor)
{
    auto* item = editor.findChild<QAction*>(QStringLiteral("MenuDataFind"));
    if (!item || !item->isEnabled())
        return nullptr;
    item->trigger();
    auto* dialog = editor.findChild<TFindDialog*>();
    // Its window counts as active as soon as the editor is, being its
    // child; the keyboard is the dialog's only once it is the active window.
    if (dialog && !QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
        qWarning("the Find Card dialog did not become active");
    return dialog;
}

void TestFind::find(TFindDialog& dialog, const QString& text)
{
    auto* what = child<QLineEdit>(dialog, "FindWhat");
    what->setFocus();
    what->clear();
    QTest::keyClicks(what, text);
    QTest::keyClick(what, Qt::Key_Return);
}

void TestFind::menuItem()
{
    auto editor = open(people(1));
    const QList<QAction*> items = child<QMenu>(*editor, "MenuData")->actions();
    auto* find = child<QAction>(*editor, "MenuDataFind");
    // After the sort items, as the menu listed it when Find came last.
    QCOMPARE(items.indexOf(find), items.indexOf(child<QAction>(*editor, "MenuDataViewSort")) + 1);
    QCOMPARE(find->text(), QStringLiteral("Find ..."));
    QVERIFY(find->shortcut().isEmpty());
    QVERIFY(find->isEnabled());

    // Without cards there is nothing to find.
    prompts_->confirmAnswers = {true};
    child<QAction>(*editor, "MenuCardDelete")->trigger();
    QCOMPARE(status(*editor), QStringLiteral("Card 0 of 0"));
    QVERIFY(!find->isEnabled());
    child<QAction>(*editor, "MenuCardAdd")->trigger();
    QVERIFY(find->isEnabled());
}

void TestFind::dialogLayout()
{
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find Card"));
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->isVisible());

    auto* what = child<QLineEdit>(*dialog, "FindWhat");
    QCOMPARE(what->accessibleName(), QStringLiteral("Find what"));
    QCOMPARE(child<QLabel>(*dialog, "FindWhatLabel")->text(), QStringLiteral("Find what:"));
    QCOMPARE(child<QLabel>(*dialog, "FindWhatLabel")->buddy(), what);
    auto* field = child<QComboBox>(*dialog, "FindField");
    QCOMPARE(field->accessibleName(), QStringLiteral("In field"));
    QStringList fields;
    for (int i = 0; i < field->count(); ++i)
        fields << field->itemText(i);
    QCOMPARE(fields, (QStringList{"Any field", "Name", "Age", "City"}));
    QCOMPARE(field->currentIndex(), 0);

    auto* next = child<QPushButton>(*dialog, "FindBtnNext");
    auto* previous = child<QPushButton>(*dialog, "FindBtnPrevious");
    QCOMPARE(next->text(), QStringLiteral("Find Next"));
    QCOMPARE(previous->text(), QStringLiteral("Find Previous"));
    QCOMPARE(child<QPushButton>(*dialog, "FindBtnClose")->text(), QStringLiteral("Close"));
    QVERIFY(next->isDefault());
    // Nothing to look for yet.
    QVERIFY(!next->isEnabled());
    QVERIFY(!previous->isEnabled());
    QTest::keyClicks(what, QStringLiteral("x"));
    QVERIFY(next->isEnabled());
    QVERIFY(previous->isEnabled());
    QTest::keyClick(what, Qt::Key_Backspace);
    QVERIFY(!next->isEnabled());
    QVERIFY(!previous->isEnabled());
}

void TestFind::enterFindsNextAndTheCellIsCurrent()
{
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    find(*dialog, QStringLiteral("BONN"));
    QCOMPARE(status(*editor), QStringLiteral("Card 4 of 5"));
    QCOMPARE(editor->session().state().CardId, 4);
    const QModelIndex current = child<QTableView>(*editor, "DataListBox")->currentIndex();
    QCOMPARE(current.row(), 2);
    QCOMPARE(current.column(), 1);
    QCOMPARE(current.data().toString(), QStringLiteral("Bonn"));
    QCOMPARE(note(*dialog), QString());
    // The dialog stays, with the focus, for the next search; Enter goes on
    // forwards (backwards, Rome would come first).
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(*dialog, "FindWhat"));
    find(*dialog, QStringLiteral("e"));
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
}

void TestFind::messages_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("note");

    QTest::newRow("found ahead") << 1 << "e" << false << "Card 3 of 5"
                                 << "";
    QTest::newRow("round the end") << 4 << "bob" << false << "Card 2 of 5"
                                   << "Continued from the first card.";
    QTest::newRow("round the start") << 2 << "kiel" << true << "Card 5 of 5"
                                     << "Continued from the last card.";
    QTest::newRow("the shown card alone") << 3 << "rome" << false << "Card 3 of 5"
                                          << "Continued from the first card.";
    QTest::newRow("nowhere") << 2 << "Zürich" << false << "Card 2 of 5"
                             << "No card holds \"Zürich\".";
    QTest::newRow("nowhere, previous") << 2 << "<b>x" << true << "Card 2 of 5"
                                       << "No card holds \"<b>x\".";
}

void TestFind::messages()
{
    QFETCH(int, shown);
    QFETCH(QString, text);
    QFETCH(bool, previous);
    QFETCH(QString, status);
    QFETCH(QString, note);

    auto editor = open(people(5));
    for (int i = 1; i < shown; ++i)
        child<QPushButton>(*editor, "CardBtnNext")->click();
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    child<QLineEdit>(*dialog, "FindWhat")->setText(text);
    QTest::mouseClick(child<QPushButton>(*dialog, previous ? "FindBtnPrevious" : "FindBtnNext"), Qt::LeftButton);
    QCOMPARE(::status(*editor), status);
    QCOMPARE(::note(*dialog), note);
    QCOMPARE(child<QLabel>(*dialog, "FindNote")->textFormat(), Qt::PlainText);
    QVERIFY(prompts_->shown.isEmpty());
}

void TestFind::aLongNoteIsShownWhole()
{
    // A note that wraps, from a long search text or a long translation,
    // makes the dialog grow; no line of it is cut off.
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    const QString text = QStringLiteral("not in any card ").repeated(5).trimmed();
    find(*dialog, text);
    auto* label = child<QLabel>(*dialog, "FindNote");
    QCOMPARE(label->text(), QStringLiteral("No card holds \"%1\".").arg(text));
    QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->heightForWidth(label->width()) > 2 * label->fontMetrics().height());
    QVERIFY(dialog->rect().contains(label->geometry()));
}

void TestFind::inOneField()
{
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    // "o" is in Bob's name before Bonn's city; in City alone Bonn comes first after Oslo.
    auto* field = child<QComboBox>(*dialog, "FindField");
    field->setCurrentIndex(3);
    find(*dialog, QStringLiteral("o"));
    QCOMPARE(status(*editor), QStringLiteral("Card 3 of 5"));
    QCOMPARE(child<QTableView>(*editor, "DataListBox")->currentIndex().row(), 2);
    field->setCurrentIndex(0);
    find(*dialog, QStringLiteral("o"));
    QCOMPARE(status(*editor), QStringLiteral("Card 4 of 5"));
}

void TestFind::escapeClosesAndTheTextStays()
{
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    find(*dialog, QStringLiteral("cid"));
    QCOMPARE(status(*editor), QStringLiteral("Card 3 of 5"));
    QTest::keyClick(child<QLineEdit>(*dialog, "FindWhat"), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());

    QCOMPARE(openFind(*editor), dialog);
    auto* what = child<QLineEdit>(*dialog, "FindWhat");
    QCOMPARE(what->text(), QStringLiteral("cid"));
    QTest::mouseClick(child<QPushButton>(*dialog, "FindBtnClose"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(editor->isVisible());

    // Opened again, the old text is selected, so what is typed replaces it.
    QCOMPARE(openFind(*editor), dialog);
    QCOMPARE(QApplication::focusWidget(), what);
    QCOMPARE(what->selectedText(), QStringLiteral("cid"));
    QTest::keyClicks(what, QStringLiteral("eve"));
    QCOMPARE(what->text(), QStringLiteral("eve"));
    QTest::keyClick(what, Qt::Key_Return);
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
}

// Tab walks Find what, In field, Find Next, Find Previous, Close; Enter
// presses the button that has the focus.
void TestFind::keyboardAlone()
{
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(*dialog, "FindWhat"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("e"));
    const char* const order[] = {"FindField", "FindBtnNext", "FindBtnPrevious", "FindBtnClose", "FindWhat"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    // On Find Previous, Enter looks backwards: from card 1 round to Eve.
    child<QPushButton>(*dialog, "FindBtnPrevious")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    child<QPushButton>(*dialog, "FindBtnClose")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
}

// What was typed into the card goes to the file before the search reads it.
void TestFind::typedValuesAreSavedFirst()
{
    const QString path = people(5);
    auto editor = open(path);
    QVERIFY(typeOverFirstValue(*editor, QStringLiteral("Zoe")));
    // The cell is still open when the search starts.
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    find(*dialog, QStringLiteral("zoe"));
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 5"));
    QCOMPARE(note(*dialog), QStringLiteral("Continued from the first card."));
    QCOMPARE(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id=1"), std::string("Zoe"));
}

// A save that fails shows its error; nothing moves and the typed text stays.
void TestFind::aFailedSaveMovesNothing()
{
    const QString path = people(5);
    auto editor = open(path);
    child<QPushButton>(*editor, "CardBtnNext")->click();
    QLineEdit* cell = typeOverFirstValue(*editor, QStringLiteral("Bo"));
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_Return);
    auto* grid = child<QTableView>(*editor, "DataListBox");
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    {
        RawDb other(path.toStdString());
        other.exec("BEGIN EXCLUSIVE");
        find(*dialog, QStringLiteral("eve"));
        other.exec("ROLLBACK");
    }
    QCOMPARE(prompts_->failures().size(), 1);
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 5"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("Bo"));
    QCOMPARE(note(*dialog), QString());
    QCOMPARE(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id=2"), std::string("Bob"));
    // Once the file is free, the same search saves and finds.
    find(*dialog, QStringLiteral("eve"));
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    QCOMPARE(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id=2"), std::string("Bo"));
}

// A screen reader hears the card found, and the note, from the dialog where
// the focus is; pressing again with the same answer is answered again.
void TestFind::theOutcomeIsSpoken()
{
    auto editor = open(people(5));
    TFindDialog* dialog = openFind(*editor);
    QVERIFY(dialog);
    auto* announcer = dialog->findChild<orvane::Announcer*>();
    QVERIFY(announcer);
    QSignalSpy heard(announcer, &orvane::Announcer::notified);
    for (const char* text : {"dee", "dee", "dee", "nobody", "nobody"})
        find(*dialog, QString::fromLatin1(text));
    QStringList texts;
    for (const QList<QVariant>& signal : heard)
        texts << signal.value(0).toString();
    const QString round = QStringLiteral("Card 4 of 5. Continued from the first card.");
    const QString nowhere = QStringLiteral("No card holds \"nobody\".");
    QCOMPARE(texts, (QStringList{"Card 4 of 5", round, round, nowhere, nowhere}));
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
