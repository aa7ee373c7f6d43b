// The program in German: which language the environment picks, and a walk
// through every window, box and error text that compares what the user reads
// in German with the English of the same step.

#include "store/CardFile.h"
#include "store/Errors.h"
#include "support/FindChild.h"
#include "support/Modal.h"
#include "support/RawDb.h"
#include "support/TestPrompts.h"
#include "windows/ErrorGuard.h"
#include "windows/HelpPage.h"
#include "windows/MainUnit.h"
#include "windows/Translations.h"
#include "windows/finddialog.h"
#include "windows/cardpicker.h"
#include "windows/dbeditor.h"
#include "windows/dbfieldcreator.h"
#include "windows/fieldsfromfile.h"
#include "windows/dbsort.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

using orvane::TDBeditor;
using orvane::TDBSort;
using orvane::TCardPicker;
using orvane::TFieldCreator;
using orvane::TMainForm;
using orvane::Translations;
using orvane::test::ModalScript;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::child;

namespace {

// Sole argument that turns this binary into a helper: main then prints the language it picks and
// exits without running a test. languageFromTheEnvironment starts the binary again with it.
const char* const kChosenLanguage = "--chosen-language";

/// What a step showed, by where it showed it, in the order seen.
using Texts = QList<QPair<QString, QString>>;

// Empty texts are dropped, so a text that is empty in just one language shortens that language's
// list. compareLanguages then reports differing sizes or a step out of place.
void add(Texts& texts, const QString& where, const QString& text)
{
    if (!text.isEmpty())
        texts.append({where, text});
}

/// Every text a window shows or gives to screen readers, leaving out the
/// card file's own data (field names and values).
void collect(Texts& texts, QWidget& window)
{
    // The keys are built from object names and class names, never from shown text, so the same
    // widget gets the same key in English and in German.
    const QString top = window.objectName();
    add(texts, top + ":title", window.windowTitle());
    // findChildren searches at every depth but leaves out the window itself, which is why the
    // window is put in front. Hidden widgets are included, so a text is checked even if this step
    // doesn't show it.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        const QString where = top + "/" + w->objectName() + "(" + w->metaObject()->className() + ")";
        add(texts, where + ":accessibleName", w->accessibleName());
        add(texts, where + ":accessibleDescription", w->accessibleDescription());
        add(texts, where + ":toolTip", w->toolTip());
        add(texts, where + ":whatsThis", w->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(texts, where + ":text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(texts, where + ":text", button->text());
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(texts, where + ":title", menu->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(texts, where + ":placeholder", edit->placeholderText());
        if (auto* status = qobject_cast<QStatusBar*>(w))
            add(texts, where + ":message", status->currentMessage());
        // SortFields is skipped and FindField is read only at entry 0. With the fields Nom and
        // Zahl the later entries are field names, which are equal in both languages and would be
        // reported as untranslated.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && w->objectName() != "SortFields") {
            // Find's field list has its own first entry, then the field names.
            const int own = w->objectName() == "FindField" ? 1 : combo->count();
            for (int i = 0; i < own; ++i)
                add(texts, where + ":item" + QString::number(i), combo->itemText(i));
        }
        // Column headers come from the model and belong to no child label, so the widget loop
        // can't reach them otherwise. A view without a model has none to ask.
        if (auto* view = qobject_cast<QTableView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int i = 0; i < model->columnCount(); ++i)
                add(texts, where + ":header" + QString::number(i), model->headerData(i, Qt::Horizontal).toString());
        }
    }
    // A QAction is no QWidget, so the loop above misses it; menu entries and their tool tips are
    // gathered here.
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString where = top + "/" + action->objectName() + "(QAction)";
        add(texts, where + ":text", action->text());
        add(texts, where + ":toolTip", action->toolTip());
    }
}

/// The same in both languages, and right so.
bool sameInGerman(const QString& text)
{
    // The whole text has to match: "OK" passes, while "&OK" or "OK now" would be reported if
    // German left it as it is.
    static const QStringList words = {"Orvane", "OK", "Name"};
    // Accepts texts made only of digits and signs, such as "1 / 3". A single ASCII letter, as in
    // "x0", is enough to make a text count as words.
    static const QRegularExpression noWords(QStringLiteral("^[\\d\\W]*$"));
    return words.contains(text) || noWords.match(text).hasMatch();
}

// Fills the file behind the store's back with rows counted from 0: makeCards(path, 3) gives x0/0,
// x1/1 and x2/2. The tour's search texts, its sort order and the expected "1 von 3" all rest on
// these values, so a change here has to be carried there.
void makeCards(const QString& path, int cards)
{
    orvane::createCardFile(path.toStdString(),
                           {{"Nom", orvane::FieldType::Text}, {"Zahl", orvane::FieldType::Integer}});
    RawDb db(path.toStdString());
    for (int i = 0; i < cards; ++i)
        db.exec("INSERT INTO data (field0, field1) VALUES ('x" + std::to_string(i) + "', " + std::to_string(i) + ")");
}

/// The tour of the program a user takes, with every window and box it opens.
/// Run once in English and once in German, it records the same steps.
Texts tour(const QString& folder)
{
    // The windows below share one TestPrompts and one ModalScript. Answers and handlers must be
    // queued before the click that needs them, because a click that opens a modal window returns
    // only once that window has closed.
    Texts texts;
    TestPrompts prompts;
    ModalScript script;
    // Copies the boxes shown so far into the record and empties the list, so that the next call
    // doesn't record them twice. Each block calls it before it ends, which keeps the boxes next to
    // the windows they came from.
    auto addShown = [&] {
        for (const auto& shown : prompts.shown) {
            add(texts, shown.kind + ":caption", shown.caption);
            add(texts, shown.kind + ":text", shown.text);
        }
        prompts.shown.clear();
    };

    // The start window, then New Database: the field creator, whose Add
    // Field and Delete Field complain about an empty name and list; Finished
    // with no fields creates nothing.
    {
        TMainForm start(prompts);
        start.show();
        collect(texts, start);
        // The file dialog is answered from this list and not by a user, so the name must be there
        // before DBnewButton is clicked.
        prompts.fileAnswers.push_back(folder + "/new.orvn");
        script.then<TFieldCreator>([&](TFieldCreator* creator) {
            collect(texts, *creator);
            child<QPushButton>(*creator, "BtnAdd")->click();
            child<QPushButton>(*creator, "BtnDelete")->click();
            child<QPushButton>(*creator, "BtnFinished")->click();
        });
        child<QPushButton>(start, "DBnewButton")->click();
        // Cancelled by the close box this time.
        prompts.fileAnswers.push_back(folder + "/new.orvn");
        script.then<TFieldCreator>([](TFieldCreator* creator) { creator->reject(); });
        child<QPushButton>(start, "DBnewButton")->click();

        // From File ...: its preview, then a file that no longer reads as
        // the columns it gave, so the card file is not made.
        const QString source = folder + "/numbers.csv";
        // Truncating replaces the whole file, so the second call leaves nothing of the first
        // content behind.
        const auto write = [&](const char* bytes) {
            QFile file(source);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
        };
        write("1,2\n3,4\n");
        // Two answers for one click: the first names the new card file, the second is for the
        // dialog that From File opens.
        prompts.fileAnswers.push_back(folder + "/new.orvn");
        prompts.fileAnswers.push_back(source);
        script.then<TFieldCreator>([](TFieldCreator* creator) {
            // The click is left to the event loop so that this handler can return first. Clicked
            // directly, the preview would open and block inside the handler. The creator is the
            // timer's context, so the click is dropped if the creator is gone by then.
            QTimer::singleShot(0, creator, [creator] { child<QPushButton>(*creator, "BtnFromFile")->click(); });
        });
        script.then<orvane::TFieldsFromFile>([&](orvane::TFieldsFromFile* preview) {
            collect(texts, *preview);
            // The encodings keep their names in every language.
            texts.removeIf([](const auto& text) {
                // Both conditions are needed: only the entries of the encoding list go, while its
                // tool tip and accessible texts stay in the comparison.
                return text.first.contains("/FromFileEncoding(") && text.first.contains(":item");
            });
            preview->accept();
        });
        // The creator is already open below the preview, so its mere presence says nothing.
        // Waiting until source() holds a value makes sure the preview was accepted before the file
        // is changed and Finished is clicked.
        script.thenWhen<TFieldCreator>([](TFieldCreator* creator) { return creator->source().has_value(); },
                                       [&](TFieldCreator* creator) {
                                           // The preview read 2 and 4 in the second column; now
                                           // the second record has x there, which is no number.
                                           write("1,2\n3,x\n");
                                           child<QPushButton>(*creator, "BtnFinished")->click();
                                       });
        child<QPushButton>(start, "DBnewButton")->click();

        // A database that is no card file, and a file that is no database.
        RawDb(QString(folder + "/other.db").toStdString(), RawDb::Open::Create).exec("CREATE TABLE t (a)");
        prompts.fileAnswers.push_back(folder + "/other.db");
        child<QPushButton>(start, "DBopenButton")->click();
        QFile text(folder + "/text.orvn");
        if (text.open(QIODevice::WriteOnly))
            text.write(QByteArray(4096, 'x'));
        // Closing writes the buffered bytes to disk, so the program meets 4096 bytes of x and not
        // an empty file.
        text.close();
        prompts.fileAnswers.push_back(folder + "/text.orvn");
        child<QPushButton>(start, "DBopenButton")->click();
        addShown();
        // addShown doesn't clear the file requests, so one pass at the end covers every file
        // dialog the start window has asked for.
        for (const auto& request : prompts.fileRequests)
            add(texts, "file dialog:filter", request.filter);
    }

    // An empty card file: nothing to export, sort, unsort or view.
    makeCards(folder + "/empty.orvn", 0);
    {
        TDBeditor editor(folder + "/empty.orvn", prompts, nullptr);
        editor.LoadState();
        editor.show();
        collect(texts, editor);
        // Nothing is queued for these four actions: with no cards, each is expected to end in a
        // box, which addShown picks up in this order.
        for (const char* name : {"MenuDataExport", "MenuDataSort", "MenuDataUnsort", "MenuDataViewSort"})
            child<QAction>(editor, name)->trigger();
        addShown();
    }

    // Three cards: the picker, the sort dialog and what the sort shows, the
    // questions before deleting, and each way an export ends.
    makeCards(folder + "/cards.orvn", 3);
    {
        TDBeditor editor(folder + "/cards.orvn", prompts, nullptr);
        editor.LoadState();
        editor.show();
        // Rejecting leaves the current card where it was, and the status bar text checked later
        // still has to read card 1 of 3.
        script.then<TCardPicker>([&](TCardPicker* picker) {
            collect(texts, *picker);
            picker->reject();
        });
        child<QPushButton>(editor, "CardBtnPick")->click();
        // The dialog is recorded twice, empty and with one sort line, since adding a line brings
        // texts that weren't there before.
        script.then<TDBSort>([&](TDBSort* sort) {
            collect(texts, *sort);
            child<QPushButton>(*sort, "BtnDelete")->click(); // nothing to delete yet
            // Entry 1 is the descending order. It turns the cards into x2, x1, x0 and gives the
            // "Nom: Absteigend" that the German samples look for.
            child<QComboBox>(*sort, "SortDirection")->setCurrentIndex(1);
            child<QPushButton>(*sort, "BtnAdd")->click();
            collect(texts, *sort);
            // The question is answered with no, so the sort line survives and BtnSort still has
            // something to sort by.
            prompts.confirmAnswers.push_back(false);
            child<QPushButton>(*sort, "BtnDelete")->click();
            child<QPushButton>(*sort, "BtnSort")->click();
        });
        child<QAction>(editor, "MenuDataSort")->trigger();
        child<QAction>(editor, "MenuDataViewSort")->trigger();
        // Both questions, about unsorting and about deleting, get a no. The sort has to stay for
        // the Find steps, and all three cards have to stay for the status bar's "1 von 3".
        prompts.confirmAnswers.push_back(false);
        child<QAction>(editor, "MenuDataUnsort")->trigger();
        prompts.confirmAnswers.push_back(false);
        child<QAction>(editor, "MenuCardDelete")->trigger();
        // /dev/full fails every write as a full disk does, with the error
        // the system gives a real export.
        for (const QString& target : {QString(), folder + "/cards.orvn", folder + "/cards.orvn-journal",
                                      folder + "/missing/out.txt", folder + "/out.txt", QStringLiteral("/dev/full")}) {
            // One answer is used per export. In turn they are a cancelled dialog (the empty name),
            // the open card file itself, the name SQLite uses for that file's journal, a folder
            // that doesn't exist, a path that can be written, and a device that is always full.
            prompts.fileAnswers.push_back(target);
            child<QAction>(editor, "MenuDataExport")->trigger();
        }
        // Only the last request is read, because the exports all ask through the same dialog. The
        // list can't be empty here, as the start window has already made requests.
        add(texts, "export dialog:title", prompts.fileRequests.constLast().title);
        add(texts, "export dialog:filter", prompts.fileRequests.constLast().filter);
        collect(texts, editor);
        addShown();
        // Find: found round the end each way, and nowhere. The order is
        // still the sort's, x2 first.
        child<QPushButton>(editor, "CardBtnFirst")->click();
        // Find isn't scripted like the other windows: the trigger returns while the dialog is
        // open, and the dialog is then looked up as a child of the editor.
        child<QAction>(editor, "MenuDataFind")->trigger();
        if (auto* find = editor.findChild<orvane::TFindDialog*>()) {
            collect(texts, *find);
            // The cards stand as x2, x1, x0 with x2 current. Next for x2 passes x1 and x0 and
            // comes round to x2; Previous for x0 steps back over the start to the last card; the
            // third text is in no card.
            const std::pair<const char*, const char*> searches[] = {
                {"x2", "FindBtnNext"}, {"x0", "FindBtnPrevious"}, {"nowhere", "FindBtnNext"}};
            for (const auto& [text, button] : searches) {
                child<QLineEdit>(*find, "FindWhat")->setText(QString::fromLatin1(text));
                child<QPushButton>(*find, button)->click();
                // Recorded after each search, because the next one replaces what the dialog says
                // about the result.
                collect(texts, *find);
            }
        } else {
            // The marker is the same English text in both runs, so compareLanguages reports it as
            // untranslated and the test fails even when the dialog is missing both times.
            add(texts, "unanswered", QStringLiteral("no Find Card dialog"));
        }
    }
    // The question about a card another program deleted after it was edited.
    makeCards(folder + "/gone.orvn", 2);
    {
        TDBeditor editor(folder + "/gone.orvn", prompts, nullptr);
        editor.LoadState();
        editor.show();
        QAbstractItemModel* grid = child<QTableView>(editor, "DataListBox")->model();
        // Column 1 of the first row holds the value of the first field. The edit must come before
        // the row is deleted, so that the editor has a change pending for a card that is gone.
        grid->setData(grid->index(0, 1), QStringLiteral("edited"));
        RawDb(QString(folder + "/gone.orvn").toStdString()).exec("DELETE FROM data WHERE id = 1");
        prompts.confirmAnswers.push_back(false);
        // Moving on to the next card is what brings the pending edit to the file, and with it the
        // question. The answer no has to be queued by then.
        child<QPushButton>(editor, "CardBtnNext")->click();
        addShown();
    }
    // A handler still waiting means that its window never opened, and the texts it should have
    // recorded are absent from both runs alike. The marker keeps that from passing as agreement.
    if (script.pending() != 0)
        add(texts, "unanswered", QStringLiteral("a window of the tour never came"));
    return texts;
}

/// The failures the store and the engine report, worded for the user.
Texts failures(const QString& folder)
{
    using namespace orvane;
    Texts texts;
    using enum StoreError::Code;
    // Each entry is really thrown, so the texts come through the same kind of catch a window would
    // use. The list isn't derived from the enum: a new StoreError code is checked only once it has
    // an entry here, with the arguments its text needs.
    const std::vector<std::function<void()>> throwers = {
        [] { throw StoreError(RealOverflow); },
        [] { throw StoreError(IntegerOverflow); },
        [] { throw StoreError(CardIdNotInteger); },
        [] { throw StoreError(SharedIdOnSave, 7); },
        [] { throw StoreError(SharedIdOnDelete, 7); },
        [] { throw StoreError(CardGone, 7); },
        [] { throw StoreError(SaveIgnored, 7); },
        [] { throw StoreError(ColumnNamedTwice, std::string("field0")); },
        [] { throw StoreError(ColumnHoldsIds, std::string("id")); },
        [] { throw StoreError(ColumnNotInData, std::string("field9")); },
        [] { throw StoreError(NewCardWithoutId); },
        [] { throw StoreError(UnknownField, std::string("Nom")); },
        [] { throw StoreError(MissingColumn, std::string("field1")); },
        [] { throw StoreError(NewCardNotFound, 7); },
        [] { throw StoreError(NewCardNotShown, 7); },
        [] { throw StoreError(ExportWrite, "/media/out.txt", std::error_code(ENOSPC, std::system_category())); },
        [] { throw StoreError(ExportWrite, "/media/out.txt", std::error_code(EIO, std::system_category())); },
        // What the export throws for a failed write: the errno as a portable condition.
        [] { throw StoreError(ExportWrite, "/media/pipe", std::error_code(EPIPE, std::generic_category())); },
        [] { throw StoreError(ExportWrite, "/media/small", std::error_code(EDQUOT, std::generic_category())); },
        [] { throw StoreError(ImportRead, "/media/in.csv", std::error_code(EACCES, std::system_category())); },
        [] { throw StoreError(ImportNotUtf8, 3, {}, {}); },
        [] { throw StoreError(ImportUnclosedQuote, 3, {}, {}); },
        [] { throw StoreError(ImportNotInEncoding, 3, "Shift_JIS", {}); },
        [] { throw StoreError(ImportRecordTooLong, 3, {}, {}); },
        [] { throw StoreError(ImportTooManyCells, 3, {}, {}); },
        [] { throw StoreError(ImportNotNumber, 3, "Preis", "abc"); },
        [] { throw StoreError(ImportNotWholeNumber, 3, "Alter", "abc"); },
        [] { throw StoreError(ImportOutOfRange, 3, "Alter", "1e999"); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("a text nobody translated"); },
    };
    for (const auto& thrower : throwers) {
        try {
            thrower();
        } catch (const StoreError& failure) {
            // The code's name is the key, and it doesn't depend on the language. Entries that
            // share a code, such as the four ExportWrite ones, therefore share a key too.
            add(texts, codeName(failure.code()), failureText(failure));
        } catch (const std::exception& failure) {
            // typeid gives the type that was thrown, not std::exception. The spelling of the name
            // depends on the compiler, so the test looks for "runtime_error" as a part of it.
            add(texts, QString::fromUtf8(typeid(failure).name()), failureText(failure));
        }
    }
    add(texts, "unknown", unknownFailureText());

    // SQLite's own failures, raised by SQLite itself on real files.
    makeCards(folder + "/errors.orvn", 1);
    // In turn a missing table, a missing column when reading and when writing, a syntax error, and
    // an id that is taken: makeCards has already given id 1 to its one card.
    for (const char* sql : {"SELECT * FROM missing", "SELECT missing FROM data",
                            "INSERT INTO data (missing) VALUES (1)", "SELEKT 1", "INSERT INTO data (id) VALUES (1)"}) {
        try {
            RawDb(QString(folder + "/errors.orvn").toStdString()).exec(sql);
            // Reached only if SQLite accepts the statement. The same words in both runs make
            // compareLanguages report it.
            add(texts, sql, QStringLiteral("no failure"));
        } catch (const std::exception& failure) {
            // RawDb throws SQLite's message; the windows receive it as the
            // store's SQLite::Exception.
            add(texts, sql, failureText(SQLite::Exception(failure.what())));
        }
    }
    // These messages are handed over as text and not provoked. An exception built from a message
    // alone carries no SQLite result code, so the wording can be chosen only by the text, whose
    // spelling has to match SQLite's.
    for (const char* fixed :
         {"database is locked", "attempt to write a readonly database", "database or disk is full", "disk I/O error",
          "unable to open database file", "database disk image is malformed", "file is not a database"})
        add(texts, fixed, failureText(SQLite::Exception(fixed)));
    return texts;
}

/// Qt's own dialogs as the program opens them: the question with Yes and No,
/// the general error box and the file dialog.
Texts toolkitTexts()
{
    Texts texts;
    // The real prompts are used here, not TestPrompts, because the button and dialog texts under
    // test come from Qt's own translation.
    orvane::QtPrompts prompts;
    ModalScript script;
    // The caption and the text are the test's own words and the same in both languages, so they
    // are left out. Rejecting the box ends its event loop; without that the call that opened it
    // would never return.
    auto buttons = [&](QMessageBox* box) {
        add(texts, "box:informative", box->informativeText());
        for (QAbstractButton* button : box->buttons())
            add(texts, "box:button", button->text());
        box->reject();
    };
    script.then<QMessageBox>([&](QMessageBox* box) { buttons(box); });
    prompts.confirm(nullptr, "caption", "text");
    script.then<QMessageBox>([&](QMessageBox* box) { buttons(box); });
    prompts.reportFailure(nullptr, "text");
    // Opening and saving are both walked through, since the dialog words its title and its accept
    // button differently for each.
    for (bool save : {false, true}) {
        script.then<QFileDialog>([&](QFileDialog* dialog) {
            add(texts, "file dialog:title", dialog->windowTitle());
            // Hidden labels are skipped, as the user doesn't read them.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisible())
                    add(texts, "file dialog:" + label->objectName(), label->text());
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* button : box->buttons())
                    add(texts, "file dialog:button", button->text());
            dialog->reject();
        });
        if (save)
            prompts.saveFile(nullptr, {});
        else
            prompts.openFile(nullptr, {});
    }
    return texts;
}

} // namespace

// QtTest runs the private slots in the order they are declared and calls each _data slot first to
// fill the rows of its test. openUrl is a public slot so that it isn't run as a test, yet
// QDesktopServices can still call it by name.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void languageFromTheUsersList_data();
    void languageFromTheUsersList();
    void languageFromTheEnvironment_data();
    void languageFromTheEnvironment();
    void installedOnlyWhileAlive();

    void everyWindowAndBoxSpeaksGerman();
    void everyFailureSpeaksGerman();
    void toolkitDialogsSpeakGerman();
    void englishIsUntouchedBeforeAndAfter();

    void helpOpensTheGermanPage_data();
    void helpOpensTheGermanPage();
    void germanHelpPageFollowsTheEnglish();

public slots:
    void openUrl(const QUrl& url) { opened_ << url; }

private:
    // One object serves all rows, so helpOpensTheGermanPage clears this before each one.
    QList<QUrl> opened_;
};

// An empty result means the program stays in English. The list is read from the front: French has
// no translation and is passed over, so {"fr", "fr-FR", "de"} gives "de", while English ends the
// search, so {"en-GB", "de"} gives "".
void TestTranslations::languageFromTheUsersList_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << QStringList{"de"} << "de";
    QTest::newRow("German of Germany, as Qt lists it") << QStringList{"de-DE", "de-Latn-DE", "de"} << "de";
    QTest::newRow("German of Austria") << QStringList{"de-AT", "de-Latn-AT"} << "de";
    QTest::newRow("German of Switzerland") << QStringList{"de-CH"} << "de";
    QTest::newRow("French, then German") << QStringList{"fr", "fr-FR", "de"} << "de";
    QTest::newRow("English first") << QStringList{"en", "en-US", "de", "de-DE"} << "";
    QTest::newRow("English of Britain first") << QStringList{"en-GB", "de"} << "";
    QTest::newRow("C") << QStringList{"C"} << "";
    QTest::newRow("POSIX") << QStringList{"POSIX"} << "";
    QTest::newRow("only French") << QStringList{"fr-FR", "fr"} << "";
    QTest::newRow("none") << QStringList{} << "";
}

void TestTranslations::languageFromTheUsersList()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, expected);
    QCOMPARE(orvane::translationLanguage(languages), expected);
}

// Each row lists NAME=value pairs. LC_ALL outranks LC_MESSAGES, which outranks LANG; the colon
// list in LANGUAGE comes before them all, unless the locale they yield is C or POSIX, in which
// case it is ignored.
void TestTranslations::languageFromTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("LANG German") << QStringList{"LANG=de_DE.UTF-8"} << "de";
    QTest::newRow("LANGUAGE German over LANG English") << QStringList{"LANGUAGE=de", "LANG=en_US.UTF-8"} << "de";
    QTest::newRow("LC_MESSAGES German over LANG C") << QStringList{"LC_MESSAGES=de_AT.UTF-8", "LANG=C.UTF-8"} << "de";
    QTest::newRow("LC_ALL German") << QStringList{"LC_ALL=de_CH.UTF-8", "LANG=en_US.UTF-8"} << "de";
    QTest::newRow("LANGUAGE English then German") << QStringList{"LANGUAGE=en:de", "LANG=de_DE.UTF-8"} << "";
    QTest::newRow("LANGUAGE French then German") << QStringList{"LANGUAGE=fr:de", "LANG=fr_FR.UTF-8"} << "de";
    QTest::newRow("C.UTF-8 ignores LANGUAGE") << QStringList{"LANGUAGE=de", "LANG=C.UTF-8"} << "";
    QTest::newRow("C ignores LANGUAGE") << QStringList{"LANGUAGE=de", "LANG=C"} << "";
    QTest::newRow("POSIX ignores LANGUAGE") << QStringList{"LANGUAGE=de", "LANG=POSIX"} << "";
    QTest::newRow("LC_ALL C over LANG German") << QStringList{"LC_ALL=C", "LANG=de_DE.UTF-8"} << "";
    QTest::newRow("LANG English") << QStringList{"LANG=en_US.UTF-8"} << "";
    QTest::newRow("nothing set") << QStringList{} << "";
}

void TestTranslations::languageFromTheEnvironment()
{
    // Qt reads the environment once per process, so each row asks a fresh one.
    QFETCH(QStringList, environment);
    QFETCH(QString, expected);
    QProcess child;
    // Starts out empty and not as a copy of the tester's environment, so a LANG set on the machine
    // can't leak into a row, and "nothing set" really means nothing.
    QProcessEnvironment env;
    // Splits at the first equals sign only: "LANGUAGE=en:de" becomes the name LANGUAGE and the
    // value "en:de", and a further equals sign would stay in the value.
    for (const QString& entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {kChosenLanguage});
    QVERIFY(child.waitForFinished(-1));
    QCOMPARE(child.exitCode(), 0);
    // trimmed() takes off the line end that main prints, so "no translation" arrives as an empty
    // text.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), expected);
}

void TestTranslations::installedOnlyWhileAlive()
{
    const QString english = QCoreApplication::translate("TMainForm", "New Database");
    QCOMPARE(english, QStringLiteral("New Database"));
    {
        // The inner block sets the lifetime: the translations are in force until its closing
        // brace. One text is the program's own and one is Qt's, because they come from separate
        // translations and both must be installed and removed.
        const Translations german({"de-DE"});
        QCOMPARE(german.language(), QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("TMainForm", "New Database"), QStringLiteral("Neue Kartei"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }
    QCOMPARE(QCoreApplication::translate("TMainForm", "New Database"), english);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // With no language to translate to, the object may exist but must change nothing.
    const Translations none({"C"});
    QVERIFY(none.language().isEmpty());
    QCOMPARE(QCoreApplication::translate("TMainForm", "New Database"), english);
}

namespace {

/// Compares each step's German with its English: same steps, and every
/// text translated but those that are the same in both languages.
void compareLanguages(const Texts& english, const Texts& german)
{
    // On a mismatch QCOMPARE returns from this function, so the loop below can index both lists by
    // the same number. The caller isn't stopped by it: the test counts as failed, but its further
    // checks still run.
    QCOMPARE(german.size(), english.size());
    QStringList untranslated;
    for (qsizetype i = 0; i < english.size(); ++i) {
        QCOMPARE(german[i].first, english[i].first);
        // Left-over texts are collected and not failed one by one, so a single run names them all.
        if (german[i].second == english[i].second && !sameInGerman(english[i].second))
            untranslated << english[i].first + ": " + english[i].second;
    }
    if (!untranslated.isEmpty())
        QFAIL(qPrintable("English left in German:\n  " + untranslated.join("\n  ")));
}

/// The last text shown at this place.
QString find(const Texts& texts, const QString& where)
{
    // The place needs to match only in part, and the last match wins: "SELECT missing" finds the
    // entry for "SELECT missing FROM data" but not "SELECT * FROM missing". Without a match the
    // result is empty, which fails any comparison with a sample.
    QString found;
    for (const auto& [w, text] : texts)
        if (w.contains(where))
            found = text;
    return found;
}

} // namespace

void TestTranslations::everyWindowAndBoxSpeaksGerman()
{
    // Each run gets its own folder, because the tour creates files under fixed names and would
    // otherwise meet those of the run before.
    QTemporaryDir englishDir;
    QTemporaryDir germanDir;
    const Texts english = tour(englishDir.path());
    Texts german;
    {
        // The translations live only in this block, so the English tour has to come first or run
        // outside it, and the checks afterwards no longer depend on them.
        const Translations translations({"de"});
        german = tour(germanDir.path());
    }
    compareLanguages(english, german);

    // Samples of what a German reader expects, quotation marks included.
    QCOMPARE(find(german, "StatusBar1(QStatusBar):message"), QStringLiteral("Karte 1 von 3"));
    QCOMPARE(find(german, "PickerLabel(QLabel):text"), QStringLiteral("Wählen Sie eine Nummer von 1 bis 3"));
    // The field name Nom is the card file's data and stays as it is inside the German sentence;
    // only the words around it are translated.
    QVERIFY(german.contains({"inform:text", "Die Kartei ist zurzeit sortiert nach:\n\nNom: Absteigend\n"}));
    QVERIFY(german.contains({"inform:text", QString("Export nach „%1/cards.orvn“ nicht möglich, denn das ist die "
                                                    "geöffnete Kartei.")
                                                .arg(germanDir.path())}));
    // This comes from text.orvn, the file of x bytes opened in the start window.
    QVERIFY(german.contains({"failure:text", "Die Datei ist keine Datenbank"}));
    // A write that fails while exporting is told in German, the system's words included.
    QVERIFY(german.contains({"failure:text", "„/dev/full“ kann nicht geschrieben werden: "
                                             "Auf dem Datenträger ist kein Platz mehr frei"}));
}

void TestTranslations::everyFailureSpeaksGerman()
{
    QTemporaryDir englishDir;
    QTemporaryDir germanDir;
    const Texts english = failures(englishDir.path());
    Texts german;
    {
        const Translations translations({"de"});
        german = failures(germanDir.path());
    }
    compareLanguages(english, german);
    QCOMPARE(find(german, "SELECT * FROM missing"), QStringLiteral("Die Tabelle „missing“ gibt es nicht"));
    QCOMPARE(find(german, "SELECT missing"), QStringLiteral("Die Spalte „missing“ gibt es nicht"));
    QCOMPARE(find(german, "INSERT INTO data (missing)"),
             QStringLiteral("Die Tabelle „data“ hat keine Spalte namens „missing“"));
    QCOMPARE(find(german, "SELEKT"), QStringLiteral("Syntaxfehler bei „SELEKT“"));
    // A message without a translation isn't dropped: German puts an introduction before it and
    // keeps the original words.
    QCOMPARE(find(german, "runtime_error"), QStringLiteral("Meldung der Datenbank oder des Systems: "
                                                           "a text nobody translated"));
    // Searches by text and not by place. The four ExportWrite entries share one key, and find()
    // would return only the last of them.
    const auto shown = [&german](const QString& text) {
        return std::any_of(german.begin(), german.end(), [&text](const auto& entry) { return entry.second == text; });
    };
    QVERIFY(shown("„/media/out.txt“ kann nicht geschrieben werden: Auf dem Datenträger ist kein Platz mehr frei"));
    QVERIFY(shown("„/media/out.txt“ kann nicht geschrieben werden: Ein-/Ausgabefehler"));
    QVERIFY(shown("„/media/pipe“ kann nicht geschrieben werden: Die Gegenseite der Pipe ist geschlossen"));
    QVERIFY(shown("„/media/small“ kann nicht geschrieben werden: Das Speicherkontingent ist überschritten"));
}

void TestTranslations::toolkitDialogsSpeakGerman()
{
    const Texts english = toolkitTexts();
    Texts german;
    {
        const Translations translations({"de"});
        german = toolkitTexts();
    }
    compareLanguages(english, german);
    QVERIFY(german.contains({"box:button", "&Ja"}));
    QVERIFY(german.contains({"box:button", "&Nein"}));
    // Cancel is accepted with or without its shortcut mark. File dialog buttons are recorded under
    // another key, so this one has to come from a message box.
    QVERIFY(german.contains({"box:button", "&Abbrechen"}) || german.contains({"box:button", "Abbrechen"}));
}

void TestTranslations::englishIsUntouchedBeforeAndAfter()
{
    // A German run leaves nothing behind: the same tour reads the same English.
    QTemporaryDir before;
    QTemporaryDir after;
    Texts first = tour(before.path());
    {
        const Translations translations({"de"});
        QTemporaryDir german;
        // The result is thrown away; the tour is run only for what it might leave behind in the
        // process.
        tour(german.path());
    }
    Texts second = tour(after.path());
    // The folder names are random and appear in some texts, so each run's own folder is replaced:
    // a text naming cards.orvn reads "FOLDER/cards.orvn" in both. Without this the comparison
    // below could never succeed.
    for (Texts* texts : {&first, &second})
        for (auto& entry : *texts)
            entry.second.replace(texts == &first ? before.path() : after.path(), "FOLDER");
    QCOMPARE(second, first);
    // Two empty records would be equal as well; this makes sure the tour recorded something, and
    // in English.
    QVERIFY(first.contains({"inform:text", "No data to export."}));
}

// The German page is chosen only if the language is German and the file is there. If either is
// lacking, the English page has to open.
void TestTranslations::helpOpensTheGermanPage_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("germanPageInstalled");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German, page there") << QStringList{"de"} << true << "help.de.html";
    QTest::newRow("German, page missing") << QStringList{"de"} << false << "help.html";
    QTest::newRow("English, German page there") << QStringList{"C"} << true << "help.html";
}

void TestTranslations::helpOpensTheGermanPage()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, germanPageInstalled);
    QFETCH(QString, expected);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString germanPage = folder + "/help.de.html";
    // A page left by an earlier row or an aborted run would make the "page missing" row find one.
    QFile::remove(germanPage);
    if (germanPageInstalled) {
        // An empty file will do, since only its presence counts: the handler set below catches the
        // address before anything reads the page.
        QFile page(germanPage);
        QVERIFY(page.open(QIODevice::WriteOnly));
    }
    // A failing QVERIFY returns at once, so the clean-up is tied to leaving the function and not
    // placed at its end. The same goes for the handler below.
    const auto removePage = qScopeGuard([&] { QFile::remove(germanPage); });

    const Translations translations(languages);
    // Sends file addresses to openUrl for as long as the handler is set, so no browser starts and
    // the test can compare what would have been opened.
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    const auto unsetHandler = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });
    opened_.clear();
    TestPrompts prompts;
    {
        TMainForm start(prompts);
        start.show();
        // The click is aimed at a point inside the link, so the window has to be on screen and
        // laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&start));
        auto* help = child<QWidget>(start, "AppHelpLink");
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
    }
    QTemporaryDir dir;
    makeCards(dir.path() + "/cards.orvn", 1);
    {
        TDBeditor editor(dir.path() + "/cards.orvn", prompts, nullptr);
        editor.LoadState();
        child<QAction>(editor, "MenuHelpHelp")->trigger();
    }
    const QUrl page = QUrl::fromLocalFile(folder + "/" + expected);
    // The page is expected twice: once from the link in the start window and once from the
    // editor's Help menu. Comparing the whole list also catches a page that opens too often.
    QCOMPARE(opened_, (QList<QUrl>{page, page}));
    QVERIFY(prompts.shown.isEmpty());
}

namespace {

/// The outline of a help page: per section, how many headings, paragraphs,
/// list items, terms and table rows it holds, and where it links to.
QStringList outline(const QString& fileName)
{
    // A file that can't be read yields one line with its path, so the comparison fails with a
    // readable reason and not with two empty lists that agree.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {"cannot read " + fileName};
    const QString page = QString::fromUtf8(file.readAll());
    // The short match ends a section at the first closing tag, and the dot also matches line ends,
    // so a body can span many lines. The id must be the first attribute for a section to be seen.
    static const QRegularExpression section(QStringLiteral("<section id=\"([^\"]+)\"(.*?)</section>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression link(QStringLiteral("href=\"(#[^\"]+)\""));
    QStringList lines;
    for (auto it = section.globalMatch(page); it.hasNext();) {
        const auto found = it.next();
        const QString body = found.captured(2);
        QString line = found.captured(1);
        // Counts opening tags by their first characters. "<p>" and "<p " are counted apart so that
        // "<pre" isn't taken for a paragraph. A section "find" with one heading and two plain
        // paragraphs starts "find <h3:1 <p>:2 <p :0".
        for (const char* tag : {"<h3", "<p>", "<p ", "<li", "<dt", "<tr", "<div class=\"note\""})
            line += QString(" %1:%2").arg(tag).arg(body.count(QLatin1String(tag)));
        // Only links within the page are listed, in the order they occur, so a link to the wrong
        // section or in another place shows up as a difference.
        for (auto links = link.globalMatch(body); links.hasNext();)
            line += " " + links.next().captured(1);
        lines << line;
    }
    return lines;
}

} // namespace

void TestTranslations::germanHelpPageFollowsTheEnglish()
{
    // A paragraph added to the English page and not to the German one fails here.
    const QString folder = QStringLiteral(ORVANE_SOURCE_DIR "/help/");
    // The pages are read from the source tree, not from beside the program, where
    // helpOpensTheGermanPage creates and removes a help.de.html of its own.
    const QStringList english = outline(folder + "help.html");
    // Guards against an empty agreement: if the pattern matched nothing, both outlines would be
    // empty and equal. An unreadable English page, with its single line, is stopped here too.
    QVERIFY(english.size() > 10);
    QCOMPARE(outline(folder + "help.de.html"), english);
}

int main(int argc, char* argv[])
{
    // Must come before QApplication. The child gets only the variables of its row, so it may have
    // no display to connect to, and QCoreApplication needs none. Any other arguments go on to
    // QtTest.
    if (argc == 2 && qstrcmp(argv[1], kChosenLanguage) == 0) {
        QCoreApplication application(argc, argv);
        // Prints the language alone on a line, which is all the parent reads; an empty line stands
        // for English.
        std::printf("%s\n", qPrintable(orvane::translationLanguage(orvane::userLanguages())));
        return 0;
    }
    QApplication application(argc, argv);
    TestTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
