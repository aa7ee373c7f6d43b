#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace orvane {

/// A value as the long editor's document holds it, and the way back: QtCore
/// only, so its rules hold without a widget.
///
/// The document makes a paragraph break of every line feed, and also of a
/// carriage return, a CR LF pair, U+2029 and two reserved characters; in its
/// text every paragraph break is one character. A line longer than
/// kPieceLength is cut into pieces, each ended by a break of the editor's
/// own, which is no part of the value. Each break that is no line feed of the
/// value is marked with what it stands for, so every character comes back.
class LaidValue {
public:
    static constexpr int kPieceLength = 4096;

    /// What a paragraph break of the document stands for in the value, where
    /// it is not a line feed.
    enum class Break : char { Own, CarriageReturn, CarriageReturnLineFeed, ParagraphSeparator, FrameStart, FrameEnd };
    struct Mark {
        int at; ///< document position of the break
        Break kind;
    };

    /// `value` laid out: a line feed for every break, and the breaks that
    /// are no line feed of the value marked, in ascending order.
    explicit LaidValue(QStringView value);

    const QString& text() const noexcept { return text_; }
    const std::vector<Mark>& marks() const noexcept { return marks_; }
    std::vector<Mark> takeMarks() { return std::move(marks_); }

    /// Whether a value holds a break the user reads as a new line.
    static bool holdsLineBreak(QStringView value);
    /// Where the piece of `line` that begins at `start` ends: after a space
    /// in its last stretch when there is one, so the editor's break looks
    /// like a wrapped line, and never inside a character outside the BMP.
    /// The line is longer than kPieceLength from `start`.
    static qsizetype pieceEnd(QStringView line, qsizetype start);
    /// What a break stands for in the value; nothing for the editor's own.
    static QStringView breakText(Break kind);
    /// The value's text between two positions of a document whose text is
    /// `raw` (paragraph breaks as U+2029) and whose breaks are `marks`:
    /// without the editor's own breaks and with every other break as the
    /// value had it. Should the marks not match the breaks, every break
    /// comes back as a line feed rather than losing characters.
    static QString textBetween(QStringView raw, const std::vector<Mark>& marks, int from, int to);
    /// Where a position in the value lies in the document: each break of
    /// the editor's own adds a character, each CR LF pair is one, and a
    /// position is never between the CR and its LF.
    static int documentPosition(const std::vector<Mark>& marks, qsizetype offset);

private:
    void appendPieces(QStringView line);

    QString text_;
    std::vector<Mark> marks_;
};

} // namespace orvane
