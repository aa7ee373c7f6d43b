#pragma once

#include "windows/LaidValue.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

#include <vector>

namespace orvane {

/// The grid's editor for values too long or too many-lined for a line edit.
///
/// Laying out one paragraph costs time and memory in proportion to its
/// length, again for every key typed into it; a line of megabytes would stall
/// the window. So a line longer than `kPieceLength` is laid out in pieces,
/// whether it was loaded, pasted or typed, and the editor keeps what each
/// paragraph break of its document stands for (LaidValue), so every
/// character of the value comes back. Backspace and Delete step over the
/// editor's own breaks. A value holding breaks other than line feeds has no
/// undo; Escape drops the edit.
///
/// Return and Enter end the edit, as in every other cell; Shift+Return
/// starts a new line.
class LongTextEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kPieceLength = LaidValue::kPieceLength;

    explicit LongTextEdit(QWidget* parent = nullptr);

    /// Whether a value is edited here rather than in a line edit: it is
    /// longer than a cell shows whole, or holds a line break.
    static bool suits(const QString& value);

    void setValue(const QString& value);
    /// Goes on with an edit begun elsewhere: after setValue() with the value
    /// as it was, shows `edited` as the value typed so far, the cursor at
    /// `cursor` (a position in `edited`). Escape still drops the whole edit.
    void takeOver(const QString& edited, qsizetype cursor);
    /// The value as edited, every character as typed; the value given, as it
    /// was, while nothing has been typed.
    QString value() const;

signals:
    /// Return or Enter: the user is done with the value.
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    using Mark = LaidValue::Mark;

    /// Puts `value` in the document, laid out, in place of all it held.
    void replaceAll(const QString& value);
    /// Puts a laid-out text in place of the cursor's selection.
    void insertLaid(QTextCursor& cursor, const LaidValue& laid);
    /// Breaks the paragraphs between two positions that grew too long.
    void splitLongParagraphs(int from, int to);
    void dropUndo();
    void followChange(int position, int removed, int added);
    bool isOwnBreak(int position) const;
    /// The value's text between two positions of the document.
    QString textBetween(int from, int to) const;

    QString original_;
    std::vector<Mark> marks_; ///< ascending
    bool loading_ = false;
    bool replacing_ = false;
};

} // namespace orvane
