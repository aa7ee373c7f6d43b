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
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <sqlite3.h>

#include <map>
#include <memory>

using orvane::LongTextEdit;
using orvane::TDBeditor;
using orvane::test::RawDb;
using orvane::test::TestPrompts;
using orvane::test::child;

namespace {

constexpr qsizetype kTenMegabytes = 10'000'000;

/// A card file with the fields Note (TEXT) and Age (INTEGER): the first card
/// holds `note` and 7, the second "short" and 8.
QString cardFile(const QTemporaryDir& dir, const QString& note)
{
    const QString path = dir.filePath(QStringLiteral("long.orvn"));
    orvane::createCardFile(path.toStdString(),
                           {{"Note", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}});
    RawDb db(path.toStdString());
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "INSERT INTO data (field0, field1) VALUES (?, 7), ('short', 8)", -1, &insert,
                           nullptr)
        != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db.handle()));
    const QByteArray bytes = note.toUtf8();
    sqlite3_bind_text64(insert, 1, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    const int stepped = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (stepped != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db.handle()));
    return path;
}

QString storedNote(const QString& path)
{
    return QString::fromStdString(RawDb(path.toStdString()).value("SELECT field0 FROM data WHERE id = 1"));
}

/// `length` characters of one of a few shapes of text.
QString longText(const QString& shape, qsizetype length)
{
    QString text;
    text.reserve(length + 2);
    if (shape == QLatin1String("words")) {
        while (text.size() < length)
            text += QStringLiteral("card values of any length ");
    } else if (shape == QLatin1String("lines")) {
        while (text.size() < length)
            text += QStringLiteral("a line of text for the card file, written the way people write notes.\n");
    } else { // one run without a space, a character outside the BMP now and then
        while (text.size() < length)
            text += QString(4095, QLatin1Char('x')) + QStringLiteral("\U0001F600");
    }
    text.truncate(length);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QAbstractItemView* grid(TDBeditor& editor)
{
    return child<QAbstractItemView>(editor, "DataListBox");
}

QModelIndex valueCell(TDBeditor& editor, int row)
{
    return grid(editor)->model()->index(row, 1);
}

QString status(TDBeditor& editor)
{
    return child<QStatusBar>(editor, "StatusBar1")->currentMessage();
}

/// Opens a value cell for editing the way a user does, with a double click.
QWidget* openCell(TDBeditor& editor, int row)
{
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
    const QImage image = view->viewport()->grab(view->visualRect(cell).adjusted(1, 1, -1, -1)).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return image.width() * image.height() - most;
}

/// The document position of the long-text editor's n-th paragraph break.
int breakPosition(LongTextEdit& edit, int n)
{
    QTextBlock block = edit.document()->firstBlock();
    for (int i = 0; i < n; ++i)
        block = block.next();
    return block.position() + block.length() - 1;
}

} // namespace

class TestLongValues : public QObject {
    Q_OBJECT

private slots:
    void shownBeginning_data();
    void shownBeginning();
    void tenMegabyteValues_data();
    void tenMegabyteValues();
    void editsReachTheValueWhole_data();
    void editsReachTheValueWhole();
    void carriageReturnsAreKept();

private:
    std::unique_ptr<TDBeditor> open(const QString& path, TestPrompts& prompts);
};

std::unique_ptr<TDBeditor> TestLongValues::open(const QString& path, TestPrompts& prompts)
{
    return orvane::test::openEditor(path, prompts);
}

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
    QTest::newRow("a pair across the limit stays whole")
        << (x999 + emoji + "x").toUtf8() << x999 + ellipsis;
    QTest::newRow("a pair up to the limit") << (x999.left(998) + emoji).toUtf8() << x999.left(998) + emoji;
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray(3000, '\xFF') << QString(1000, QChar::ReplacementCharacter) + ellipsis;
}

void TestLongValues::shownBeginning()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QCOMPARE(orvane::boundedBeginning(std::string_view(stored.constData(), static_cast<std::size_t>(stored.size()))),
             shown);
}

void TestLongValues::tenMegabyteValues_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("typed");

    QTest::newRow("words on one line, a character appended") << "words" << "!";
    QTest::newRow("one run without spaces, a character appended") << "run" << "!";
    QTest::newRow("lines, a character appended") << "lines" << "!";
    QTest::newRow("one run without spaces, opened and left as it was") << "run" << "";
}

void TestLongValues::tenMegabyteValues()
{
    QFETCH(QString, shape);
    QFETCH(QString, typed);

    QTemporaryDir dir;
    TestPrompts prompts;
    const QString value = longText(shape, kTenMegabytes);
    const QString path = cardFile(dir, value);
    auto editor = open(path, prompts);
    QCOMPARE(status(*editor), QStringLiteral("Card 1 of 2"));

    // The cell holds the whole value but paints only its beginning, and paints it.
    const QModelIndex cell = valueCell(*editor, 0);
    QVERIFY(cell.data(Qt::EditRole).toString() == value);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid(*editor)->itemDelegateForIndex(cell));
    QVERIFY(delegate);
    QString shown = delegate->displayText(cell.data(Qt::DisplayRole), QLocale());
    QVERIFY2(shown.size() <= 1001, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    shown.chop(1);
    QVERIFY(value.startsWith(shown.replace(QChar::LineSeparator, QLatin1Char('\n'))));
    QVERIFY(inkIn(*editor, cell) > 20);

    auto* edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);
    QVERIFY(edit->value() == value);
    // The long-text editor takes more room than one row.
    QVERIFY(edit->height() >= 5 * edit->fontMetrics().lineSpacing());
    QVERIFY(edit->geometry().bottom() <= grid(*editor)->viewport()->rect().bottom());
    if (!typed.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
    }
    QVERIFY(edit->value() == value + typed);
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QVERIFY2(prompts.failures().isEmpty(), qPrintable(prompts.failures().join(QLatin1Char('\n'))));
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    const QString note = storedNote(path);
    QCOMPARE(note.size(), value.size() + typed.size());
    QVERIFY(note == value + typed);
    QCOMPARE(RawDb(path.toStdString()).integrityCheck(), std::string("ok"));
}

namespace {

enum class Action {
    Type,
    Backspace,
    Delete,
    Return,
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
    for (int i = 0; i < 1000; ++i)
        run += QStringLiteral("abcdefghij");
    const auto with = [&run](auto change) {
        QString v = run;
        change(v);
        return v;
    };
    const auto a = [](Action action) { return static_cast<int>(action); };

    QTest::newRow("Backspace after the editor's break takes the character before it")
        << run << 0 << 0 << a(Action::Backspace) << with([](QString& v) { v.remove(4095, 1); });
    QTest::newRow("Delete before the editor's break takes the character after it")
        << run << 0 << -1 << a(Action::Delete) << with([](QString& v) { v.remove(4096, 1); });
    QTest::newRow("Return at the editor's break is a line break of the value")
        << run << 0 << 0 << a(Action::Return) << with([](QString& v) { v.insert(4096, QLatin1Char('\n')); });
    QTest::newRow("typing before both breaks moves them along")
        << run << -1 << 10 << a(Action::Type) << with([](QString& v) { v.insert(10, QStringLiteral("Z")); });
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
        << lines << 0 << 5 << a(Action::Return) << QStringLiteral("two\nlines\n");
    QTest::newRow("typing undone in a short value of two lines")
        << lines << 0 << 2 << a(Action::TypeThenUndo) << lines;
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

    QTemporaryDir dir;
    TestPrompts prompts;
    const QString path = cardFile(dir, value);
    auto editor = open(path, prompts);
    auto* edit = qobject_cast<LongTextEdit*>(openCell(*editor, 0));
    QVERIFY(edit);

    QTextCursor cursor = edit->textCursor();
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
    case Action::Return:
        QTest::keyClick(edit, Qt::Key_Return);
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
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), value.mid(4090, 10));
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QVERIFY2(prompts.failures().isEmpty(), qPrintable(prompts.failures().join(QLatin1Char('\n'))));
    QCOMPARE(status(*editor), QStringLiteral("Card 2 of 2"));
    QCOMPARE(storedNote(path), expected);
}

void TestLongValues::carriageReturnsAreKept()
{
    // Lines ended the Windows way, long enough for the long-text editor,
    // whose document would make each carriage return a line break of its own.
    QString value;
    for (int i = 0; i < 100; ++i)
        value += QStringLiteral("a line ended the Windows way\r\n");

    QTemporaryDir dir;
    TestPrompts prompts;
    const QString path = cardFile(dir, value);
    auto editor = open(path, prompts);
    QWidget* cell = openCell(*editor, 0);
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClicks(cell, QStringLiteral("!"));
    QTest::mouseClick(child<QPushButton>(*editor, "CardBtnNext"), Qt::LeftButton);

    QVERIFY(prompts.failures().isEmpty());
    QCOMPARE(storedNote(path), value + QStringLiteral("!"));
}

QTEST_MAIN(TestLongValues)
#include "tst_longvalues.moc"
