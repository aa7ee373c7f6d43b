#pragma once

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
/// broken where the editor chooses, whether it was loaded, pasted or typed.
/// Those breaks are the editor's own: they never reach the value, and
/// Backspace and Delete step over them. A document also makes a paragraph
/// break of a carriage return, a CR LF pair, U+2029 and two reserved
/// characters; the editor keeps what each such break stood for, so every
/// character of the value comes back. A value holding breaks of either kind
/// has no undo; Escape drops the edit.
///
/// Return and Enter end the edit, as in every other cell; Shift+Return
/// starts a new line.
class LongTextEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kPieceLength = 4096;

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
    /// What a paragraph break of the document stands for in the value, where
    /// it is not a line feed.
    enum class Break : char { Own, CarriageReturn, CarriageReturnLineFeed, ParagraphSeparator, FrameStart, FrameEnd };
    struct Mark {
        int at; ///< document position of the break
        Break kind;
    };
    /// A text as the document holds it: line feeds for every break, and the
    /// breaks that are no line feed of the value.
    struct Laid {
        QString text;
        std::vector<Mark> marks;
    };

    static Laid layOut(QStringView value);
    static void appendPieces(Laid& laid, QStringView line);
    static qsizetype pieceEnd(QStringView line, qsizetype start);
    static QStringView breakText(Break kind);

    /// Puts `value` in the document, laid out, in place of all it held.
    void replaceAll(const QString& value);
    /// Puts a laid-out text in place of the cursor's selection.
    void insertLaid(QTextCursor& cursor, const Laid& laid);
    /// Breaks the paragraphs between two positions that grew too long.
    void splitLongParagraphs(int from, int to);
    void dropUndo();
    void followChange(int position, int removed, int added);
    bool isOwnBreak(int position) const;
    /// Where a position in the value lies in the document.
    int documentPosition(qsizetype offset) const;
    /// The text between two positions of the document, without the editor's
    /// own breaks and with every other break as the value had it.
    QString textBetween(int from, int to) const;

    QString original_;
    std::vector<Mark> marks_; ///< ascending
    bool loading_ = false;
    bool replacing_ = false;
};

} // namespace orvane
