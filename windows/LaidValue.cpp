/*
 * Lays a value out as text for an editor and turns it back with its own line breaks. The
 * constructor makes each break a line feed, cuts overlong lines with breaks of its own, and
 * records in marks_ what they stand for, in order of position; a plain line feed gets no mark.
 * documentPosition() uses such marks to map an offset in the value to the laid text, and
 * textBetween() to restore the value's characters.
 */
#include "windows/LaidValue.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace orvane {
namespace {

// A piece ends after a space in its last stretch when there is one.
constexpr int kBreakSearch = 512;

constexpr char16_t kParagraphBreak = 0x2029;

// Every break of the value that the document makes a paragraph break of,
// other than the line feed, and what it stands for; a pair before the
// character it begins with.
constexpr struct {
    LaidValue::Break kind;
    std::u16string_view text;
    bool newLine; ///< the user reads it as a new line
} kBreaks[] = {
    {LaidValue::Break::CarriageReturnLineFeed, u"\r\n", true},
    {LaidValue::Break::CarriageReturn, u"\r", true},
    {LaidValue::Break::ParagraphSeparator, u"\u2029", true},
    {LaidValue::Break::FrameStart, u"\uFDD0", false},
    {LaidValue::Break::FrameEnd, u"\uFDD1", false},
};

constexpr bool isBreak(char16_t c)
{
    // Most characters lie between the two ends of the list.
    if (c > u'\r' && c < kParagraphBreak)
        return false;
    if (c == u'\n')
        return true;
    return std::any_of(std::begin(kBreaks), std::end(kBreaks),
                       [c](const auto& entry) { return entry.text.front() == c; });
}

} // namespace

bool LaidValue::holdsLineBreak(QStringView value)
{
    // A line separator breaks the line inside its paragraph.
    if (value.contains(u'\n') || value.contains(QChar(QChar::LineSeparator)))
        return true;
    return std::any_of(std::begin(kBreaks), std::end(kBreaks), [value](const auto& entry) {
        return entry.newLine && value.contains(QChar(entry.text.front()));
    });
}

QStringView LaidValue::breakText(Break kind)
{
    for (const auto& entry : kBreaks)
        if (entry.kind == kind)
            return entry.text;
    return {}; // the editor's own
}

// The line must reach beyond start + kPieceLength, which appendPieces() checks, and kPieceLength
// must be at least kBreakSearch. If the last space is at index 500 of the 512 searched, the piece
// ends at cut - 512 + 500 + 1, which is 11 characters early and just after the space.
qsizetype LaidValue::pieceEnd(QStringView line, qsizetype start)
{
    qsizetype cut = start + kPieceLength;
    const qsizetype space = line.mid(cut - kBreakSearch, kBreakSearch).lastIndexOf(u' ');
    if (space >= 0)
        return cut - kBreakSearch + space + 1;
    // Cutting after a high surrogate would put a break inside one character.
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return cut;
}

void LaidValue::appendPieces(QStringView line)
{
    qsizetype start = 0;
    while (line.size() - start > kPieceLength) {
        const qsizetype cut = pieceEnd(line, start);
        text_ += line.mid(start, cut - start);
        marks_.push_back({static_cast<int>(text_.size()), Break::Own});
        text_ += QLatin1Char('\n');
        start = cut;
    }
    text_ += line.mid(start);
}

LaidValue::LaidValue(QStringView value)
{
    text_.reserve(value.size() + value.size() / kPieceLength + 1);
    const qsizetype size = value.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < size && !isBreak(value[end].unicode()))
            ++end;
        appendPieces(value.mid(start, end - start));
        if (end == size)
            return;
        const QStringView rest = value.mid(end);
        qsizetype width = 1;
        // The first entry that fits wins, so a carriage return with its line feed is one break of
        // width 2. A lone line feed matches no entry and keeps width 1.
        for (const auto& entry : kBreaks) {
            if (rest.startsWith(QStringView(entry.text))) {
                marks_.push_back({static_cast<int>(text_.size()), entry.kind});
                width = static_cast<qsizetype>(entry.text.size());
                break;
            }
        }
        text_ += QLatin1Char('\n');
        start = end + width;
    }
}

int LaidValue::documentPosition(const std::vector<Mark>& marks, qsizetype offset)
{
    qsizetype shift = 0;
    for (const Mark& mark : marks) {
        // shift is how much longer the laid text is than the value so far, so this is the mark's
        // offset in the value.
        const qsizetype at = mark.at - shift;
        if (at >= offset)
            break;
        if (mark.kind == Break::Own) {
            ++shift;
        } else if (mark.kind == Break::CarriageReturnLineFeed) {
            // Two characters became one. In ab\r\ncd the mark is at 2; offset 3, inside the pair,
            // is moved to 4 and gives position 3, the start of cd.
            offset = std::max(offset, at + 2);
            --shift;
        }
    }
    return static_cast<int>(offset + shift);
}

QString LaidValue::textBetween(QStringView raw, const std::vector<Mark>& marks, int from, int to)
{
    to = std::min<int>(to, static_cast<int>(raw.size()));
    // Marks fit only the text they were made for. If even one does not point at a paragraph break,
    // none is used and each break becomes a line feed.
    const bool trusted = std::all_of(marks.begin(), marks.end(), [raw](const Mark& mark) {
        return mark.at < raw.size() && raw.at(mark.at) == kParagraphBreak;
    });
    QString text;
    text.reserve(std::max(0, to - from));
    auto mark =
        trusted ? std::lower_bound(marks.begin(), marks.end(), from, [](const Mark& m, int at) { return m.at < at; })
                : marks.end();
    qsizetype start = from;
    while (start < to) {
        qsizetype end = raw.indexOf(QChar(kParagraphBreak), start);
        if (end < 0 || end >= to)
            end = to;
        text += raw.mid(start, end - start);
        if (end == to)
            break;
        while (mark != marks.end() && mark->at < end)
            ++mark;
        // The break text of an Own mark is empty, which joins the pieces of a cut line again; a
        // break without a mark becomes a line feed.
        if (mark != marks.end() && mark->at == end)
            text += breakText(mark->kind);
        else
            text += QLatin1Char('\n');
        start = end + 1;
    }
    return text;
}

} // namespace orvane
