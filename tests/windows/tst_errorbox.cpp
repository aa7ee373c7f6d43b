// The general error box as the program shows it: the real message box, found
// on screen and answered with the mouse and the keyboard; and the words it
// holds for each of the store's own failures.
#include "store/Errors.h"
#include "support/Modal.h"
#include "support/TestPrompts.h"
#include "windows/ErrorGuard.h"
#include "windows/Prompts.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <system_error>

using orvane::StoreError;
Q_DECLARE_METATYPE(StoreError)

namespace {

const QString kFailure = QStringLiteral("disk I/O error");

/// Waits for the next message box and plays the user's part in it; records
/// what the box offered.
class BoxUser {
public:
    explicit BoxUser(std::function<void(QMessageBox*)> act)
        : answer_([this, act = std::move(act)](QMessageBox* box) {
              if (!QTest::qWaitForWindowActive(box))
                  qWarning("the error box never became the active window");
              text = box->text();
              buttons = box->standardButtons();
              act(box);
              stayedOpen = box->isVisible();
              // Whatever was tried, the test must not wait on the box for ever.
              if (stayedOpen)
                  box->button(QMessageBox::Ok)->click();
          })
    {
    }

    QString text;
    QMessageBox::StandardButtons buttons;
    bool stayedOpen = false;

private:
    orvane::test::WhenModal<QMessageBox> answer_;
};

/// A command that fails the way a failed save does: its body throws.
bool failingCommand(QWidget* window, orvane::Prompts& prompts)
{
    return orvane::guarded(window, prompts, [] { throw std::runtime_error(kFailure.toStdString()); });
}

} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    void wordsEachStoreError_data();
    void wordsEachStoreError();
    void carriesOn_data();
    void carriesOn();

    // Last: once the program is told to end, no later event loop of this
    // process runs, as in the real program.
    void cancelEndsTheProgram();
};

void TestErrorBox::wordsEachStoreError_data()
{
    using enum StoreError::Code;
    QTest::addColumn<StoreError>("error");
    QTest::addColumn<QString>("text");
    const auto row = [](const StoreError& error, const char* text) {
        QTest::newRow(orvane::codeName(error.code())) << error << QString::fromUtf8(text);
    };
    row(StoreError(RealOverflow), "Floating point overflow");
    row(StoreError(IntegerOverflow), "Integer overflow");
    row(StoreError(CardIdNotInteger), "The card's id is not an integer, so the card cannot be shown.");
    row(StoreError(SharedIdOnSave, -3), "Several cards have the id -3, so none of them was saved.");
    row(StoreError(SharedIdOnDelete, 0), "Several cards have the id 0, so none of them was deleted.");
    row(StoreError(CardGone, 9007199254740993), // beyond a double's exact integers
        "The card with id 9007199254740993 no longer exists, so it was not saved.");
    row(StoreError(SaveIgnored, 2), "The card file ignored the change to the card with id 2, so it was not saved.");
    row(StoreError(ColumnNamedTwice, std::string("FIELD0")),
        "The field list names the column FIELD0 twice, so the card file cannot be opened.");
    row(StoreError(ColumnHoldsIds, std::string("Id")),
        "The field list names the column Id, which holds the card ids, so the card file cannot be opened.");
    row(StoreError(ColumnNotInData, std::string("field5")),
        "The field list names the column field5, which the data table lacks, so the card file cannot be opened.");
    row(StoreError(NewCardWithoutId), "The card file gives a new card no id, so no card was added.");
    row(StoreError(UnknownField, std::string("Preis inkl. €")), "No field is named Preis inkl. €");
    row(StoreError(MissingColumn, std::string("ghost")), "no such column: ghost");
    row(StoreError(NewCardNotFound, 5), "The new card could not be found.");
    row(StoreError(NewCardNotShown, 5), "The new card with id 5 could not be shown.");
    row(StoreError(ExportWrite, std::string("/tmp/Karten ä/out.txt"), std::error_code(ENOSPC, std::generic_category())),
        "Unable to write /tmp/Karten ä/out.txt: No space left on device");
    row(StoreError(ImportRead, std::string("/tmp/Karten ä/in.csv"), std::error_code(EACCES, std::generic_category())),
        "Unable to read /tmp/Karten ä/in.csv: Permission denied");
    row(StoreError(ImportNotUtf8, 4, {}, {}), "Line 4 is not UTF-8 text.");
    row(StoreError(ImportUnclosedQuote, 12, {}, {}),
        "Line 12: a quoted cell is not closed before the end of the file.");
    row(StoreError(ImportNotInEncoding, 7, "windows-1253", {}), "Line 7 holds bytes that are not windows-1253 text.");
    row(StoreError(ImportRecordTooLong, 1, {}, {}), "Line 1 begins a record longer than a card can hold.");
    row(StoreError(ImportTooManyCells, 1000000, {}, {}), "Line 1000000 has more cells than the card file has fields.");
    row(StoreError(ImportNotWholeNumber, 3, "Age", "abc"), "Line 3, field \"Age\": \"abc\" is not a whole number.");
    row(StoreError(ImportNotNumber, 3, "Preis €", "12 €"), "Line 3, field \"Preis €\": \"12 €\" is not a number.");
    // The cell cut to 50 characters, a character beyond the BMP counting as one.
    row(StoreError(ImportOutOfRange, 7, "Age", "𝄞" + std::string(60, '9')),
        ("Line 7, field \"Age\": \"𝄞" + std::string(49, '9') + "…\" is out of range.").c_str());
    QTest::newRow("ImportOutOfRange, 50 characters")
        << StoreError(ImportOutOfRange, 7, "Age", std::string(50, '9'))
        << QString::fromStdString("Line 7, field \"Age\": \"" + std::string(50, '9') + "\" is out of range.");
}

// Each of the store's failures reaches the user in words of its own, with
// its data, never as the developers' what().
void TestErrorBox::wordsEachStoreError()
{
    QFETCH(StoreError, error);
    QFETCH(QString, text);
    orvane::test::TestPrompts prompts;
    QVERIFY(!orvane::guarded(nullptr, prompts, [&] { throw error; }));
    QCOMPARE(prompts.failures(), QStringList{text});
}

void TestErrorBox::carriesOn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK button") << QStringLiteral("ok");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

// Only the Cancel button ends the program: dismissing the box in any other
// way keeps it running, with the edits still on screen.
void TestErrorBox::carriesOn()
{
    QFETCH(QString, how);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    orvane::QtPrompts prompts;

    BoxUser user([how](QMessageBox* box) {
        if (how == QLatin1String("ok")) {
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
            box->close(); // what the window manager's close box asks for
        } else {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QTest::keyClick(focus, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    QVERIFY(!failingCommand(&window, prompts));

    QCOMPARE(user.text, kFailure);
    QCOMPARE(user.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(!user.stayedOpen);
    QVERIFY(window.isVisible());
    // The program was not told to end: its event loops still run.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
}

void TestErrorBox::cancelEndsTheProgram()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    orvane::QtPrompts prompts;

    BoxUser user([](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton); });
    QEventLoop loop;
    QTimer::singleShot(0, &window, [&] { failingCommand(&window, prompts); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(-1); });
    QCOMPARE(loop.exec(), EXIT_FAILURE);

    QCOMPARE(user.text, kFailure);
    QVERIFY(!user.stayedOpen);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
