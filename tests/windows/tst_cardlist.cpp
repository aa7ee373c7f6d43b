// Data > Card List ... through the real editor and its list, by keyboard.

#include "store/CardFile.h"
#include "support/EditorWindow.h"
#include "support/FindChild.h"
#include "support/Modal.h"
#include "support/People.h"
#include "support/RawDb.h"
#include "support/SortBy.h"
#include "support/TestPrompts.h"
#include "windows/Announcer.h"
#include "windows/finddialog.h"
#include "windows/cardlist.h"
#include "windows/dbeditor.h"
#include "windows/dbfieldchanger.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using orvane::TCardList;
using orvane::TDBeditor;
using orvane::TFieldChanger;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::child;
using orvane::test::WhenModal;

namespace {

QString status(TDBeditor& editor)
{
    return child<QStatusBar>(editor, "StatusBar1")->currentMessage();
}

QTableView* table(TCardList& list)
{
    return child<QTableView>(list, "CardTable");
}

QString count(TCardList& list)
{
    return child<QLabel>(list, "ListCount")->text();
}

/// The first column of every row, as the table shows it.
QStringList names(TCardList& list)
{
    QStringList texts;
    const QAbstractItemModel* model = table(list)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

int currentRow(TCardList& list)
{
    const QModelIndex current = table(list)->currentIndex();
    return current.isValid() ? current.row() : -1;
}

} // namespace

class TestCardList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuItemAndWindow();
    void enterShowsTheCardAndTheFocusStays();
    void aFailedSaveMovesNothing();
    void filterAndItsCount();
    void sortedOrder();
    void currentRowFollowsTheEditor();
    void aChangeByAnotherProgramAppears();
    void changedFieldsShowAtOnce();
    void keyboardAlone();

private:
    QString people(int cards);
    std::unique_ptr<TDBeditor> open(const QString& path);
    /// Opens the list through the menu and waits until it has listed the cards.
    TCardList* openList(TDBeditor& editor);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TestPrompts> prompts_;
};

void TestCardList::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompts_ = std::make_unique<TestPrompts>();
}

void TestCardList::cleanup()
{
    prompts_.reset();
    dir_.reset();
}

QString TestCardList::people(int cards)
{
    return orvane::test::people(dir_->filePath(QStringLiteral("people.orvn")), cards);
}

std::unique_ptr<TDBeditor> TestCardList::open(const QString& path)
{
    return orvane::test::openEditor(path, *prompts_);
}

TCardList* TestCardList::openList(TDBeditor& editor)
{
    if (!orvane::test::trigger(editor, "MenuDataCardList"))
        return nullptr;
    auto* list = editor.findChild<TCardList*>();
    if (list && !QTest::qWaitFor([list] { return QApplication::activeWindow() == list && !list->listing(); }))
        qWarning("the card list did not become active");
    return list;
}

void TestCardList::menuItemAndWindow()
{
    auto editor = open(people(5));
    const QList<QAction*> items = child<QMenu>(*editor, "MenuData")->actions();
    const auto find = std::find_if(items.begin(), items.end(),
                                   [](QAction* a) { return a->objectName() == QLatin1String("MenuDataFind"); });
    QVERIFY(find != items.end() && find + 1 != items.end());
    QCOMPARE((*(find + 1))->objectName(), QStringLiteral("MenuDataCardList"));
    QCOMPARE((*(find + 1))->text(), QStringLiteral("Card List ..."));

    QPointer<TCardList> list = openList(*editor);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("Card List"));
    QVERIFY(list->isWindow());
    QVERIFY(!list->isModal());
    auto* filter = child<QLineEdit>(*list, "ListFilter");
    QCOMPARE(filter->accessibleName(), QStringLiteral("Show cards holding"));
    QCOMPARE(child<QLabel>(*list, "ListFilterLabel")->text(), QStringLiteral("Show cards holding:"));
    QCOMPARE(child<QLabel>(*list, "ListFilterLabel")->buddy(), filter);
    QCOMPARE(QApplication::focusWidget(), filter);

    const QAbstractItemModel* model = table(*list)->model();
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("City"));
    QCOMPARE(names(*list), (QStringList{"Ann", "Bob", "Cid", "Dee", "Eve"}));
    QCOMPARE(model->index(3, 1).data().toString(), QStringLiteral("19"));
    QCOMPARE(count(*list), QStringLiteral("5 of 5 cards"));
    QCOMPARE(currentRow(*list), 0);

    // Escape closes it; opened again, it is the same window with its text.
    QTest::keyClicks(filter, QStringLiteral("o"));
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(editor->isVisible());
    QCOMPARE(openList(*editor), list.data());
    QCOMPARE(filter->text(), QStringLiteral("o"));

    // It goes with the editor.
    editor.reset();
    QVERIFY(list.isNull());
}

// Enter shows the card as a move does, the status line counting it in the
// editor's order; the focus stays in the list and the reader hears it.
void TestCardList::enterShowsTheCardAndTheFocusStays()
{
    auto editor = open(people(5));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    QTableView* cards = table(*list);
    auto* announcer = list->findChild<orvane::Announcer*>();
    QVERIFY(announcer);
    QSignalSpy heard(announcer, &orvane::Announcer::notified);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cards);
    QTest::keyClick(cards, Qt::Key_Down);
    QTest::keyClick(cards, Qt::Key_Down);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 5"));
    QTest::keyClick(cards, Qt::Key_Return);
    QCOMPARE(status(*editor), QStringLiteral("Card 3 of 5"));
    QCOMPARE(editor->session().values()[0], std::string("Cid"));
    QCOMPARE(QApplication::focusWidget(), cards);
    QCOMPARE(QApplication::activeWindow(), list);
    QCOMPARE(currentRow(*list), 2);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.at(0).value(0).toString(), QStringLiteral("Card 3 of 5"));

    // End goes to the last card, and a double click shows a card too.
    QTest::keyClick(cards, Qt::Key_End);
    QCOMPARE(currentRow(*list), 4);
    QTest::keyClick(cards, Qt::Key_Enter);
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    const QRect second = cards->visualRect(cards->model()->index(1, 0));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 5"));
    QVERIFY(prompts_->shown.isEmpty());
}

// What was typed into the card goes to the file first; when it cannot,
// the failure is shown and nothing moves.
void TestCardList::aFailedSaveMovesNothing()
{
    const QString path = people(5);
    auto editor = open(path);
    auto* grid = child<QTableView>(*editor, "DataListBox");
    grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("Anna"));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    QTableView* cards = table(*list);
    cards->setFocus();
    cards->setCurrentIndex(cards->model()->index(3, 0));
    {
        RawDb other(path.toStdString());
        other.exec("BEGIN EXCLUSIVE");
        QTest::keyClick(cards, Qt::Key_Return);
        other.exec("ROLLBACK");
    }
    QCOMPARE(prompts_->failures().size(), 1);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 5"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("Anna"));
    QCOMPARE(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id=1"), std::string("Ann"));

    QTest::keyClick(cards, Qt::Key_Return);
    QCOMPARE(status(*editor), QStringLiteral("Card 4 of 5"));
    QCOMPARE(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id=1"), std::string("Anna"));
    // The list shows what the file now holds.
    QTRY_COMPARE(names(*list).value(0), QStringLiteral("Anna"));
}

void TestCardList::filterAndItsCount()
{
    auto editor = open(people(5));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    auto* filter = child<QLineEdit>(*list, "ListFilter");
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"O", {"Ann", "Bob", "Cid", "Dee"}}, // Oslo, Bob, Rome, Bonn: any field, either case
        {"on", {"Dee"}},
        {"27", {"Bob"}},
        {"nobody", {}},
        {"", {"Ann", "Bob", "Cid", "Dee", "Eve"}},
    };
    for (const auto& c : cases) {
        filter->clear();
        QTest::keyClicks(filter, QString::fromUtf8(c.text));
        QTRY_COMPARE(names(*list), c.names);
        QCOMPARE(count(*list), QStringLiteral("%1 of 5 cards").arg(c.names.size()));
    }
    // The rows are numbered by their place in the editor's order, and Enter
    // shows the card at that place.
    QTest::keyClicks(filter, QStringLiteral("e"));
    QTRY_COMPARE(names(*list), (QStringList{"Cid", "Dee", "Eve"}));
    QCOMPARE(table(*list)->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("4"));
    QTest::keyClick(filter, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(status(*editor), QStringLiteral("Card 4 of 5"));
}

void TestCardList::sortedOrder()
{
    auto editor = open(people(5));
    QVERIFY(orvane::test::sortBy(*editor, {{2, orvane::SortDirection::Increasing}}));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    // Bob's City is empty, so he comes first.
    QCOMPARE(names(*list), (QStringList{"Bob", "Dee", "Eve", "Ann", "Cid"}));
    QCOMPARE(currentRow(*list), 0);
    table(*list)->setFocus();
    QTest::keyClick(table(*list), Qt::Key_End);
    QTest::keyClick(table(*list), Qt::Key_Return);
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    QCOMPARE(editor->session().values()[0], std::string("Cid"));
}

// Whatever the editor does, the list's current row is the card it shows.
void TestCardList::currentRowFollowsTheEditor()
{
    auto editor = open(people(5));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    const auto rowOfEditor = [&] {
        if (!QTest::qWaitFor([&] { return !list->listing(); }))
            return -2;
        return currentRow(*list);
    };
    child<QPushButton>(*editor, "CardBtnNext")->click();
    QCOMPARE(rowOfEditor(), 1);
    child<QPushButton>(*editor, "CardBtnLast")->click();
    QCOMPARE(rowOfEditor(), 4);
    child<QPushButton>(*editor, "CardBtnAdd")->click();
    QCOMPARE(rowOfEditor(), 5);
    QCOMPARE(count(*list), QStringLiteral("6 of 6 cards"));
    child<QPushButton>(*editor, "CardBtnPrev")->click();
    prompts_->confirmAnswers = {true};
    child<QPushButton>(*editor, "CardBtnDelete")->click();
    QCOMPARE(status(*editor), QStringLiteral("Card 5 of 5"));
    QCOMPARE(rowOfEditor(), 4);
    QCOMPARE(names(*list), (QStringList{"Ann", "Bob", "Cid", "Dee", ""}));
    QVERIFY(orvane::test::sortBy(*editor, {{0, orvane::SortDirection::Decreasing}}));
    QCOMPARE(rowOfEditor(), 4);
    QCOMPARE(names(*list), (QStringList{"Dee", "Cid", "Bob", "Ann", ""}));
    QCOMPARE(list->findChild<QTableView*>()->model()->index(4, 0).data().toString(), QString());
    QCOMPARE(editor->session().values()[0], std::string());

    // Find moves it too.
    QVERIFY(orvane::test::trigger(*editor, "MenuDataFind"));
    auto* find = editor->findChild<orvane::TFindDialog*>();
    QVERIFY(find);
    child<QLineEdit>(*find, "FindWhat")->setText(QStringLiteral("bob"));
    QTest::mouseClick(child<QPushButton>(*find, "FindBtnNext"), Qt::LeftButton);
    QCOMPARE(status(*editor), QStringLiteral("Card 3 of 5"));
    QCOMPARE(rowOfEditor(), 2);

    // Under a filter that leaves the card out, no row is current.
    auto* filter = child<QLineEdit>(*list, "ListFilter");
    QTest::keyClicks(filter, QStringLiteral("dee"));
    QTRY_COMPARE(count(*list), QStringLiteral("1 of 5 cards"));
    QCOMPARE(currentRow(*list), -1);
    child<QPushButton>(*editor, "CardBtnFirst")->click();
    QCOMPARE(rowOfEditor(), 0);
}

// Another program's changes show once the editor ran a command or the list
// is active again: a card it deleted is gone, one it added stands in its place.
void TestCardList::aChangeByAnotherProgramAppears()
{
    const QString path = people(5);
    auto editor = open(path);
    TCardList* list = openList(*editor);
    QVERIFY(list);
    RawDb other(path.toStdString());
    other.exec("DELETE FROM data WHERE id=2; UPDATE data SET field0='Cyd' WHERE id=3; "
               "INSERT INTO data (id, field0) VALUES (7, 'Fay')");
    child<QPushButton>(*editor, "CardBtnNext")->click();
    QTRY_COMPARE(names(*list), (QStringList{"Ann", "Cyd", "Dee", "Eve", "Fay"}));
    QCOMPARE(count(*list), QStringLiteral("5 of 5 cards"));
    QCOMPARE(currentRow(*list), 1);

    // Under a sort, an added card stands in its place in that order.
    QVERIFY(orvane::test::sortBy(*editor, {{0, orvane::SortDirection::Increasing}}));
    other.exec("INSERT INTO data (id, field0) VALUES (8, 'Bea')");
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QTRY_COMPARE(names(*list), (QStringList{"Ann", "Bea", "Cyd", "Dee", "Eve", "Fay"}));
    QCOMPARE(count(*list), QStringLiteral("6 of 6 cards"));

    // A row picked after its card was deleted shows nothing new.
    other.exec("DELETE FROM data WHERE id=4");
    QTableView* cards = table(*list);
    cards->setFocus();
    cards->setCurrentIndex(cards->model()->index(3, 0));
    const QString before = status(*editor);
    QTest::keyClick(cards, Qt::Key_Return);
    QCOMPARE(status(*editor), before);
    QTRY_COMPARE(names(*list), (QStringList{"Ann", "Bea", "Cyd", "Eve", "Fay"}));
    QVERIFY(prompts_->shown.isEmpty());
}

// After Data > Fields ... the list heads and reads the new fields at once,
// before it has listed the cards again: no value of a deleted field stays
// on screen, not even under the column of one added in its place.
void TestCardList::changedFieldsShowAtOnce()
{
    auto editor = open(people(5));
    QVERIFY(orvane::test::sortBy(*editor, {{2, orvane::SortDirection::Decreasing}}));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    QCOMPARE(names(*list), (QStringList{"Cid", "Ann", "Eve", "Dee", "Bob"}));
    const QAbstractItemModel* model = table(*list)->model();
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Rome"));

    prompts_->confirmAnswers = {true};
    WhenModal<TFieldChanger> user([&](TFieldChanger* dialog) {
        auto* fields = child<QTableWidget>(*dialog, "FieldStringGrid");
        auto* name = child<QLineEdit>(*dialog, "FieldNameEdit");
        fields->setCurrentCell(1, 0);
        name->setText(QStringLiteral("Years"));
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnRename"), Qt::LeftButton);
        fields->setCurrentCell(2, 0);
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnDelete"), Qt::LeftButton);
        name->setText(QStringLiteral("Phone"));
        auto* type = child<QComboBox>(*dialog, "FieldTypeComboBox");
        type->setCurrentIndex(type->findText(QStringLiteral("TEXT")));
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnAdd"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnOK"), Qt::LeftButton);
    });
    QVERIFY(orvane::test::trigger(*editor, "MenuDataFields"));
    QVERIFY(user.answered);
    QVERIFY(prompts_->failures().isEmpty());

    const auto heads = [&] {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        return texts;
    };
    QCOMPARE(heads(), (QStringList{"Name", "Years", "Phone"}));
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->index(row, 2).data().toString(), QString());
    // The sort by the deleted field ended: the cards stand in id order.
    QTRY_COMPARE(names(*list), (QStringList{"Ann", "Bob", "Cid", "Dee", "Eve"}));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("34"));
    QCOMPARE(currentRow(*list), 2);
    QCOMPARE(editor->session().values()[0], std::string("Cid"));
    QVERIFY(prompts_->failures().isEmpty());
}

// Tab walks the filter and the table; F6 goes to the editor and back.
void TestCardList::keyboardAlone()
{
    auto editor = open(people(5));
    TCardList* list = openList(*editor);
    QVERIFY(list);
    const char* const order[] = {"CardTable", "ListFilter", "CardTable"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([list] { return QApplication::activeWindow() == list; }));
}

QTEST_MAIN(TestCardList)
#include "tst_cardlist.moc"
