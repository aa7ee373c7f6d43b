// The general error box as the program shows it: the real message box, found
// on screen and answered with the mouse and the keyboard.
#include "support/Modal.h"
#include "windows/ErrorGuard.h"
#include "windows/Prompts.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <stdexcept>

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
    void carriesOn_data();
    void carriesOn();

    // Last: once the program is told to end, no later event loop of this
    // process runs, as in the real program.
    void cancelEndsTheProgram();
};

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
