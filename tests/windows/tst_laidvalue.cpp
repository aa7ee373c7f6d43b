// The long editor's layout of a value, without a widget: the pieces, what
// each paragraph break stands for, and the value read back from the document.

#include "windows/LaidValue.h"

#include <QTest>

#include <algorithm>
#include <vector>

using orvane::LaidValue;

namespace {

/// The document's own text of a laid-out value: every paragraph break U+2029.
QString rawText(const LaidValue& laid)
{
    QString raw = laid.text();
    raw.replace(QLatin1Char('\n'), QChar(QChar::ParagraphSeparator));
    return raw;
}

} // namespace

class TestLaidValue : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void lineBreaks_data();
    void lineBreaks();
    void marksThatNoLongerFitComeBackAsLineFeeds();
};

void TestLaidValue::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("ownBreaks");

    const int piece = LaidValue::kPieceLength;
    const QString words = QStringLiteral("word ").repeated(3 * piece / 5);
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one line") << QStringLiteral("plain") << 0;
    QTest::newRow("line feeds") << QStringLiteral("a\nb\n\n") << 0;
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << 0;
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << 0;
    QTest::newRow("every break in a row") << QStringLiteral("\r\r\n\n\n\r\u2029\uFDD0\uFDD1\r") << 0;
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << 0;
    QTest::newRow("reserved characters") << QStringLiteral("\uFDD0frame\uFDD1") << 0;
    QTest::newRow("line separator stays in its line") << QStringLiteral("a\u2028b") << 0;
    QTest::newRow("one long line") << QString(2 * piece + 10, QLatin1Char('x')) << 2;
    QTest::newRow("exactly one piece") << QString(piece, QLatin1Char('x')) << 0;
    QTest::newRow("long line of words") << words << 2;
    QTest::newRow("a character outside the BMP at the cut")
        << QString(piece - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QString(10, QLatin1Char('y')) << 1;
    QTest::newRow("long lines between CR LF pairs") << QString(piece + 1, QLatin1Char('a')) + QStringLiteral("\r\n")
                                                           + QString(piece + 1, QLatin1Char('b')) + QStringLiteral("\r")
                                                    << 2;
}

// Laid out and read back, the value comes back character for character; each
// paragraph is at most a piece long, and a position in the value maps to the
// document and back.
void TestLaidValue::roundTrip()
{
    QFETCH(QString, value);
    QFETCH(int, ownBreaks);

    const LaidValue laid(value);
    const QString raw = rawText(laid);
    QCOMPARE(LaidValue::textBetween(raw, laid.marks(), 0, static_cast<int>(raw.size())), value);

    int own = 0;
    int previous = -1;
    for (const LaidValue::Mark& mark : laid.marks()) {
        QVERIFY(mark.at > previous);
        QCOMPARE(laid.text().at(mark.at), QLatin1Char('\n'));
        previous = mark.at;
        own += mark.kind == LaidValue::Break::Own ? 1 : 0;
    }
    QCOMPARE(own, ownBreaks);
    for (const QStringView paragraph : QStringView(laid.text()).split(u'\n'))
        QVERIFY(paragraph.size() <= LaidValue::kPieceLength);
    // The pieces never split a character outside the BMP.
    for (const QStringView paragraph : QStringView(laid.text()).split(u'\n'))
        QVERIFY(paragraph.isEmpty() || !paragraph.back().isHighSurrogate());

    const qsizetype step = std::max<qsizetype>(1, value.size() / 50);
    for (qsizetype offset = 0; offset <= value.size(); offset += step) {
        if (offset > 0 && value.at(offset - 1) == u'\r' && offset < value.size() && value.at(offset) == u'\n')
            continue; // between a CR and its LF lies no position of the document
        const int at = LaidValue::documentPosition(laid.marks(), offset);
        QCOMPARE(LaidValue::textBetween(raw, laid.marks(), 0, at), value.left(offset));
    }
}

void TestLaidValue::lineBreaks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("newLine");
    QTest::newRow("none") << QStringLiteral("plain text") << false;
    QTest::newRow("line feed") << QStringLiteral("a\nb") << true;
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << true;
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << true;
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << true;
    QTest::newRow("reserved characters are no new line") << QStringLiteral("\uFDD0a\uFDD1") << false;
}

void TestLaidValue::lineBreaks()
{
    QFETCH(QString, value);
    QFETCH(bool, newLine);
    QCOMPARE(LaidValue::holdsLineBreak(value), newLine);
}

void TestLaidValue::marksThatNoLongerFitComeBackAsLineFeeds()
{
    const LaidValue laid(QStringLiteral("a\rb\u2029c"));
    QString raw = rawText(laid);
    raw.remove(0, 1); // the document changed under the marks
    QCOMPARE(LaidValue::textBetween(raw, laid.marks(), 0, static_cast<int>(raw.size())), QStringLiteral("\nb\nc"));
}

QTEST_APPLESS_MAIN(TestLaidValue)
#include "tst_laidvalue.moc"
