// Enter on a focused button presses it in every window of the program, the
// way Space does, whether or not the button is a default button: one table
// over every window and every button, Return and keypad Enter.
#include "store/CardFile.h"
#include "support/FindChild.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/TestPrompts.h"
#include "windows/finddialog.h"
#include "windows/MainUnit.h"
#include "windows/cardpicker.h"
#include "windows/dbeditor.h"
#include "windows/dbfieldcreator.h"
#include "windows/dbsort.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using orvane::test::TestPrompts;

namespace {

/// Every window that has push buttons, made ready to show as its opener
/// makes it. A new window gets a line here and its rows below.
std::unique_ptr<QWidget> makeWindow(const QString& name, TestPrompts& prompts, const QTemporaryDir& dir)
{
    // These names are the map keys of the data function below; a spelling that differs between the
    // two places ends at the qFatal.
    if (name == QLatin1String("start window"))
        return std::make_unique<orvane::TMainForm>(prompts);
    if (name == QLatin1String("card editor")) {
        // Creating the file comes first, because the insert needs its data table. The RawDb is a
        // temporary, gone at the end of its statement and so before the editor is made on the same
        // path.
        const QString path = dir.filePath(QStringLiteral("cards.orvn"));
        orvane::createCardFile(path.toStdString(), {{"Name", orvane::FieldType::Text}});
        orvane::test::RawDb(path.toStdString()).exec("INSERT INTO data (field0) VALUES ('Ann'), ('Bob'), ('Cy')");
        auto editor = std::make_unique<orvane::TDBeditor>(path, prompts, nullptr);
        editor->LoadState();
        return editor;
    }
    if (name == QLatin1String("card picker")) {
        auto picker = std::make_unique<orvane::TCardPicker>(nullptr);
        picker->setMaximum(3);
        return picker;
    }
    if (name == QLatin1String("sort dialog")) {
        auto sort = std::make_unique<orvane::TDBSort>(prompts, nullptr);
        // Index 0 is Name, so the names must be set before the selection. The test fails on a
        // disabled button, so whatever a window's buttons need has to be prepared in this
        // function.
        sort->setFieldNames({"Name", "Age"});
        sort->selectField(0);
        return sort;
    }
    if (name == QLatin1String("find dialog")) {
        auto find = std::make_unique<orvane::TFindDialog>(std::vector<std::string>{"Name"}, nullptr);
        orvane::test::child<QLineEdit>(*find, "FindWhat")->setText(QStringLiteral("Bob"));
        return find;
    }
    if (name == QLatin1String("field list"))
        return std::make_unique<orvane::TFieldCreator>(prompts, nullptr);
    // Stops the whole test program, not just the row. It does not return, so no return statement
    // has to follow.
    qFatal("no window named %s", qPrintable(name));
}

} // namespace

// Qt Test runs the slot ending in _data first to fill the table, then the slot of the same name
// once for each row.
class TestButtonKeys : public QObject {
    Q_OBJECT

private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
};

void TestButtonKeys::enterPressesTheFocusedButton_data()
{
    // The column names and types must match the QFETCH lines of the test.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");

    // The map orders its keys, so the rows run from card editor to start window and not as written
    // here. The six windows give 23 rows, each pressed with two keys.
    const std::map<QString, QStringList> buttons{
        {QStringLiteral("start window"), {"DBnewButton", "DBopenButton", "AppQuitButton"}},
        {QStringLiteral("card editor"),
         {"CardBtnFirst", "CardBtnPrev", "CardBtnNext", "CardBtnLast", "CardBtnPick", "CardBtnAdd", "CardBtnCopy",
          "CardBtnDelete"}},
        {QStringLiteral("card picker"), {"BtnOK", "BtnCancel"}},
        {QStringLiteral("sort dialog"), {"BtnAdd", "BtnDelete", "BtnSort", "BtnCancel"}},
        {QStringLiteral("field list"), {"BtnAdd", "BtnDelete", "BtnFinished"}},
        {QStringLiteral("find dialog"), {"FindBtnNext", "FindBtnPrevious", "FindBtnClose"}},
    };
    for (const auto& [window, names] : buttons)
        for (const QString& button : names)
            QTest::newRow(qPrintable(window + QLatin1String(": ") + button)) << window << button;
}

void TestButtonKeys::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);

    // Each key gets a new folder, prompts and window, since a press may close the window or change
    // its cards. The window is declared last and so destroyed first, while the prompts and folder
    // it was made with still exist.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTemporaryDir dir;
        TestPrompts prompts;
        const std::unique_ptr<QWidget> shown = makeWindow(window, prompts, dir);
        shown->show();
        shown->activateWindow();
        // A widget has the application's focus only in an active window, so the focus check below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        auto* target = orvane::test::child<QPushButton>(*shown, qPrintable(button));
        QVERIFY(target->isEnabled());
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);

        // Pick opens the picker; it is left with Cancel.
        orvane::test::WhenModal<orvane::TCardPicker> picker([](orvane::TCardPicker* dialog) { dialog->reject(); });
        // Set up just before the key, so that it counts that press alone.
        QSignalSpy pressed(target, &QPushButton::clicked);
        QTest::keyClick(target, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Exactly one: 0 means the key was ignored, 2 that it pressed the button twice. keyClick
        // delivers the key before it returns, so no wait is needed.
        QVERIFY2(pressed.count() == 1, key == Qt::Key_Enter ? "keypad Enter" : "Return");
        QVERIFY2(prompts.failures().isEmpty(), qPrintable(prompts.failures().join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestButtonKeys)
#include "tst_buttonkeys.moc"
