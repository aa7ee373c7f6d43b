#include "windows/LongTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace orvane {
namespace {

// A value longer than this is more than a line edit can show usefully.
constexpr int kLongValue = 1000;
// A piece ends after a space in its last stretch when there is one, so the
// editor's break looks like a wrapped line.
constexpr int kBreakSearch = 512;

constexpr QChar kParagraphBreak = QChar::ParagraphSeparator;

} // namespace

LongTextEdit::LongTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("LongValueEditor"));
    connect(document(), &QTextDocument::contentsChange, this, &LongTextEdit::followChange);
}

bool LongTextEdit::suits(const QString& value)
{
    // A document keeps none of these as they are; the line edit does.
    for (const QChar c : {QChar(u'\r'), kParagraphBreak, QChar(0xFDD0), QChar(0xFDD1)})
        if (value.contains(c))
            return false;
    return value.size() > kLongValue || value.contains(QLatin1Char('\n'));
}

void LongTextEdit::setValue(const QString& value)
{
    original_ = value;
    ownBreaks_.clear();
    QString text;
    text.reserve(value.size() + value.size() / kPieceLength + 1);
    qsizetype lineStart = 0;
    while (lineStart <= value.size()) {
        qsizetype lineEnd = value.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = value.size();
        qsizetype start = lineStart;
        while (lineEnd - start > kPieceLength) {
            qsizetype cut = start + kPieceLength;
            const qsizetype space = QStringView(value).mid(cut - kBreakSearch, kBreakSearch).lastIndexOf(u' ');
            if (space >= 0)
                cut = cut - kBreakSearch + space + 1;
            else if (value.at(cut - 1).isHighSurrogate())
                --cut;
            text += QStringView(value).mid(start, cut - start);
            ownBreaks_.push_back(static_cast<int>(text.size()));
            text += QLatin1Char('\n');
            start = cut;
        }
        text += QStringView(value).mid(start, lineEnd - start);
        if (lineEnd < value.size())
            text += QLatin1Char('\n');
        lineStart = lineEnd + 1;
    }
    loading_ = true;
    setPlainText(text);
    loading_ = false;
    document()->setModified(false);
    // Undoing a deletion would bring one of the editor's own breaks back as
    // a new one, indistinguishable from a line break typed by the user; a
    // value laid out in pieces has no undo (Escape still drops the edit).
    setUndoRedoEnabled(ownBreaks_.empty());
}

QString LongTextEdit::value() const
{
    // Undoing every edit counts as no edit: the value goes back as it came.
    if (!document()->isModified())
        return original_;
    return textBetween(0, document()->characterCount() - 1);
}

bool LongTextEdit::isOwnBreak(int position) const
{
    return std::binary_search(ownBreaks_.begin(), ownBreaks_.end(), position);
}

void LongTextEdit::followChange(int position, int removed, int added)
{
    if (loading_ || ownBreaks_.empty())
        return;
    std::vector<int> kept;
    kept.reserve(ownBreaks_.size());
    for (const int at : ownBreaks_) {
        if (at < position)
            kept.push_back(at);
        else if (at >= position + removed)
            kept.push_back(at + added - removed);
        // The document reports a change of format over a stretch as its
        // removal and insertion; a break still in place was not removed.
        else if (removed == added && document()->characterAt(at) == kParagraphBreak)
            kept.push_back(at);
    }
    ownBreaks_ = std::move(kept);
}

QString LongTextEdit::textBetween(int from, int to) const
{
    const QString raw = document()->toRawText();
    to = std::min<int>(to, static_cast<int>(raw.size()));
    // Should the breaks ever not be where they were put, the text goes as the
    // user sees it, every break a line break, rather than losing characters.
    const bool trusted = std::all_of(ownBreaks_.begin(), ownBreaks_.end(), [&raw](int at) {
        return at < raw.size() && raw.at(at) == kParagraphBreak;
    });
    QString text;
    text.reserve(std::max(0, to - from));
    auto next = trusted ? std::lower_bound(ownBreaks_.begin(), ownBreaks_.end(), from) : ownBreaks_.end();
    int start = from;
    while (start < to) {
        const int end = next != ownBreaks_.end() && *next < to ? *next : to;
        text += QStringView(raw).mid(start, end - start);
        start = end;
        if (next != ownBreaks_.end() && end == *next) {
            ++start;
            ++next;
        }
    }
    text.replace(kParagraphBreak, QLatin1Char('\n'));
    return text;
}

void LongTextEdit::keyPressEvent(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && event->modifiers() == Qt::NoModifier) {
        // Deleting one of the editor's own breaks would change nothing the
        // value holds; the key is meant for the character beyond it.
        if (event->key() == Qt::Key_Backspace && isOwnBreak(cursor.position() - 1)) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (event->key() == Qt::Key_Delete && isOwnBreak(cursor.position())) {
            cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* LongTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

} // namespace orvane
