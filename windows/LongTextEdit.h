#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <vector>

namespace orvane {

/// The grid's editor for values too long or too many-lined for a line edit.
///
/// Laying out one paragraph costs time and memory in proportion to its
/// length, again for every key typed into it; a line of megabytes would stall
/// the window. So a line longer than `kPieceLength` is laid out in pieces,
/// broken where the editor chooses. Those breaks are the editor's own: they
/// never reach the value, and Backspace and Delete step over them. Such a
/// value has no undo; Escape drops the edit.
class LongTextEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kPieceLength = 4096;

    explicit LongTextEdit(QWidget* parent = nullptr);

    /// Whether a value is edited here rather than in a line edit: it holds a
    /// line break or is long, and this editor gives back every character of
    /// it (a document turns carriage returns and a few reserved characters
    /// into paragraph breaks).
    static bool suits(const QString& value);

    void setValue(const QString& value);
    /// The value as edited, every character as typed; the value given, as it
    /// was, while nothing has been typed.
    QString value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void followChange(int position, int removed, int added);
    bool isOwnBreak(int position) const;
    /// The text between two positions of the document, without the editor's
    /// own breaks and with paragraph breaks as line feeds.
    QString textBetween(int from, int to) const;

    QString original_;
    std::vector<int> ownBreaks_; ///< document positions of the breaks the editor put in, ascending
    bool loading_ = false;
};

} // namespace orvane
