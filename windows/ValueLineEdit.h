#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>

namespace orvane {

/// The grid's line edit for short one-line values. A paste or drop that
/// would make the value long or many-lined is not taken here: a line edit
/// lays out its whole text as one line, and megabytes of it stall the window
/// for many seconds. It hands the value over to the long editor instead.
class ValueLineEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit ValueLineEdit(QWidget* parent = nullptr);

signals:
    /// The value as the paste made it, with the cursor after the pasted
    /// text; nothing of it has been put into this line edit.
    void outgrown(const QString& value, qsizetype cursor);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Hands the value over when `inserted` put in place of [from, to) makes
    /// it long; false when the line edit should take it itself.
    bool handOver(const QString& inserted, int from, int to);
    bool handOverPaste(QClipboard::Mode mode);
};

} // namespace orvane
