// Values of megabytes in the real card editor: shown at once, opened for
// editing in the long-text editor, saved byte for byte.

#include "store/CardFile.h"
#include "support/EditorWindow.h"
#include "support/FindChild.h"
#include "support/RawDb.h"
#include "support/TestPrompts.h"
#include "windows/CardGridModel.h"
#include "windows/CardText.h"
#include "windows/LongTextEdit.h"
#include "windows/dbeditor.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

using orvane::LongTextEdit;
using orvane::TDBeditor;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::child;
using orvane::test::status;

namespace {

// Drives the card editor as a user would and then reads the card file through a separate database
// connection, so that what counts is the stored text and not what a widget reports. The usual path
// is a fresh file with two cards, the editor window opened on it, a double click on the first
// value, keys or a paste, and a click on the Next button, which makes the open edit reach the
// file. Data rows supply the value, the action and the expected result. Helpers above the test
// class build files, find cells and measure how the long-text editor broke up its lines.
constexpr qsizetype kTenMegabytes = 10'000'000;

/// A card file with the fields Note (TEXT) and Age (INTEGER): the first card
/// holds the bytes `note` and 7, the second "short" and 8.
QString cardFileOfBytes(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // The name is fixed, so one directory holds one such file. That is enough because init() makes
    // a new directory for each data row.
    const QString path = dir.filePath(QStringLiteral("long.orvn"));
    orvane::createCardFile(path.toStdString(),
                           {{"Note", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}});
    RawDb db(path.toStdString());
    sqlite3_stmt* insert = nullptr;
    // One statement adds both cards. The second gives the Next button somewhere to go, and leaving
    // the first card is what makes the tests' edits reach the file.
    if (sqlite3_prepare_v2(db.handle(), "INSERT INTO data (field0, field1) VALUES (?, 7), ('short', 8)", -1, &insert,
                           nullptr)
        != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db.handle()));
    // The length is passed explicitly and SQLite does not check that the bytes are UTF-8, so a
    // lone FF is stored as it is. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_text64(insert, 1, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    // An INSERT that succeeds steps to SQLITE_DONE, not SQLITE_OK. The result is kept aside so
    // that the statement can be finalized before the outcome is examined.
    const int stepped = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (stepped != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db.handle()));
    return path;
}

QString cardFile(const QTemporaryDir& dir, const QString& note)
{
    return cardFileOfBytes(dir, note.toUtf8());
}

// Reads the first card's note as raw bytes over a connection of its own, so an edit still held by
// the window does not count as stored. Use this one where the value may not be valid UTF-8:
// decoding would turn different bad bytes into the same replacement character and hide a
// difference.
QByteArray storedBytes(const QString& path)
{
    return QByteArray::fromStdString(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id = 1"));
}

// Decodes the note as UTF-8, which suits values that began as a QString. Bytes that are no UTF-8
// become U+FFFD here, so tests about such bytes compare storedBytes() instead.
QString storedNote(const QString& path)
{
    return QString::fromStdString(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id = 1"));
}

/// `length` characters of one of a few shapes of text.
QString longText(const QString& shape, qsizetype length)
{
    // Each shape is repeated until it is at least `length` long and then cut, so the text may
    // first grow past the reserved room by part of a repeat. `length` must be above zero, because
    // the last character is looked at below.
    QString text;
    text.reserve(length + 2);
    if (shape == QLatin1String("words")) {
        while (text.size() < length)
            text += QStringLiteral("card values of any length ");
    } else if (shape == QLatin1String("lines")) {
        while (text.size() < length)
            text += QStringLiteral("a line of text for the card file, written the way people write notes.\n");
    } else { // one run without a space, a character outside the BMP now and then
        // A repeat is 4095 + 2 = 4,097 UTF-16 units, one more than a piece of 4,096. The first
        // emoji thus takes units 4095 and 4096, just where a plain cut after 4,096 units would
        // part its two halves.
        while (text.size() < length)
            text += QString(4095, QLatin1Char('x')) + QStringLiteral("\U0001F600");
    }
    text.truncate(length);
    // The cut counts UTF-16 units and can land inside an emoji. The lone first half is dropped,
    // since it has no UTF-8 form and could not come back from the file; the text is then one unit
    // shorter than asked. For a run of 4,096 that leaves 4,095.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QAbstractItemView* grid(TDBeditor& editor)
{
    return child<QAbstractItemView>(editor, "DataListBox");
}

// Rows follow the order of the fields, so row 0 is Note and row 1 is Age; column 1 holds the
// values.
QModelIndex valueCell(TDBeditor& editor, int row)
{
    return grid(editor)->model()->index(row, 1);
}

/// Opens a value cell for editing the way a user does, with a double click.
QWidget* openCell(TDBeditor& editor, int row)
{
    // The rectangle is taken before the clicks, in viewport coordinates, which is why the events
    // go to the viewport and not to the view. The widget returned is whatever editor the cell
    // opened, or null if none did. Callers cast it to the kind they expect and check the result,
    // so the wrong kind of editor fails the test there.
    QAbstractItemView* view = grid(editor);
    const QPoint centre = view->visualRect(valueCell(editor, row)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    return view->indexWidget(valueCell(editor, row));
}

/// How many pixels of a cell differ from its most common colour: zero for
/// a cell painted empty.
int inkIn(TDBeditor& editor, const QModelIndex& cell)
{
    QAbstractItemView* view = grid(editor);
    // The rectangle is drawn in by a pixel on each side to keep lines at the cell's border out of
    // the count.
    const QImage image = view->viewport()->grab(view->visualRect(cell).adjusted(1, 1, -1, -1)).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The most common colour is taken for the background, so no colour of a theme is assumed. A
    // cell of 100 by 20 pixels with 1,900 of one colour gives 2,000 - 1,900 = 100. Smoothed edges
    // of letters count as ink too.
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return image.width() * image.height() - most;
}

/// The document position of the long-text editor's n-th paragraph break.
int breakPosition(LongTextEdit& edit, int n)
{
    // Breaks are counted from 0, and the document must have more than `n` of them. A block's
    // length includes its separator, so position + length - 1 is the separator itself. With pieces
    // of 4,096, break 0 is at 4096 and break 1 at 4097 + 4097 - 1 = 8193; the cursor one further
    // on stands at the start of the next piece.
    QTextBlock block = edit.document()->firstBlock();
    for (int i = 0; i < n; ++i)
        block = block.next();
    return block.position() + block.length() - 1;
}

/// The length of each paragraph the long-text editor lays out.
QList<int> pieceLengths(const LongTextEdit& edit)
{
    // One is taken off each length because Qt counts the paragraph separator, even for the last
    // block. "two\nlines" gives 3 and 5. The list has at least one entry, as a text document is
    // not without a block, so callers may take its maximum.
    QList<int> lengths;
    for (QTextBlock block = edit.document()->firstBlock(); block.isValid(); block = block.next())
        lengths.push_back(block.length() - 1);
    return lengths;
}

} // namespace

// Qt Test calls init() before and cleanup() after each data row, so rows share neither a card file
// nor recorded prompts. The editors are locals of the test methods and are gone before cleanup()
// drops the two members they depend on. The clipboard is shared by the whole process, so a test
// that pastes fills it first.
class TestLongValues : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shownBeginning_data();
    void shownBeginning();
    void tenMegabyteValues_data();
    void tenMegabyteValues();
    void editsReachTheValueWhole_data();
    void editsReachTheValueWhole();
    void carriageReturnsAreKept();
    void editorForEachValue_data();
    void editorForEachValue();
    void everyBreakComesBack_data();
    void everyBreakComesBack();
    void pasteKeepsEveryCharacter_data();
    void pasteKeepsEveryCharacter();
    void returnEndsTheEdit_data();
    void returnEndsTheEdit();
    void pairAtThePieceBreakStaysWhole_data();
    void pairAtThePieceBreakStaysWhole();
    void untouchedBytesStay_data();
    void untouchedBytesStay();
    void pasteMakesAShortValueLong_data();
    void pasteMakesAShortValueLong();

private:
    std::unique_ptr<TDBeditor> open(const QString& path);

    std::unique_ptr<QTemporaryDir> dir_;
    // Handed by reference to each editor opened, so it has to outlive them.
    std::unique_ptr<TestPrompts> prompts_;
};

void TestLongValues::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompts_ = std::make_unique<TestPrompts>();
}

// No test meets an error box or a question it did not answer.
void TestLongValues::cleanup()
{
    // The failures are copied out first because the next line destroys their source. The check
    // comes last because QVERIFY2 returns when it fails, which would leave the directory and the
    // prompts in place until the next init().
    const QStringList failures = prompts_->failures();
    prompts_.reset();
    dir_.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

std::unique_ptr<TDBeditor> TestLongValues::open(const QString& path)
{
    return orvane::test::openEditor(path, *prompts_);
}

// The limit is 1,000 UTF-16 units, whatever number of bytes they take, and an ellipsis is added
// only when something was left out. The rows of two-byte and three-byte characters hold 2,000 and
// 3,000 bytes for the same 1,000 characters, so a limit applied to bytes would fail them.
void TestLongValues::shownBeginning_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");

    const QString ellipsis(QChar(0x2026));
    const QString x999(999, QLatin1Char('x'));
    const QString x1000(1000, QLatin1Char('x'));
    const QString e1000(1000, QChar(0xE9));
    const QString euro1000(1000, QChar(0x20AC));
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("two lines") << QByteArray("two\nlines") << QStringLiteral("two\nlines");
    QTest::newRow("a thousand characters") << x1000.toUtf8() << x1000;
    QTest::newRow("one more") << (x1000 + 'y').toUtf8() << x1000 + ellipsis;
    QTest::newRow("megabytes") << QByteArray(4'000'000, 'x') << x1000 + ellipsis;
    QTest::newRow("a thousand of two bytes") << e1000.toUtf8() << e1000;
    QTest::newRow("more of two bytes") << (e1000 + e1000).toUtf8() << e1000 + ellipsis;
    QTest::newRow("a thousand of three bytes") << euro1000.toUtf8() << euro1000;
    QTest::newRow("more of three bytes") << (euro1000 + euro1000).toUtf8() << euro1000 + ellipsis;
    // 999 letters and the emoji make 1,001 units, and a cut at 1,000 would leave half of the
    // emoji. The text shown stops at 999 instead. In the next row 998 + 2 is exactly 1,000, so
    // nothing is cut and no ellipsis appears.
    QTest::newRow("a pair across the limit stays whole") << (x999 + emoji + "x").toUtf8() << x999 + ellipsis;
    QTest::newRow("a pair up to the limit") << (x999.left(998) + emoji).toUtf8() << x999.left(998) + emoji;
    // Each FF byte decodes to one replacement character, so 3,000 bytes count as 3,000 characters
    // and are cut like other text.
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray(3000, '\xFF') << QString(1000, QChar::ReplacementCharacter) + ellipsis;
}

void TestLongValues::shownBeginning()
{
    // The function is called directly, without a window. The view passes the length along, so the
    // text does not end at a zero byte, and it only borrows the bytes of `stored`.
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QCOMPARE(orvane::boundedBeginning(std::string_view(stored.constData(), static_cast<std::size_t>(stored.size()))),
             shown);
}

void TestLongValues::tenMegabyteValues_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("typed");

    QTest::newRow("words on one line, a character appended") << "words"
                                                             << "!";
    QTest::newRow("one run without spaces, a character appended") << "run"
                                                                  << "!";
    QTest::newRow("lines, a character appended") << "lines"
                                                 << "!";
    // Nothing is typed here, so the row shows that merely opening a value and moving on leaves it
    // as it was.
    QTest::newRow("one run without spaces, opened and left as it was") << "run"
                                                                       << "";
}

void TestLongValues::tenMegabyteValues()
{
    QFETCH(QString, shape);
    QFETCH(QString, typed);

    const QString value = longText(shape, kTenMegabytes);
    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 2"));

    // The cell holds the whole value but paints only its beginning, and paints it.
    const QModelIndex cell = valueCell(*editor, 0);
    // Long values are compared with QVERIFY rather than QCOMPARE, so the texts themselves are not
    // put into a failure message.
    QVERIFY(cell.data(Qt::EditRole).toString() == value);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid(*editor)->itemDelegateForIndex(cell));
    QVERIFY(delegate);
    QString shown = delegate->displayText(cell.data(Qt::DisplayRole), QLocale());
    // At most 1,000 characters and the ellipsis.
    QVERIFY2(shown.size() <= 1001, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    shown.chop(1);
    // The delegate shows line feeds as U+2028, so they are turned back before the comparison. None
    // of the three shapes contains a U+2028 of its own, so the replacement cannot hide a
    // difference.
    QVERIFY(value.startsWith(shown.replace(QChar::LineSeparator, QLatin1Char('\n'))));
    QVERIFY(inkIn(*editor, cell) > 20);

    auto* edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);
    QVERIFY(edit->value() == value);
    // The long-text editor takes more room than one row.
    QVERIFY(edit->height() >= 5 * edit->fontMetrics().lineSpacing());
    // The editor is placed in the viewport's coordinates, so the two bottoms can be compared
    // directly. Being taller than its row must not push it out of view.
    QVERIFY(edit->geometry().bottom() <= grid(*editor)->viewport()->rect().bottom());
    if (!typed.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
    }
    QVERIFY(edit->value() == value + typed);
    // The editor is still open at this point. Moving to the next card has to take over its text
    // and write it, and the file is read only after the status shows that the move happened.
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    const QString note = storedNote(path);
    // Sizes are compared first because two numbers make a readable failure where two texts of
    // megabytes would not.
    QCOMPARE(note.size(), value.size() + typed.size());
    QVERIFY(note == value + typed);
    QCOMPARE(RawDb(path.toStdString()).integrityCheck(), std::string("ok"));
}

namespace {

// The data table carries these as int, so the enum needs no registration with Qt's type system.
// The row table casts one way and the test casts back.
enum class Action {
    Type,
    Backspace,
    Delete,
    ShiftReturn,
    PasteThenType,
    TypeThenUndo,
    TypeThenEscape,
    DeleteThenUndo,
    SelectAllThenType,
    CopyThenPasteAtEnd
};

} // namespace

void TestLongValues::editsReachTheValueWhole_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("breakBefore"); // the cursor goes just after this break, -1: to the start
    QTest::addColumn<int>("offset");      // characters from there; negative goes back
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("expected");

    // Ten thousand characters without a space: the editor breaks them into
    // pieces of 4,096. Breaks 0 and 1 are the editor's own.
    QString run;
    // The 10,000 characters fall into pieces of 4,096, 4,096 and 1,808. The breaks are at document
    // positions 4096 and 8193, so after break 0 a document position is one more than the position
    // in the value, and after break 1 two more.
    for (int i = 0; i < 1000; ++i)
        run += QStringLiteral("abcdefghij");
    // Builds an expected value by applying the change to a copy of `run`. The positions used in
    // these changes count characters of the value, without the editor's own breaks.
    const auto with = [&run](auto change) {
        QString v = run;
        change(v);
        return v;
    };
    const auto a = [](Action action) { return static_cast<int>(action); };

    // The cursor is at 4096 + 1 = 4097, the start of the second piece. Taking away only the break
    // there would change nothing in the value, so the key must also remove character 4095.
    QTest::newRow("Backspace after the editor's break takes the character before it")
        << run << 0 << 0 << a(Action::Backspace) << with([](QString& v) { v.remove(4095, 1); });
    // An offset of -1 puts the cursor at 4096, before the break, where Delete has to reach over it
    // to character 4096 of the value.
    QTest::newRow("Delete before the editor's break takes the character after it")
        << run << 0 << -1 << a(Action::Delete) << with([](QString& v) { v.remove(4096, 1); });
    QTest::newRow("Shift+Return at the editor's break is a line break of the value")
        << run << 0 << 0 << a(Action::ShiftReturn) << with([](QString& v) { v.insert(4096, QLatin1Char('\n')); });
    QTest::newRow("typing before both breaks moves them along")
        << run << -1 << 10 << a(Action::Type) << with([](QString& v) { v.insert(10, QStringLiteral("Z")); });
    // A paste into a piece makes it nearly twice as long; typing on past
    // that breaks the line again, as a loaded one would be broken.
    QTest::newRow("typing on after a paste into a piece")
        << run << 0 << 10 << a(Action::PasteThenType) << with([](QString& v) {
               // The cursor is at document position 4097 + 10 = 4107, which is 4106 in the value.
               // The paste of 3,996 makes the piece 4096 + 3996 = 8,092 long, still within two
               // pieces (8,192). The 200 typed characters would make it 8,292, so it has to be
               // broken while typing.
               v.insert(4106,
                        QString(LongTextEdit::kPieceLength - 100, QLatin1Char('P')) + QString(200, QLatin1Char('T')));
           });
    QTest::newRow("typing dropped with Escape gives the value back")
        << run << 1 << 5 << a(Action::TypeThenEscape) << run;
    // Undo would bring the deleted break back as one typed by the user.
    QTest::newRow("a stretch over a break deleted, then Ctrl+Z")
        << run << 0 << -3 << a(Action::DeleteThenUndo) << with([](QString& v) { v.remove(4094, 4); });
    QTest::newRow("everything selected and typed over") << run << 0 << 0 << a(Action::SelectAllThenType) << "Z";
    QTest::newRow("a stretch over a break copied and pasted at the end")
        << run << 0 << -7 << a(Action::CopyThenPasteAtEnd) << run + run.mid(4090, 10);

    const QString lines = QStringLiteral("two\nlines");
    QTest::newRow("a short value of two lines gets a third")
        << lines << 0 << 5 << a(Action::ShiftReturn) << QStringLiteral("two\nlines\n");
    // One Ctrl+Z has to take back all three typed letters, as the whole of `lines` is expected.
    // Undo does work here, unlike after the deletion over an editor's break above.
    QTest::newRow("typing undone in a short value of two lines") << lines << 0 << 2 << a(Action::TypeThenUndo) << lines;
    QTest::newRow("a line typed into a short value of two lines")
        << lines << -1 << 3 << a(Action::Type) << QStringLiteral("twoZ\nlines");
}

void TestLongValues::editsReachTheValueWhole()
{
    QFETCH(QString, value);
    QFETCH(int, breakBefore);
    QFETCH(int, offset);
    QFETCH(int, action);
    QFETCH(QString, expected);

    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    // A QPointer, because Escape closes the editor and it may be destroyed while the test still
    // looks at it.
    QPointer<LongTextEdit> edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);

    QTextCursor cursor = edit->textCursor();
    // The added 1 steps over the break, so offset 0 is the first character after it and -1 lands
    // just before it. With breakBefore at -1 the offset counts from the start of the document.
    cursor.setPosition((breakBefore < 0 ? 0 : breakPosition(*edit, breakBefore) + 1) + offset);
    edit->setTextCursor(cursor);
    switch (static_cast<Action>(action)) {
    case Action::Type:
        QTest::keyClicks(edit, QStringLiteral("Z"));
        break;
    case Action::Backspace:
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    case Action::Delete:
        QTest::keyClick(edit, Qt::Key_Delete);
        break;
    case Action::ShiftReturn:
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        break;
    case Action::PasteThenType:
        QGuiApplication::clipboard()->setText(QString(LongTextEdit::kPieceLength - 100, QLatin1Char('P')));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(edit, QString(200, QLatin1Char('T')));
        break;
    case Action::TypeThenUndo:
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Action::TypeThenEscape:
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QTest::keyClick(edit, Qt::Key_Escape);
        break;
    case Action::DeleteThenUndo:
        // From 4094, five steps select characters 4094 and 4095, the editor's break, then 4096 and
        // 4097. Four characters of the value go, although five positions were selected.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Action::SelectAllThenType:
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("Z"));
        break;
    case Action::CopyThenPasteAtEnd:
        // From 4090, eleven steps cover six characters, the editor's break and four more. The
        // clipboard must hold only the ten characters, or the editor's break would reach other
        // programs as a line feed.
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), value.mid(4090, 10));
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    // However the value was edited, no line the editor lays out is longer
    // than twice a piece: every key would lay out a longer one again.
    if (edit && grid(*editor)->indexWidget(valueCell(*editor, 0)) == edit) {
        // After Escape the cell has no editor and there is nothing to measure, so this runs only
        // while the same editor is still in the cell.
        const QList<int> pieces = pieceLengths(*edit);
        QVERIFY2(*std::max_element(pieces.begin(), pieces.end()) <= 2 * LongTextEdit::kPieceLength,
                 qPrintable(QString::number(*std::max_element(pieces.begin(), pieces.end()))));
    }
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    QCOMPARE(storedNote(path), expected);
}

void TestLongValues::carriageReturnsAreKept()
{
    // Lines ended the Windows way, long enough for the long-text editor,
    // whose document makes a paragraph break of each CR LF.
    QString value;
    for (int i = 0; i < 100; ++i)
        value += QStringLiteral("a line ended the Windows way\r\n");

    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    auto* cell = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(cell);
    // The value ends in CR LF, so the cursor goes to an empty last paragraph and the character
    // typed comes after the final pair.
    QTest::keyClick(cell, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cell, QStringLiteral("!"));
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QCOMPARE(storedNote(path), value + QStringLiteral("!"));
}

void TestLongValues::editorForEachValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("longEditor");
    QTest::addColumn<int>("lines"); // the lines the long-text editor shows

    const QString x1000(1000, QLatin1Char('x'));
    QTest::newRow("a thousand characters: the line edit") << x1000 << false << 1;
    QTest::newRow("one more: the long-text editor") << x1000 + 'y' << true << 1;
    // A thousand characters to a reader, but 999 + 2 = 1,001 UTF-16 units. The choice of editor
    // counts units, so this is over the limit.
    QTest::newRow("a thousand with a pair at the end: the long-text editor")
        << x1000.left(999) + QStringLiteral("\U0001F600") << true << 1;
    QTest::newRow("two lines: the long-text editor") << QStringLiteral("two\nlines") << true << 2;
    QTest::newRow("a carriage return: the long-text editor") << QStringLiteral("two\rlines") << true << 2;
    QTest::newRow("CR LF: the long-text editor, one break") << QStringLiteral("two\r\nlines") << true << 2;
    QTest::newRow("U+2029: the long-text editor") << QStringLiteral("two\u2029lines") << true << 2;
    QTest::newRow("every kind of break: one line after each")
        << QStringLiteral("LF\nCR\rCRLF\r\nPS\u2029FDD0\uFDD0FDD1\uFDD1end\r\n") << true << 8;
    // U+FDD0 breaks a line once a value is in the long-text editor, as the row above shows, but it
    // is no reason by itself to open that editor.
    QTest::newRow("U+FDD0 in a short value: the line edit") << QStringLiteral("a\uFDD0b") << false << 1;
    QTest::newRow("a word: the line edit") << QStringLiteral("word") << false << 1;
}

void TestLongValues::editorForEachValue()
{
    QFETCH(QString, value);
    QFETCH(bool, longEditor);
    QFETCH(int, lines);

    auto editor = open(cardFile(*dir_, value));
    QWidget* cell = openCell(*editor, 0);
    QVERIFY(cell);
    // Both casts are checked, so an editor of some third kind fails as well. The `lines` column
    // matters only for the long-text editor.
    QCOMPARE(qobject_cast<LongTextEdit*>(cell) != nullptr, longEditor);
    QCOMPARE(qobject_cast<QLineEdit*>(cell) != nullptr, !longEditor);
    if (auto* edit = qobject_cast<LongTextEdit*>(cell))
        QCOMPARE(edit->document()->blockCount(), lines);
    QTest::keyClick(cell, Qt::Key_Escape);
}

void TestLongValues::everyBreakComesBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("where"); // "end", "start" or "none"
    QTest::addColumn<QString>("expected");

    // U+2028 is among them although it does not start a new paragraph: it has to come back from
    // within its line.
    const QString mixed = QStringLiteral("LF\nCR\rCRLF\r\nPS\u2029FDD0\uFDD0FDD1\uFDD1LS\u2028end");
    QString longLines; // 100,000 characters: lines of every ending, one over a piece long
    // Each round is 37 + 5,000 + 2 = 5,039 characters. Its run of 5,000 is broken after 4,096, so
    // breaks of the editor's own stand among the CR, LF and CR LF of the value and must be told
    // apart from them when the text is read back.
    while (longLines.size() < 100'000)
        longLines += QStringLiteral("windows line\r\nold mac line\runix line\n") + QString(5000, QLatin1Char('r'))
                     + QStringLiteral("\r\n");
    QString megabyte; // the CR LF value that used to stay in the line edit
    while (megabyte.size() < 1'000'000)
        megabyte += QStringLiteral("a line of a text file written on Windows\r\n");

    QTest::newRow("every kind of break, typed at the end") << mixed << "end" << mixed + "!";
    QTest::newRow("every kind of break, typed at the start") << mixed << "start"
                                                             << "!" + mixed;
    QTest::newRow("every kind of break, opened and left") << mixed << "none" << mixed;
    QTest::newRow("a long value of mixed lines, typed at the end") << longLines << "end" << longLines + "!";
    QTest::newRow("a long value of mixed lines, typed at the start") << longLines << "start"
                                                                     << "!" + longLines;
    QTest::newRow("a megabyte of CR LF lines, typed at the end") << megabyte << "end" << megabyte + "!";
    // The last break is a bare CR with an empty paragraph behind it. Typing there must not turn it
    // into a line feed.
    QTest::newRow("ending in a carriage return")
        << QStringLiteral("two\rlines\r") << "end" << QStringLiteral("two\rlines\r!");
    QTest::newRow("ending in CR LF") << QStringLiteral("two\r\n") << "start" << QStringLiteral("!two\r\n");
}

void TestLongValues::everyBreakComesBack()
{
    QFETCH(QString, value);
    QFETCH(QString, where);
    QFETCH(QString, expected);

    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    auto* edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);
    if (where != QLatin1String("none")) {
        // Typing at the start moves all the breaks along by one, while typing at the end moves
        // none. Between them they show whether what is remembered about each break follows the
        // text.
        QTest::keyClick(edit, where == QLatin1String("end") ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("!"));
    }
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    QVERIFY2(storedNote(path) == expected, "the stored value differs");
}

void TestLongValues::pasteKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("overEverything"); // Ctrl+A first; otherwise pasted at the end

    QString lines; // CR LF lines of words, a few ended otherwise
    while (lines.size() < kTenMegabytes)
        lines += QStringLiteral("pasted from another program\r\nand a bare return\rand a line feed\n");
    // A repeat is 63 characters, so the cut comes ten characters into one, within its first words.
    // No CR LF is parted.
    lines.truncate(kTenMegabytes);
    const QString two = QStringLiteral("two\nlines");
    // Small enough that a paste laid out whole fails in seconds, not minutes.
    QTest::newRow("a run of 100,000 characters, over everything")
        << two << longText(QStringLiteral("run"), 100'000) << true;
    QTest::newRow("10 MB of one run without spaces, pasted at the end")
        << two << longText(QStringLiteral("run"), kTenMegabytes) << false;
    QTest::newRow("10 MB of words on one line, over everything")
        << two << longText(QStringLiteral("words"), kTenMegabytes) << true;
    QTest::newRow("10 MB of lines of every ending, pasted at the end") << two << lines << false;
    // A paste at the end joins the line already there, so the existing last piece and the start of
    // the paste have to be broken up together.
    QTest::newRow("a run pasted into a long run")
        << longText(QStringLiteral("run"), 20'000) << longText(QStringLiteral("run"), 50'000) << false;
}

void TestLongValues::pasteKeepsEveryCharacter()
{
    QFETCH(QString, value);
    QFETCH(QString, pasted);
    QFETCH(bool, overEverything);

    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    auto* edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);
    QGuiApplication::clipboard()->setText(pasted);
    if (overEverything)
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    // The document lays out a line as soon as it holds it: a line of
    // megabytes handed over whole freezes the window, even when it is
    // broken into pieces right after.
    int longestHanded = 0;
    QTextDocument* document = edit->document();
    const auto watch = connect(document, &QTextDocument::contentsChange, edit, [&](int position, int, int added) {
        // The change may have touched several blocks, so they are walked from the first to the one
        // holding its end. If that end is past the document, `last` is invalid, matches no block,
        // and the walk goes on to the final block.
        const QTextBlock last = document->findBlock(position + added);
        for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
            longestHanded = std::max(longestHanded, block.length() - 1);
            if (block == last)
                break;
        }
    });
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Ended right after the paste, so the later keys are not measured and the lambda, which refers
    // to locals of this method, is not called again.
    disconnect(watch);
    QVERIFY2(longestHanded <= 2 * LongTextEdit::kPieceLength, qPrintable(QString::number(longestHanded)));

    // Laid out in pieces like a loaded value, not as one line of megabytes.
    int longest = 0;
    // The watch above looked at lines as they were handed over. This looks at how the document was
    // left.
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    QVERIFY2(longest <= 2 * LongTextEdit::kPieceLength, qPrintable(QString::number(longest)));
    if (overEverything) {
        // Over everything, the paste is in the very pieces of the same value loaded.
        LongTextEdit loaded;
        // Only a paste over everything can be compared this way. One made at the end continues an
        // existing line, so its pieces need not begin where those of a freshly loaded value do.
        loaded.setValue(pasted);
        QCOMPARE(pieceLengths(*edit), pieceLengths(loaded));
    }

    QTest::keyClick(edit, Qt::Key_Return); // done
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    const QByteArray expected = (overEverything ? pasted : value + pasted).toUtf8();
    const QByteArray stored = storedBytes(path);
    QCOMPARE(stored.size(), expected.size());
    QVERIFY2(stored == expected, "the stored value is not the paste byte for byte");
}

// The "!" typed before the key shows that ending the edit keeps what was typed. Where the edit
// goes on, the new line itself must be in the stored value.
void TestLongValues::returnEndsTheEdit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("expected");

    const QString lines = QStringLiteral("two\nlines");
    const QString run = longText(QStringLiteral("run"), 10'000);
    const int none = Qt::NoModifier;
    QTest::newRow("Return ends the edit") << lines << int(Qt::Key_Return) << none << true << lines + "!";
    QTest::newRow("keypad Enter ends the edit")
        << lines << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << lines + "!";
    QTest::newRow("Return ends the edit of a long run") << run << int(Qt::Key_Return) << none << true << run + "!";
    QTest::newRow("Shift+Return starts a line")
        << lines << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << lines + "!\n";
    QTest::newRow("Shift+keypad Enter starts a line")
        << lines << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier) << false << lines + "!\n";
}

void TestLongValues::returnEndsTheEdit()
{
    QFETCH(QString, value);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, ends);
    QFETCH(QString, expected);

    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    QPointer<LongTextEdit> edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("!"));
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The editor closes and the grid shows the value; the focus is back in the grid.
    QCOMPARE(grid(*editor)->indexWidget(valueCell(*editor, 0)) == nullptr, ends);
    if (ends) {
        // Qt may delete a closed editor only when events are handled again. QTRY_VERIFY lets them
        // run until the QPointer has become null.
        QTRY_VERIFY(!edit);
        // The model already has the new text before the card is left, so Return alone hands the
        // edit over to the grid.
        QVERIFY(valueCell(*editor, 0).data(Qt::EditRole).toString() == expected);
        QCOMPARE(QApplication::focusWidget(), grid(*editor));
    }
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);
    QVERIFY2(storedNote(path) == expected, qPrintable(storedNote(path).right(20)));
}

void TestLongValues::pairAtThePieceBreakStaysWhole_data()
{
    QTest::addColumn<QString>("key"); // typed at the end of the first line
    QTest::addColumn<QString>("expected");

    // The first piece would end between the two halves of the emoji.
    const QString emoji = QStringLiteral("\U0001F600");
    // 4,095 letters put the emoji at units 4095 and 4096, across the usual end of a piece. The
    // first piece therefore stops at 4,095 and the emoji starts the second one whole.
    const QString head(LongTextEdit::kPieceLength - 1, QLatin1Char('x'));
    const QString tail(5000, QLatin1Char('y'));
    QTest::newRow("a character typed at the end of the first line") << "Z" << head + "Z" + emoji + tail;
    // Delete at the break has to take both halves of the emoji, two UTF-16 units. One half left
    // behind could not be written as UTF-8.
    QTest::newRow("Delete at the end of the first line") << "Delete" << head + tail;
    QTest::newRow("Backspace at the end of the first line") << "Backspace" << head.left(head.size() - 1) + emoji + tail;
}

void TestLongValues::pairAtThePieceBreakStaysWhole()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const QString value = QString(LongTextEdit::kPieceLength - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600")
                          + QString(5000, QLatin1Char('y'));
    const QString path = cardFile(*dir_, value);
    auto editor = open(path);
    auto* edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);
    // The end of the first piece: where the editor broke the line.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(breakPosition(*edit, 0));
    edit->setTextCursor(cursor);
    if (key == QLatin1String("Delete"))
        QTest::keyClick(edit, Qt::Key_Delete);
    else if (key == QLatin1String("Backspace"))
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, key);
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);
    // Each byte takes three characters of the hex text, so this shows about the last 20 bytes in a
    // readable form. The comparison of the whole value follows.
    QCOMPARE(storedBytes(path).toHex(' ').right(60), expected.toUtf8().toHex(' ').right(60));
    QVERIFY2(storedBytes(path) == expected.toUtf8(), "the stored value differs");
}

void TestLongValues::untouchedBytesStay_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("where"); // "end", "start" or "middle" (after the first line)
    QTest::addColumn<QByteArray>("expected");

    const QByteArray run(3000, 'x');
    // The literals below are split after \xFF because a hex escape takes in all the hex digits
    // that follow it, and b is one of them. Q is not, so "\x80Q" needs no split.
    QTest::newRow("a short value, typed at the end") << QByteArray("a\xFF"
                                                                   "b")
                                                     << "end"
                                                     << QByteArray("a\xFF"
                                                                   "bQ");
    QTest::newRow("a short value, typed at the start") << QByteArray("a\xFF"
                                                                     "b")
                                                       << "start"
                                                       << QByteArray("Qa\xFF"
                                                                     "b");
    // Four ways of being no UTF-8: a byte that does not occur in it, a three-byte sequence cut
    // short, an overlong form and an encoded surrogate. Decoding and encoding again would turn the
    // FF into EF BF BD, so the expected value holds only if the untouched bytes are kept as they
    // were.
    QTest::newRow("bytes of every kind in a long value, typed at the end")
        << "\xFF" + run + "\xE2\x82" + run + "\xC0\xAF\xED\xA0\x80"
        << "end"
        << "\xFF" + run + "\xE2\x82" + run + "\xC0\xAF\xED\xA0\x80Q";
    QTest::newRow("lines around a byte, typed between them")
        << QByteArray("first\r\n\xFE\r\nlast\xFF") << "middle" << QByteArray("firstQ\r\n\xFE\r\nlast\xFF");
}

void TestLongValues::untouchedBytesStay()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, where);
    QFETCH(QByteArray, expected);

    const QString path = cardFileOfBytes(*dir_, stored);
    auto editor = open(path);
    QWidget* cell = openCell(*editor, 0);
    QVERIFY(cell);
    if (where == QLatin1String("middle")) {
        // Ctrl+Home goes to the start of the document, and End then to the end of its first line,
        // before the CR LF. The character typed has to land between "first" and the pair.
        QTest::keyClick(cell, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(cell, Qt::Key_End);
    } else {
        // In a line edit plain Home and End already reach the ends of the value. In the long-text
        // editor they stay within a line, so Ctrl is added.
        QTest::keyClick(cell, where == QLatin1String("end") ? Qt::Key_End : Qt::Key_Home,
                        qobject_cast<QLineEdit*>(cell) ? Qt::NoModifier : Qt::ControlModifier);
    }
    QTest::keyClicks(cell, QStringLiteral("Q"));
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);
    QCOMPARE(storedBytes(path).toHex(' ').right(90), expected.toHex(' ').right(90));
    QCOMPARE(storedBytes(path), expected);
}

void TestLongValues::pasteMakesAShortValueLong_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("movesOn");  // edited on in the long editor
    QTest::addColumn<bool>("escape");   // the user drops the edit instead of ending it
    QTest::addColumn<QString>("typed"); // after the paste

    const QString line = longText(QStringLiteral("words"), kTenMegabytes);
    const QString mark = QStringLiteral("!");
    QTest::newRow("10 MB of one line by Ctrl+V") << line << "Ctrl+V" << true << false << mark;
    // Nine characters are well under the length limit, so here the line breaks alone make the
    // value move to the long editor. With nothing typed afterwards, the paste itself must count as
    // an edit.
    QTest::newRow("a line break by Shift+Insert, nothing typed after it")
        << QStringLiteral("one\r\ntwo\r") << "Shift+Insert" << true << false << QString();
    QTest::newRow("1,001 characters from the context menu")
        << longText(QStringLiteral("run"), 1'001) << "menu" << true << false << mark;
    QTest::newRow("lines dropped from another program")
        << QStringLiteral("dropped\nlines") << "drop" << true << false << mark;
    QTest::newRow("10 MB pasted, then Escape") << line << "Ctrl+V" << true << true << mark;
    QTest::newRow("a short paste stays in the line edit")
        << QStringLiteral("xyz") << "Ctrl+V" << false << false << mark;
    QTest::newRow("a short paste from the context menu goes into the cell")
        << QStringLiteral("xyz") << "menu" << false << false << mark;
}

// A line edit lays out its text as one line: a paste of megabytes froze the
// window for many seconds. A paste that makes the value long goes on in the
// long editor, with what was typed before and the cursor after the paste.
void TestLongValues::pasteMakesAShortValueLong()
{
    QFETCH(QString, pasted);
    QFETCH(QString, how);
    QFETCH(bool, movesOn);
    QFETCH(bool, escape);
    QFETCH(QString, typed);

    const QString path = cardFile(*dir_, QStringLiteral("hello"));
    auto editor = open(path);
    auto* line = qobject_cast<QLineEdit*>(openCell(*editor, 0));
    QVERIFY(line);
    // Leaves "helloab" with the cursor after "he", so there is earlier typing to keep and text on
    // both sides of the paste. A paste put at either end, or the loss of the typed "ab", would
    // show in the result.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("ab"));
    QTest::keyClick(line, Qt::Key_Home);
    QTest::keyClick(line, Qt::Key_Right);
    QTest::keyClick(line, Qt::Key_Right); // he|lloab
    QGuiApplication::clipboard()->setText(pasted);
    // The middle of the text cursor, used for the menu and for the drop. A drop inserts where it
    // lands, so this makes it go in at the same place as the other ways of pasting.
    const QPoint cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    if (how == QLatin1String("Ctrl+V")) {
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("Shift+Insert")) {
        QTest::keyClick(line, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == QLatin1String("menu")) {
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cursor, line->mapToGlobal(cursor));
        QApplication::sendEvent(line, &menuKey);
        // The menu is opened by the event handler and is still up when sendEvent returns, so it
        // can be fetched as the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        // The action's text may be followed by its shortcut, so only the beginning is compared.
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLatin1String("&Paste")))
                paste = action;
        QVERIFY(paste && paste->isEnabled());
        // Triggering the action from code does not close the menu. Left open, the popup would take
        // the keys and clicks that follow.
        paste->trigger();
        menu->close();
    } else {
        QMimeData data;
        data.setText(pasted);
        // Entering comes before the drop, as in a real drag. Both events only point to `data`, so
        // it must live until the drop has been handled.
        QDragEnterEvent enter(cursor, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDropEvent drop(cursor, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
    }

    // Fetched anew because the paste may have replaced the editor. Once the edit has moved on,
    // `line` may be destroyed and must not be used.
    QWidget* cellEditor = grid(*editor)->indexWidget(valueCell(*editor, 0));
    if (movesOn) {
        auto* edit = qobject_cast<LongTextEdit*>(cellEditor);
        QVERIFY(edit);
        // The long editor may get the focus only after further events, so this waits for it. The
        // keys below go to that editor without moving its cursor, which tests that the cursor was
        // left right after the paste.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
    } else {
        QCOMPARE(cellEditor, line);
    }
    QTest::keyClicks(cellEditor, typed); // where the paste ended
    QTest::keyClick(cellEditor, escape ? Qt::Key_Escape : Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    // Escape drops the whole edit, the "ab" typed before the paste included, so "hello" is back.
    // Otherwise the short paste gives "he" + "xyz" + "!" + "lloab", which is "hexyz!lloab".
    const QByteArray expected =
        escape ? QByteArray("hello") : (QStringLiteral("he") + pasted + typed + QStringLiteral("lloab")).toUtf8();
    const QByteArray stored = storedBytes(path);
    QCOMPARE(stored.size(), expected.size());
    QVERIFY2(stored == expected, qPrintable(QString::fromUtf8(stored.left(40))));
}

// Windows, focus and the clipboard need a running application object, which QTEST_MAIN creates
// before the tests are run.
QTEST_MAIN(TestLongValues)
#include "tst_longvalues.moc"
