#include "windows/LongTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace orvane {
namespace {

// A cell shows a value whole up to this length; a longer one is edited here.
constexpr int kLongValue = 1000;
// Typing into a piece lets it grow this long before it is broken again, so
// the breaks do not move on every key.
constexpr int kLongestParagraph = 2 * LongTextEdit::kPieceLength;

constexpr QChar kParagraphBreak = QChar::ParagraphSeparator;

} // namespace

LongTextEdit::LongTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("LongValueEditor"));
    connect(document(), &QTextDocument::contentsChange, this, &LongTextEdit::followChange);
}

bool LongTextEdit::suits(const QString& value)
{
    return value.size() > kLongValue || LaidValue::holdsLineBreak(value);
}

void LongTextEdit::replaceAll(const QString& value)
{
    LaidValue laid(value);
    marks_ = laid.takeMarks();
    loading_ = true;
    setPlainText(laid.text());
    loading_ = false;
}

void LongTextEdit::setValue(const QString& value)
{
    original_ = value;
    replaceAll(value);
    document()->setModified(false);
    // Undoing a deletion would bring one of these breaks back as a new one,
    // indistinguishable from a line break typed by the user; a value holding
    // them has no undo (Escape still drops the edit).
    setUndoRedoEnabled(marks_.empty());
}

void LongTextEdit::takeOver(const QString& edited, qsizetype cursor)
{
    replaceAll(edited);
    // There is nothing to undo back to: the edit began in another editor.
    setUndoRedoEnabled(false);
    document()->setModified(true);
    QTextCursor place = textCursor();
    place.setPosition(LaidValue::documentPosition(marks_, cursor));
    setTextCursor(place);
    ensureCursorVisible();
}

QString LongTextEdit::value() const
{
    // Undoing every edit counts as no edit: the value goes back as it came.
    if (!document()->isModified())
        return original_;
    return textBetween(0, document()->characterCount() - 1);
}

void LongTextEdit::dropUndo()
{
    if (isUndoRedoEnabled())
        setUndoRedoEnabled(false);
}

void LongTextEdit::insertLaid(QTextCursor& cursor, const LaidValue& laid)
{
    if (!laid.marks().empty())
        dropUndo();
    const int start = cursor.selectionStart();
    replacing_ = true;
    cursor.insertText(laid.text());
    replacing_ = false;
    const auto middle = static_cast<std::ptrdiff_t>(marks_.size());
    for (const Mark& mark : laid.marks())
        marks_.push_back({start + mark.at, mark.kind});
    std::inplace_merge(marks_.begin(), marks_.begin() + middle, marks_.end(),
                       [](const Mark& a, const Mark& b) { return a.at < b.at; });
}

void LongTextEdit::splitLongParagraphs(int from, int to)
{
    std::vector<int> cuts;
    const QTextBlock last = document()->findBlock(to);
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        if (block.length() - 1 > kLongestParagraph) {
            const QString text = block.text();
            for (qsizetype start = 0; text.size() - start > kPieceLength;) {
                start = LaidValue::pieceEnd(text, start);
                cuts.push_back(block.position() + static_cast<int>(start));
            }
        }
        if (block == last)
            break;
    }
    if (cuts.empty())
        return;
    dropUndo();
    QTextCursor cursor(document());
    // From the end, so the positions still to come stay where they were.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        cursor.setPosition(*cut);
        replacing_ = true;
        cursor.insertBlock();
        replacing_ = false;
        const auto place =
            std::lower_bound(marks_.begin(), marks_.end(), *cut, [](const Mark& mark, int at) { return mark.at < at; });
        marks_.insert(place, {*cut, LaidValue::Break::Own});
    }
}

bool LongTextEdit::isOwnBreak(int position) const
{
    const auto mark =
        std::lower_bound(marks_.begin(), marks_.end(), position, [](const Mark& m, int at) { return m.at < at; });
    return mark != marks_.end() && mark->at == position && mark->kind == LaidValue::Break::Own;
}

void LongTextEdit::followChange(int position, int removed, int added)
{
    if (loading_ || marks_.empty())
        return;
    std::vector<Mark> kept;
    kept.reserve(marks_.size());
    for (const Mark& mark : marks_) {
        if (mark.at >= position + removed)
            kept.push_back({mark.at + added - removed, mark.kind});
        // The document reports a change of format over a stretch as its
        // removal and insertion; a break still in place was not removed.
        else if (mark.at < position
                 || (!replacing_ && removed == added && document()->characterAt(mark.at) == kParagraphBreak))
            kept.push_back(mark);
    }
    marks_ = std::move(kept);
}

QString LongTextEdit::textBetween(int from, int to) const
{
    return LaidValue::textBetween(document()->toRawText(), marks_, from, to);
}

void LongTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // As in every other cell: Return is done, not a line break the user
        // never meant to store.
        event->accept();
        emit editingFinished();
        return;
    }
    QTextCursor cursor = textCursor();
    if (enter && modifiers == Qt::ShiftModifier) {
        event->accept();
        insertLaid(cursor, LaidValue(u"\n"));
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    if (!cursor.hasSelection() && modifiers == Qt::NoModifier) {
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
    const int position = textCursor().position();
    splitLongParagraphs(position, position);
}

void LongTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    QPlainTextEdit::inputMethodEvent(event);
    const int position = textCursor().position();
    splitLongParagraphs(position, position);
}

void LongTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // Laid out in pieces before the document sees it: one line of megabytes
    // handed to the document whole would be laid out whole.
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    insertLaid(cursor, LaidValue(source->text()));
    setTextCursor(cursor);
    splitLongParagraphs(start, textCursor().position());
    ensureCursorVisible();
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
