/*
 * Drives the program's start window as a user would and checks what it shows, which files it
 * writes and when it ends. Qt Test wraps every test row in init() and cleanup(), so each row
 * starts with its own folder, prompts, window and modal script. A test queues file answers in
 * prompts_ and window steps in script_, then presses a button; the press returns once the modal
 * windows are done, and the records are compared. Two tests work real file dialogs through
 * QtPrompts, and two start this executable again as a child process. The test that tells the event
 * loops to end is declared last.
 */
#include "store/CardFile.h"
#include "support/FindChild.h"
#include "support/Files.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/TestPrompts.h"
#include "support/TmpfsMount.h"
#include "windows/MainUnit.h"
#include "windows/dbeditor.h"
#include "windows/dbfieldcreator.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest>

#include <algorithm>
#include <functional>

using orvane::TDBeditor;
using orvane::TFieldCreator;
using orvane::TMainForm;
using orvane::test::ModalScript;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::child;
using orvane::test::readBytes;
using orvane::test::writeBytes;

namespace {

// Both the New and the Open request must carry exactly this text. The ;; separates the two
// filters, as QFileDialog expects.
const QString kFilter = QStringLiteral("Orvane (*.orvn *.orvane);;All Files (*)");

/// What the user saw while an editor ran.
struct EditorVisit {
    // The defaults are values the tests reject: if no editor appears, opened stays false and
    // startWindowVisible stays true, so a check for a hidden start window cannot pass by accident.
    bool opened = false;
    bool startWindowVisible = true;
    QString status;
    // Filled by appending, so each visit needs an EditorVisit of its own.
    QStringList fieldNames;
};

// The smallest card file the tests use: one text field and no cards. The field's column in the
// data table is field0, which newOnExistingFile relies on when it inserts a row.
void makeCardFile(const QString& path)
{
    orvane::createCardFile(path.toStdString(), {{"Name", orvane::FieldType::Text}});
}

/// Types a path into a file dialog's own name box and confirms it with Enter,
/// as a user would; from a fresh event, as a refusal opens a box of its own
/// meanwhile. Typed with the focus in the box, which also drops a file that
/// an earlier try left selected in the list.
void chooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // first. The strings are captured by value because the caller has returned by the time this
    // runs.
    QTimer::singleShot(0, dialog, [dialog, path] {
        dialog->activateWindow();
        // Processes events while it waits. Without an active window the name box would not really
        // hold the focus.
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the file dialog did not become active");
        // This is the object name inside Qt's own dialog widget, so the helper works on that
        // dialog and not on a native one of the platform.
        auto* name = child<QLineEdit>(*dialog, "fileNameEdit");
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

/// Catches what the help link asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, "open", through the meta-object; that is why
    // the class needs Q_OBJECT and why renaming the slot means changing the setUrlHandler calls
    // too.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, which the last test depends
// on. The helpers are ordinary private functions, since a slot without parameters in that section
// would be run as a test.
class TestMainUnit : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row as well as before each plain test, so rows do not share files or
    // windows.
    void init();
    void cleanup();

    void layout();
    void quitClosesAtOnce();
    // A slot ending in _data fills a table, and the test of the same name then runs once for each
    // row of it, reading the columns with QFETCH.
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void helpOpensPageBesideExecutable_data();
    void helpOpensPageBesideExecutable();
    void helpUrlIsEncodedInAnyFolder();
    void handCursorOverHelp();

    void openShowsEditorWhileHidden();
    void editorExitClosesStartWindow();
    void editorCloseOrExitFromTheMenu_data();
    void editorCloseOrExitFromTheMenu();
    void exitEndsTheProcess();
    void openRefusesInvalidFiles_data();
    void openRefusesInvalidFiles();
    void openTextFileGivesEngineError();
    void openMissingFileCreatesNothing();
    void openCancelledDoesNothing();
    void openLoadFailureKeepsStartWindow();

    void newCreatesCardFileAndOpensIt();
    void newStoresNamesExactly_data();
    void newStoresNamesExactly();
    void newCancelled_data();
    void newCancelled();
    void newOnExistingFile_data();
    void newOnExistingFile();
    void saveDialogFolder_data();
    void saveDialogFolder();
    void openDialogRefusesWhatCannotBeWritten_data();
    void openDialogRefusesWhatCannotBeWritten();

    // Last: once the program is told to end, no later event loop of this
    // process runs, as in the real program.
    void cancelInErrorBoxEndsTheProgram();

private:
    // Only builds the path; nothing is created. The folder goes away with dir_, so files need no
    // clean-up of their own.
    QString pathOf(const char* name) const { return dir_->filePath(QLatin1String(name)); }
    /// Clicks a start-window button and plays the script meanwhile.
    void click(const char* button);
    /// Expects the next modal window to be the editor; records it and closes it.
    void visitEditor(EditorVisit& visit, bool exit = false);
    /// Types the fields into the field creator and presses Finished.
    void listFields(const QList<QPair<QString, int>>& fields);
    /// Open Database on a good card file still reaches the editor.
    void openStillWorks();
    /// Picks `first` in the next file dialog; when `refused`, records the
    /// warning it gets in `refusal` and picks `second` instead.
    void pickFile(const QString& first, bool refused, const QString& second, QString& refusal);

    // Declared so that each member comes after what it depends on: the form holds on to the
    // prompts, and the script's steps use the form. Destruction in reverse order is then the same
    // order that cleanup() uses.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TestPrompts> prompts_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<ModalScript> script_;
};

void TestMainUnit::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompts_ = std::make_unique<TestPrompts>();
    form_ = std::make_unique<TMainForm>(*prompts_);
    script_ = std::make_unique<ModalScript>();
    form_->show();
    // Runs events until the window is on screen, so that the mouse and key events of the tests
    // reach a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestMainUnit::cleanup()
{
    // The script goes first, so no queued step can run against a form that is gone; the form goes
    // before the prompts it was built with.
    script_.reset();
    form_.reset();
    prompts_.reset();
    dir_.reset();
}

void TestMainUnit::pickFile(const QString& first, bool refused, const QString& second, QString& refusal)
{
    // Steps are played in the order they are queued: file dialog, warning box, file dialog again.
    // When nothing is refused just the first is queued, because a step left over would make the
    // pending() check in saveDialogFolder fail.
    script_->then<QFileDialog>([first](QFileDialog* dialog) { chooseInFileDialog(dialog, first); });
    if (!refused)
        return;
    // Writes to the caller's string, which therefore has to live until the dialog call has
    // returned.
    script_->then<QMessageBox>([&refusal](QMessageBox* box) {
        refusal = box->text();
        box->accept();
    });
    script_->then<QFileDialog>([second](QFileDialog* dialog) { chooseInFileDialog(dialog, second); });
}

void TestMainUnit::click(const char* button)
{
    // The button's handler runs its modal windows inside this call, so the script has played and
    // the results can be read when it returns.
    QTest::mouseClick(child<QPushButton>(*form_, button), Qt::LeftButton);
    // A step still waiting means that an expected window did not appear. A failed QCOMPARE leaves
    // just this helper, so callers still check their own results. Tests that expect a step to stay
    // unplayed send the mouse click themselves.
    QCOMPARE(script_->pending(), 0);
}

void TestMainUnit::visitEditor(EditorVisit& visit, bool exit)
{
    // The visit is captured by reference and filled while the editor is open. The start window's
    // visibility has to be read here too, since it may be shown again as soon as the editor
    // closes.
    script_->then<TDBeditor>([this, &visit, exit](TDBeditor* editor) {
        visit.opened = true;
        visit.startWindowVisible = form_->isVisible();
        visit.status = child<QStatusBar>(*editor, "StatusBar1")->currentMessage();
        for (const std::string& name : editor->session().state().FieldNames)
            visit.fieldNames << QString::fromStdString(name);
        // Exit ends the program as well and so closes the start window; a plain close brings the
        // start window back.
        if (exit)
            editor->MenuFileExitClick();
        else
            editor->close();
    });
}

void TestMainUnit::listFields(const QList<QPair<QString, int>>& fields)
{
    // The list is copied into the step, so callers may pass a temporary one. For each pair the
    // name is set first, then the type, then Add is pressed; Finished comes once, after the last
    // pair, and with an empty list it is the only press.
    script_->then<TFieldCreator>([fields](TFieldCreator* creator) {
        auto* name = child<QLineEdit>(*creator, "FieldNameEdit");
        for (const auto& [text, type] : fields) {
            // Empties the box first, so a name cannot be joined to text left from the one before.
            name->clear();
            // Typed where the test keyboard can; other letters arrive as an input method would.
            if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
                QTest::keyClicks(name, text);
            else
                name->insert(text);
            // The type is the position in the combo box: 0 is stored as TEXT, 1 as INTEGER and 2
            // as REAL, as newCreatesCardFileAndOpensIt shows.
            child<QComboBox>(*creator, "FieldTypeComboBox")->setCurrentIndex(type);
            QTest::mouseClick(child<QPushButton>(*creator, "BtnAdd"), Qt::LeftButton);
        }
        QTest::mouseClick(child<QPushButton>(*creator, "BtnFinished"), Qt::LeftButton);
    });
}

void TestMainUnit::openStillWorks()
{
    const QString good = pathOf("good.orvn");
    // A test may have made good.orvn already; it is then opened as it stands.
    if (!QFile::exists(good))
        makeCardFile(good);
    // Most callers have seen prompts already, so the count is compared with its value now. After
    // two earlier prompts, for instance, 3 is expected: one more for the file dialog and none for
    // an error.
    const int before = prompts_->shown.size();
    prompts_->fileAnswers.push_back(good);
    EditorVisit visit;
    visitEditor(visit);
    click("DBopenButton");
    QVERIFY(visit.opened);
    QCOMPARE(prompts_->shown.size(), before + 1); // only the file dialog
    QVERIFY(form_->isVisible());
}

void TestMainUnit::layout()
{
    TMainForm& form = *form_;
    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvane"));
    QCOMPARE(form.size(), QSize(450, 360));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    QCOMPARE(form.minimumSize(), QSize(450, 360));
    QCOMPARE(form.maximumSize(), QSize(450, 360));
    QVERIFY(!form.windowIcon().isNull());
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    // Screen readers announce it as the program's window, not as a bare pane.
    QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);

    const struct {
        const char* name;
        QRect geometry;
        // Compared with the text property, which labels and buttons both have. The picture label
        // has an empty text, yet must still carry an accessible name.
        QString text;
    } controls[] = {
        {"AppHeader", {101, 2, 249, 60}, QStringLiteral("Orvane")},
        {"AppImage", {161, 66, 128, 128}, QString()},
        {"DBnewButton", {125, 210, 200, 25}, QStringLiteral("New Database")},
        {"DBopenButton", {125, 251, 200, 25}, QStringLiteral("Open Database")},
        {"AppQuitButton", {125, 292, 200, 25}, QStringLiteral("Quit")},
        {"AppHelpLink", {212, 333, 27, 18}, QStringLiteral("Help")},
    };
    for (const auto& control : controls) {
        QWidget* widget = child<QWidget>(form, control.name);
        QCOMPARE(widget->geometry(), control.geometry);
        QCOMPARE(widget->property("text").toString(), control.text);
        QVERIFY2(!widget->accessibleName().isEmpty(), control.name);
    }

    auto* header = child<QLabel>(form, "AppHeader");
    QCOMPARE(header->font().pixelSize(), 43);
    QCOMPARE(header->alignment(), Qt::AlignCenter);
    const QPixmap picture = child<QLabel>(form, "AppImage")->pixmap();
    // The same size as the label, so the picture is shown unscaled; the alpha channel lets the
    // white window show through.
    QCOMPARE(picture.size(), QSize(128, 128));
    QVERIFY(picture.hasAlphaChannel());
    auto* help = child<QLabel>(form, "AppHelpLink");
    QVERIFY(help->font().underline());
    QCOMPARE(help->accessibleName(), QStringLiteral("Help"));
    for (const char* name : {"AppHeader", "AppImage", "AppHelpLink"})
        QCOMPARE(child<QWidget>(form, name)->focusPolicy(), Qt::NoFocus);

    // Tab cycles through the three buttons and nothing else.
    form.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // clicks below are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    child<QWidget>(form, "DBnewButton")->setFocus();
    // Starts from New Database and ends there again, so the third Tab proves that the focus wraps
    // round after Quit without stopping at a label.
    for (const char* name : {"DBopenButton", "AppQuitButton", "DBnewButton"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, name));
    }
}

void TestMainUnit::quitClosesAtOnce()
{
    // With this attribute set, closing the last visible window ends the application's event loop,
    // so closing is enough to quit.
    QVERIFY(form_->testAttribute(Qt::WA_QuitOnClose));
    click("AppQuitButton");
    QVERIFY(!form_->isVisible());
    QVERIFY(prompts_->shown.isEmpty());
}

void TestMainUnit::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("asked"); // the file dialog it asks for, none for Quit
    QTest::newRow("New Database, Return") << "DBnewButton" << int(Qt::Key_Return) << "save";
    QTest::newRow("Open Database, keypad Enter") << "DBopenButton" << int(Qt::Key_Enter) << "open";
    QTest::newRow("Quit, Return") << "AppQuitButton" << int(Qt::Key_Return) << "";
}

void TestMainUnit::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, asked);

    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    auto* pressed = child<QPushButton>(*form_, qPrintable(button));
    pressed->setFocus();
    // Qt marks keys from the number pad with KeypadModifier, so a keypad Enter is sent with it, as
    // a real keyboard would.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    // Enter with Ctrl is no press.
    QTest::keyClick(pressed, Qt::Key(key), modifiers | Qt::ControlModifier);
    QVERIFY(form_->isVisible());
    // Checked before the plain key press, so that a prompt caused by Ctrl+Enter is not counted as
    // the result of Enter.
    QVERIFY(prompts_->shown.isEmpty());

    QTest::keyClick(pressed, Qt::Key(key), modifiers);
    if (asked.isEmpty()) {
        QVERIFY(!form_->isVisible());
        QVERIFY(prompts_->shown.isEmpty());
    } else {
        // No file answer is queued, so the dialog counts as cancelled: one prompt is recorded,
        // nothing follows it, and the start window stays.
        QCOMPARE(prompts_->shown.size(), 1);
        QCOMPARE(prompts_->shown.front().kind, asked);
        QVERIFY(form_->isVisible());
    }
}

void TestMainUnit::helpOpensPageBesideExecutable_data()
{
    QTest::addColumn<bool>("byScreenReader"); // the link's press action instead of the mouse
    QTest::newRow("mouse click") << false;
    QTest::newRow("screen reader") << true;
}

void TestMainUnit::helpOpensPageBesideExecutable()
{
    QFETCH(bool, byScreenReader);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString workingDir = QDir::currentPath();
    // Moves the working folder away from the executable's. A page looked up relative to the
    // working folder would give another URL than the one expected below.
    QVERIFY(QDir::setCurrent(dir_->path()));

    auto* help = child<QWidget>(*form_, "AppHelpLink");
    if (byScreenReader) {
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(help);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Help"));
        QVERIFY(!link->text(QAccessible::Description).isEmpty());
        QVERIFY(link->state().linked);
        QVERIFY(!link->state().focusable); // the keyboard still cycles the buttons only
        QCOMPARE(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Runs events while it waits, so a press that is carried out after doAction() has returned
        // is counted as well.
        QTRY_COMPARE(catcher.urls.size(), 1);
    } else {
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
    }

    // Put back before the last checks, because a failed check returns at once and the working
    // folder is shared by the whole process.
    QDir::setCurrent(workingDir);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/help.html")});
    QVERIFY(prompts_->shown.isEmpty()); // a missing page or browser is not reported
}

void TestMainUnit::helpUrlIsEncodedInAnyFolder()
{
    // The page is found beside the executable (through /proc/self/exe), so
    // the program itself must sit in an awkward folder: a copy of this test
    // runs there, asks for help from the start window and from the editor,
    // and compares what they open with the URL written out by hand.
    const QByteArray expected = qgetenv("ORVANE_EXPECTED_HELP_URL");
    // Set only in the copy started further down. This branch does the real checks and must return,
    // or the copy would start a copy of itself.
    if (!expected.isEmpty()) {
        makeCardFile(pathOf("cards.orvn"));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        auto* help = child<QWidget>(*form_, "AppHelpLink");
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        {
            // The inner block destroys the editor before the URL handler is removed. It is built
            // directly, without Open Database, so LoadState() has to be called here before the
            // menu is used.
            TDBeditor editor(pathOf("cards.orvn"), *prompts_, nullptr);
            editor.LoadState();
            auto* menuHelp = editor.findChild<QAction*>(QStringLiteral("MenuHelpHelp"));
            QVERIFY(menuHelp && menuHelp->isEnabled());
            menuHelp->trigger();
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(prompts_->failures().isEmpty());
        // One URL from the start window and one from the editor; both must be encoded in the same
        // way.
        QCOMPARE(catcher.urls.size(), 2);
        for (const QUrl& url : catcher.urls) {
            // toEncoded() gives the bytes of the URL, so this compares the escapes themselves; two
            // QUrl objects might be equal although they were written differently.
            QCOMPARE(url.toEncoded(), expected);
            // What the desktop is handed names the very file beside the program.
            QFile page(url.toLocalFile());
            QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(url.toLocalFile()));
            QCOMPARE(page.readAll(), QByteArray("<title>the page beside the copy</title>"));
        }
        return;
    }

    const QString base = dir_->path();
    // The base goes into the expected URL as it is, so it may hold only characters that need no
    // escape.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9/._-]+$")).match(base).hasMatch(),
             qPrintable(base + QStringLiteral(" needs encoding itself")));
    // The %25 is part of the folder's name and must not be taken for an escaped percent sign. Its
    // percent sign becomes %25, which gives %2525; # becomes %23, each space %20, and the letters
    // their UTF-8 bytes, such as %C3%86 for U+00C6.
    const QString folder = base + QStringLiteral("/a#b%25c d \u00C6r\u00F8 \u0416");
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/tst_mainunit");
    // A real copy and not a link: /proc/self/exe resolves links, so a linked program would still
    // be found in its first folder.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    writeBytes(QFile::encodeName(folder + QStringLiteral("/help.html")).toStdString(),
               "<title>the page beside the copy</title>");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_EXPECTED_HELP_URL"),
                       QStringLiteral("file://") + base
                           + QStringLiteral("/a%23b%2525c%20d%20%C3%86r%C3%B8%20%D0%96/help.html"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Naming the test limits the copy to this one function.
    program.start(copy, {QStringLiteral("helpUrlIsEncodedInAnyFolder")});
    QVERIFY(program.waitForFinished(120000));
    const QByteArray output = program.readAll();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, output.constData());
    // A skipped test also gives exit code 0, so the PASS line is needed to show that the checks in
    // the copy ran to their end.
    QVERIFY2(output.contains("PASS   : TestMainUnit::helpUrlIsEncodedInAnyFolder()"), output.constData());
}

void TestMainUnit::handCursorOverHelp()
{
    auto* help = child<QWidget>(*form_, "AppHelpLink");
    // WA_SetCursor tells whether the widget has a cursor of its own. It is clear before the
    // pointer enters and must be clear again after it leaves.
    QVERIFY(!help->testAttribute(Qt::WA_SetCursor));

    const QPointF inside = QRectF(help->rect()).center();
    // The events are made by hand, so the real pointer's place does not matter. QEnterEvent wants
    // the same point three times: in the label, in the window and on the screen.
    QEnterEvent enter(inside, help->mapTo(form_.get(), inside), help->mapToGlobal(inside));
    QApplication::sendEvent(help, &enter);
    QCOMPARE(help->cursor().shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(help, &leave);
    QVERIFY(!help->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(help->cursor().shape(), Qt::ArrowCursor);
}

void TestMainUnit::openShowsEditorWhileHidden()
{
    const QString path = pathOf("cards.orvn");
    orvane::createCardFile(path.toStdString(),
                           {{"Name", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}});
    prompts_->fileAnswers.push_back(path);
    EditorVisit visit;
    visitEditor(visit);
    click("DBopenButton");

    QCOMPARE(prompts_->fileRequests.size(), 1);
    QCOMPARE(prompts_->fileRequests[0].filter, kFilter);
    // An empty title leaves the wording to the dialog itself.
    QVERIFY(prompts_->fileRequests[0].title.isEmpty());
    QVERIFY(visit.opened);
    QVERIFY(!visit.startWindowVisible);
    QCOMPARE(visit.status, QStringLiteral("Card 0 of 0"));
    QCOMPARE(visit.fieldNames, (QStringList{"Name", "Age"}));
    QVERIFY(form_->isVisible());
    QVERIFY(prompts_->failures().isEmpty());
    // The editor is looked for as a child of the start window; one left behind here would pile up
    // with every file opened.
    QVERIFY(form_->findChildren<TDBeditor*>().isEmpty()); // freed

    openStillWorks(); // each opening starts afresh
}

void TestMainUnit::editorExitClosesStartWindow()
{
    makeCardFile(pathOf("cards.orvn"));
    prompts_->fileAnswers.push_back(pathOf("cards.orvn"));
    EditorVisit visit;
    visitEditor(visit, /*exit=*/true);
    click("DBopenButton");
    QVERIFY(visit.opened);
    // openStillWorks() is not called here, as there is no start window left to click.
    QVERIFY(!form_->isVisible());
}

void TestMainUnit::editorCloseOrExitFromTheMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("ends"); // the event loop the program runs in
    QTest::newRow("File > Exit") << "MenuFileExit" << true;
    QTest::newRow("File > Close") << "MenuFileClose" << false;
}

void TestMainUnit::editorCloseOrExitFromTheMenu()
{
    QFETCH(QString, item);
    QFETCH(bool, ends);
    // Set by exitEndsTheProcess for its child process, where the helpers that would end the loop
    // from outside are left out.
    const bool inChild = !qEnvironmentVariableIsEmpty("ORVANE_EXIT_IN_CHILD");
    makeCardFile(pathOf("cards.orvn"));
    prompts_->fileAnswers.push_back(pathOf("cards.orvn"));
    bool chosen = false;
    bool editorGone = false;
    script_->then<TDBeditor>([&chosen, item](TDBeditor* editor) {
        // Chosen with the mouse: open the menu, click the item.
        auto* bar = child<QMenuBar>(*editor, "MainMenu1");
        auto* file = child<QMenu>(*editor, "MenuFile");
        // The menu bar is clicked at the middle of the File title, which is found through the
        // menu's own action.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        // An early return leaves chosen false, and that fails the test after the loop.
        if (!file->isVisible())
            return;
        auto* action = editor->findChild<QAction*>(item);
        if (!action || !action->isEnabled())
            return;
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(action).center());
        chosen = true;
    });
    // The program's own event loop, run as main() runs it. After Close the
    // start window is back and the loop still runs until told otherwise.
    QTimer::singleShot(0, this, [this, &editorGone, inChild] {
        click("DBopenButton");
        editorGone = form_->findChildren<TDBeditor*>().isEmpty();
        // Queued after the click has returned. If Exit has already ended the loop, the result is
        // its 0; if the loop still runs, as it must after Close, this ends it with 7. The two
        // numbers tell who ended it.
        if (!inChild)
            QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    // In the child nothing but the program itself may end the loop: if it
    // does not, the process never exits and the parent sees it hang.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // QCoreApplication::exit() ends nested loops too, so it also gets out of a modal editor that
    // hangs. The -1 matches neither expected result.
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    if (!inChild)
        watchdog.start(10000);
    const int result = QApplication::exec();
    QVERIFY(chosen);
    QVERIFY(editorGone);
    QCOMPARE(result, ends ? 0 : 7);
    QCOMPARE(form_->isVisible(), !ends);
    QVERIFY(prompts_->failures().isEmpty());
    if (!ends) // and the start window works as before
        openStillWorks();
}

void TestMainUnit::exitEndsTheProcess()
{
    // The same steps in a process of their own, with no watchdog: File >
    // Exit must let it end. A hang is killed at last and fails the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_EXIT_IN_CHILD"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The function:row form makes the child run just the Exit row.
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("editorCloseOrExitFromTheMenu:File > Exit")});
    const bool ended = program.waitForFinished(120000);
    if (!ended)
        program.kill();
    // After a kill, this waits until the process has really ended, so that the output read next is
    // complete.
    program.waitForFinished();
    const QByteArray output = program.readAll();
    QVERIFY2(ended, "File > Exit did not end the process");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestMainUnit::editorCloseOrExitFromTheMenu(File > Exit)"), output.constData());
}

void TestMainUnit::openRefusesInvalidFiles_data()
{
    QTest::addColumn<QString>("sql"); // empty: a zero-length file
    QTest::newRow("layout missing") << QStringLiteral("CREATE TABLE fields(id); CREATE TABLE data(id);");
    // SQLite itself treats table names as equal whatever their letter case, so this row shows that
    // the program compares them exactly.
    QTest::newRow("other letter case") << QStringLiteral(
        "CREATE TABLE Layout(id); CREATE TABLE FIELDS(id); CREATE TABLE Data(id);");
    // All three names exist, but data is not a table; looking for the names alone would let this
    // file through.
    QTest::newRow("data is a view") << QStringLiteral(
        "CREATE TABLE layout(id); CREATE TABLE fields(id); CREATE VIEW data AS SELECT 1;");
    // Setting the value makes SQLite write a database header, so the file is a proper database
    // without tables, unlike the zero-length one.
    QTest::newRow("empty database") << QStringLiteral("PRAGMA user_version = 7;");
    QTest::newRow("zero-length file") << QString();
}

void TestMainUnit::openRefusesInvalidFiles()
{
    QFETCH(QString, sql);
    const QString path = pathOf("invalid.orvn");
    if (sql.isEmpty())
        writeBytes(path.toStdString(), "");
    else
        RawDb(path.toStdString(), RawDb::Open::Create).exec(sql.toStdString());
    const std::string before = readBytes(path.toStdString());

    prompts_->fileAnswers.push_back(path);
    EditorVisit visit;
    visitEditor(visit);
    // click() would fail here, because the editor step queued above is meant to stay unplayed.
    QTest::mouseClick(child<QPushButton>(*form_, "DBopenButton"), Qt::LeftButton);

    QVERIFY(!visit.opened);
    QVERIFY(form_->isVisible());
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[1].kind, QStringLiteral("inform"));
    QCOMPARE(prompts_->shown[1].caption, QStringLiteral("Invalid Orvane Database"));
    QCOMPARE(prompts_->shown[1].text, QStringLiteral("The database is not a valid Orvane database."));
    // Being refused must leave the file as it was, byte for byte; the zero-length file too must
    // not have gained a header.
    QCOMPARE(readBytes(path.toStdString()), before);

    script_ = std::make_unique<ModalScript>(); // drop the unused editor step
    openStillWorks();
}

void TestMainUnit::openTextFileGivesEngineError()
{
    const QString path = pathOf("x.orvn");
    const std::string text = "Shopping list\nmilk\neggs\nbread and butter for the whole week\n";
    writeBytes(path.toStdString(), text);
    prompts_->fileAnswers.push_back(path);
    click("DBopenButton");

    QCOMPARE(prompts_->failures().size(), 1);
    QVERIFY2(prompts_->failures()[0].contains("not a database"), qPrintable(prompts_->failures()[0]));
    // A file the engine cannot read is reported as a failure, not with the "Invalid Orvane
    // Database" message for databases that lack the right tables.
    for (const auto& shown : prompts_->shown)
        QVERIFY(shown.kind != QLatin1String("inform"));
    QCOMPARE(readBytes(path.toStdString()), text);
    QVERIFY(form_->isVisible());
    openStillWorks();
}

void TestMainUnit::cancelInErrorBoxEndsTheProgram()
{
    const QString path = pathOf("x.orvn");
    writeBytes(path.toStdString(), "not a card file\n");
    prompts_->fileAnswers.push_back(path);
    // Stands for the user's choice to end the program in the error box; by default the tests carry
    // on after a failure.
    prompts_->carryOnAfterFailure = false;
    // The event loop the program runs in must be told to end, not just the window.
    QEventLoop loop;
    QTimer::singleShot(0, this, [this] { click("DBopenButton"); });
    // Ends a loop that was not told to stop, with a value other than EXIT_FAILURE. As the loop is
    // its context, the timer dies with it when the test is quicker.
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(-1); });
    QCOMPARE(loop.exec(), EXIT_FAILURE);
    QCOMPARE(prompts_->failures().size(), 1);
    QVERIFY(!form_->isVisible());
}

void TestMainUnit::openMissingFileCreatesNothing()
{
    const QString path = pathOf("vanished.orvn");
    prompts_->fileAnswers.push_back(path);
    click("DBopenButton");

    QCOMPARE(prompts_->failures().size(), 1);
    QVERIFY(!QFile::exists(path));
    // SQLite can create a file it is asked to open, and journal files beside it, so the whole
    // folder has to be empty and not just this path.
    QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());
    openStillWorks();
}

void TestMainUnit::openCancelledDoesNothing()
{
    // With no answer queued, the prompts act as if the user had cancelled the dialog.
    click("DBopenButton");
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QStringLiteral("open"));
    QVERIFY(form_->isVisible());
    openStillWorks();
}

void TestMainUnit::openLoadFailureKeepsStartWindow()
{
    // Passes the table check, but its field list lacks a column the editor reads.
    const QString path = pathOf("odd.orvn");
    RawDb(path.toStdString(), RawDb::Open::Create)
        .exec("CREATE TABLE layout(id); CREATE TABLE fields(id, name); CREATE TABLE data(id);");
    prompts_->fileAnswers.push_back(path);
    EditorVisit visit;
    visitEditor(visit);
    QTest::mouseClick(child<QPushButton>(*form_, "DBopenButton"), Qt::LeftButton);

    // The editor step stays queued: loading fails before an editor is shown. The editor object
    // must be gone all the same, which the child search below checks.
    QVERIFY(!visit.opened);
    QCOMPARE(prompts_->failures().size(), 1);
    QVERIFY(form_->isVisible());
    QVERIFY(form_->findChildren<TDBeditor*>().isEmpty());
    script_ = std::make_unique<ModalScript>();
    openStillWorks();
}

void TestMainUnit::newCreatesCardFileAndOpensIt()
{
    const QString path = pathOf("cards"); // no extension is added
    prompts_->fileAnswers.push_back(path);
    // Queued before the editor visit, since the field creator comes up first and the steps are
    // played in order.
    listFields({{"Name", 0}, {"Age", 1}, {"Price", 2}});
    EditorVisit visit;
    visitEditor(visit);
    click("DBnewButton");

    QCOMPARE(prompts_->fileRequests.size(), 1);
    QCOMPARE(prompts_->fileRequests[0].filter, kFilter);
    QVERIFY(prompts_->fileRequests[0].title.isEmpty());
    QVERIFY(prompts_->fileRequests[0].confirmOverwrite);
    QVERIFY(prompts_->fileRequests[0].folderMustExist);
    QCOMPARE(prompts_->shown.size(), 1);
    QVERIFY(QFile::exists(path));
    // Proves two things: no extension was added to the name, and no journal file was left behind.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"cards"});

    RawDb db(path.toStdString());
    QStringList listed;
    for (const auto& row : db.table("SELECT id, name, fieldname, fieldtype FROM fields ORDER BY id"))
        listed << QString::fromStdString(row.at(0) + ' ' + row.at(1) + ' ' + row.at(2) + ' ' + row.at(3));
    // Ids count from 1 but column names from 0, so Age, the second field, has id 2 and column
    // field1. The data table below must use the same names and types.
    QCOMPARE(listed, (QStringList{"1 field0 Name TEXT", "2 field1 Age INTEGER", "3 field2 Price REAL"}));
    QCOMPARE(QString::fromStdString(db.value("SELECT sql FROM sqlite_master WHERE name='data'")),
             QStringLiteral("CREATE TABLE data (id INTEGER UNIQUE PRIMARY KEY AUTOINCREMENT NOT NULL,"
                            "field0 TEXT DEFAULT \"\",field1 INTEGER DEFAULT 0,field2 REAL DEFAULT 0.0)"));
    QCOMPARE(std::stoi(db.value("SELECT COUNT(*) FROM layout")), 0);
    QCOMPARE(std::stoi(db.value("SELECT COUNT(*) FROM data")), 0);

    QVERIFY(visit.opened);
    QVERIFY(!visit.startWindowVisible);
    QCOMPARE(visit.status, QStringLiteral("Card 0 of 0"));
    QCOMPARE(visit.fieldNames, (QStringList{"Name", "Age", "Price"}));
    QVERIFY(form_->isVisible());
    QVERIFY(form_->findChildren<TFieldCreator*>().isEmpty()); // freed
}

void TestMainUnit::newStoresNamesExactly_data()
{
    QTest::addColumn<QStringList>("names");
    // Names reach the database as values and not as part of the SQL, so quotes stay as typed and
    // the DROP TABLE text is just a name.
    QTest::newRow("quotes and semicolon") << QStringList{"O'Brien", "Say \"hi\"", "a; DROP TABLE fields; --", "Größe"};
    // Equal names do not collide, because the columns are called field0 and field1 whatever the
    // user types.
    QTest::newRow("same name twice") << QStringList{"Name", "Name"};
}

void TestMainUnit::newStoresNamesExactly()
{
    QFETCH(QStringList, names);
    const QString path = pathOf("names.orvane");
    prompts_->fileAnswers.push_back(path);
    QList<QPair<QString, int>> fields;
    for (const QString& name : names)
        fields.append({name, 0});
    listFields(fields);
    EditorVisit visit;
    visitEditor(visit);
    click("DBnewButton");

    QVERIFY(prompts_->failures().isEmpty());
    QStringList columns, stored;
    for (const auto& row : RawDb(path.toStdString()).table("SELECT name, fieldname FROM fields ORDER BY id")) {
        columns << QString::fromStdString(row.at(0));
        stored << QString::fromStdString(row.at(1));
    }
    QCOMPARE(stored, names);
    QCOMPARE(columns.size(), names.size());
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(columns[i], QStringLiteral("field%1").arg(i));
    QVERIFY(visit.opened);
    QCOMPARE(visit.fieldNames, names);
}

void TestMainUnit::newCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // empty: nothing shown after the save dialog
    QTest::newRow("save dialog cancelled") << QStringLiteral("save") << QString();
    QTest::newRow("field creator closed")
        << QStringLiteral("close")
        << QStringLiteral("Field creation was cancelled.\nThe database will not be created.");
    QTest::newRow("no fields") << QStringLiteral("finish")
                               << QStringLiteral("There are no fields defined.\nThe database will not be created.");
}

void TestMainUnit::newCancelled()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    if (how != QLatin1String("save")) {
        prompts_->fileAnswers.push_back(pathOf("never.orvn"));
        script_->then<TFieldCreator>([how](TFieldCreator* creator) {
            auto* name = child<QLineEdit>(*creator, "FieldNameEdit");
            if (how == QLatin1String("close")) {
                // One field is added before closing, so the cancel message must come from the
                // closing itself and cannot be mixed up with the one for an empty list.
                QTest::keyClicks(name, QStringLiteral("Dropped"));
                QTest::mouseClick(child<QPushButton>(*creator, "BtnAdd"), Qt::LeftButton);
                creator->close();
            } else {
                QTest::mouseClick(child<QPushButton>(*creator, "BtnFinished"), Qt::LeftButton);
            }
        });
    }
    click("DBnewButton");

    // One prompt for the save dialog, and a second when a message is expected.
    QCOMPARE(prompts_->shown.size(), message.isEmpty() ? 1 : 2);
    QCOMPARE(prompts_->shown[0].kind, QStringLiteral("save"));
    if (!message.isEmpty()) {
        QCOMPARE(prompts_->shown[1].kind, QStringLiteral("inform"));
        QCOMPARE(prompts_->shown[1].caption, QStringLiteral("Create Database Alert"));
        QCOMPARE(prompts_->shown[1].text, message);
    }
    QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(form_->isVisible());
    QVERIFY(form_->findChildren<TFieldCreator*>().isEmpty());
}

void TestMainUnit::newOnExistingFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: created and opened
    QTest::newRow("card file") << QStringLiteral("card") << QStringLiteral("already exists");
    QTest::newRow("text file") << QStringLiteral("text") << QStringLiteral("not a database");
    // SQLite takes a zero-length file for a new, empty database, so the tables can be created in
    // it.
    QTest::newRow("zero-length file") << QStringLiteral("empty") << QString();
}

void TestMainUnit::newOnExistingFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const QString path = pathOf("existing.orvn");
    if (kind == QLatin1String("card")) {
        makeCardFile(path);
        // A card with content, so the byte comparison below would notice if the old cards were
        // lost.
        RawDb(path.toStdString()).exec("INSERT INTO data (field0) VALUES ('kept')");
    } else if (kind == QLatin1String("text")) {
        writeBytes(path.toStdString(), "not a card file, just some words that fill more than a header\n");
    } else {
        writeBytes(path.toStdString(), "");
    }
    const std::string before = readBytes(path.toStdString());

    prompts_->fileAnswers.push_back(path);
    listFields({{"Title", 0}});
    EditorVisit visit;
    visitEditor(visit);
    // Sent without click(), as the rows that end in an error leave the editor step unplayed.
    QTest::mouseClick(child<QPushButton>(*form_, "DBnewButton"), Qt::LeftButton);

    if (error.isEmpty()) {
        QVERIFY(prompts_->failures().isEmpty());
        QVERIFY(visit.opened);
        QCOMPARE(visit.fieldNames, QStringList{"Title"});
        QVERIFY(orvane::isCardFile(path.toStdString()));
    } else {
        QCOMPARE(prompts_->failures().size(), 1);
        QVERIFY2(prompts_->failures()[0].contains(error), qPrintable(prompts_->failures()[0]));
        QVERIFY(!visit.opened);
        QCOMPARE(readBytes(path.toStdString()), before);
    }
    QVERIFY(form_->isVisible());
    QVERIFY(form_->findChildren<TFieldCreator*>().isEmpty());
    // Drops that leftover step; otherwise it would take the next editor in place of the one queued
    // by openStillWorks().
    script_ = std::make_unique<ModalScript>();
    openStillWorks();
}

void TestMainUnit::saveDialogFolder_data()
{
    QTest::addColumn<bool>("folderMustExist");
    QTest::newRow("new database: refused, chosen again") << true;
    QTest::newRow("export: taken as it is") << false;
}

void TestMainUnit::saveDialogFolder()
{
    QFETCH(bool, folderMustExist);
    // The folder "no such folder" is not created, so the path is well formed but cannot be written
    // to.
    const QString missing = pathOf("no such folder/cards.orvn");
    const QString good = pathOf("cards.orvn");
    QString refusal;
    pickFile(missing, folderMustExist, good, refusal);
    // The real dialogs are under test here, so prompts_ and its queued answers play no part.
    orvane::QtPrompts real;
    orvane::FileDialogRequest request;
    request.filter = kFilter;
    request.folderMustExist = folderMustExist;
    const QString chosen = real.saveFile(form_.get(), request);

    QCOMPARE(script_->pending(), 0);
    QCOMPARE(chosen, folderMustExist ? good : missing);
    // When the path is taken as it is, no warning comes up and refusal stays empty, so contains()
    // gives false as expected.
    QCOMPARE(refusal.contains(QStringLiteral("does not exist")), folderMustExist);
    // Directories are listed too: choosing a name must create neither the file nor its folder.
    QVERIFY(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestMainUnit::openDialogRefusesWhatCannotBeWritten_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("mustBeWritable");
    QTest::addColumn<QString>("warning"); // empty: taken as it is
    QTest::newRow("read-only mount") << QStringLiteral("mount") << true << QStringLiteral("The file is read-only.");
    QTest::newRow("writable file, read-only folder")
        << QStringLiteral("folder") << true << QStringLiteral("The folder is read-only.");
    QTest::newRow("not asked: taken as it is") << QStringLiteral("mount") << false << QString();
}

// Every save would fail on such a file ("attempt to write a readonly
// database"), so the open dialog stays open until a writable one is chosen.
void TestMainUnit::openDialogRefusesWhatCannotBeWritten()
{
    QFETCH(QString, where);
    QFETCH(bool, mustBeWritable);
    QFETCH(QString, warning);

    // Open Database asks for the check.
    click("DBopenButton");
    QCOMPARE(prompts_->fileRequests.size(), 1);
    QVERIFY(prompts_->fileRequests[0].fileMustBeWritable);

    orvane::test::TmpfsMount mount("1m");
    // Mounting needs rights that not every machine grants, so the test is skipped there and not
    // failed.
    if (!mount.mounted())
        QSKIP(mount.error().c_str());
    const QString locked = QString::fromStdString(mount.file("locked.orvn"));
    // Has to come before the remount, after which nothing can be created in the folder.
    makeCardFile(locked);
    if (!mount.remountReadOnly())
        QSKIP(mount.error().c_str());
    // Declared after the mount it lies on, so it is destroyed, and thereby unmounted, before the
    // tmpfs is.
    std::unique_ptr<orvane::test::FileBindMount> writableFile;
    if (where == QLatin1String("folder")) {
        const QString source = pathOf("source.orvn");
        makeCardFile(source);
        // Lays a writable file over the path in the read-only folder. The file itself could be
        // written, but SQLite also has to create a journal beside it, which the folder does not
        // allow.
        writableFile = std::make_unique<orvane::test::FileBindMount>(source.toStdString(), locked.toStdString());
        if (!writableFile->mounted())
            QSKIP(writableFile->error().c_str());
    }
    // Read after the bind mount, so these are the bytes now seen at that path, whichever file
    // supplies them.
    const std::string before = readBytes(locked.toStdString());
    const QString good = pathOf("good.orvn");
    makeCardFile(good);

    QString refusal;
    // A row without a warning queues a single choice, and locked itself must come back; the others
    // go on to choose good after the warning.
    pickFile(locked, !warning.isEmpty(), good, refusal);
    orvane::QtPrompts real;
    orvane::FileDialogRequest request;
    request.filter = kFilter;
    request.fileMustBeWritable = mustBeWritable;
    const QString chosen = real.openFile(form_.get(), request);

    QCOMPARE(script_->pending(), 0);
    QCOMPARE(chosen, warning.isEmpty() ? locked : good);
    if (!warning.isEmpty()) {
        // The warning's first line is the full path of the refused file, and the reason follows
        // below it.
        QVERIFY2(refusal.startsWith(locked + QLatin1Char('\n')), qPrintable(refusal));
        QVERIFY2(refusal.contains(warning), qPrintable(refusal));
    }
    QCOMPARE(readBytes(locked.toStdString()), before);
}

// Creates the QApplication and runs the slots. The .moc include after it is needed because classes
// with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestMainUnit)
#include "tst_mainunit.moc"
