/*
 * Catches pastes and drops before QLineEdit acts on them. The handlers work out the value that
 * would result, without touching the line edit's text, and LongTextEdit::suits decides on it. If
 * it suits, the outgrown signal carries the value away and the handling ends there; otherwise the
 * line edit takes the input in its usual way.
 */
#include "windows/ValueLineEdit.h"

#include "windows/LongTextEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <limits>

namespace orvane {
namespace {

// Qt names its menu's actions only from 6.5 on. Before, the Paste item is
// known by its text, which Qt translates with the same context and source.
QAction* standardPasteAction(const QMenu& menu)
{
    const char* context = "QLineEdit";
    const char* source = "&Paste";
    const QString text = QCoreApplication::translate(context, source);
    // A shortcut may follow the text after a tab, so "&Paste\tCtrl+V" is compared as "&Paste".
    for (QAction* action : menu.actions())
        if (action->objectName() == QLatin1String("edit-paste") || action->text().section(u'\t', 0, 0) == text)
            return action;
    return nullptr;
}

} // namespace

ValueLineEdit::ValueLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The default limit of 32,767 characters would save a longer value cut short.
    setMaxLength(std::numeric_limits<int>::max());
}

bool ValueLineEdit::handOver(const QString& inserted, int from, int to)
{
    QString value = text();
    // With "abcd", from 1, to 3 and "XYZ" inserted, the value becomes "aXYZd" and the cursor goes
    // to 4; equal ends insert without removing anything.
    value.replace(from, to - from, inserted);
    if (!LongTextEdit::suits(value))
        return false;
    emit outgrown(value, from + inserted.size());
    return true;
}

bool ValueLineEdit::handOverPaste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return false;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (hasSelectedText())
        return handOver(pasted, selectionStart(), selectionEnd());
    return handOver(pasted, cursorPosition(), cursorPosition());
}

void ValueLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && handOverPaste(QClipboard::Clipboard)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ValueLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // X11's middle-button paste of the selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && handOverPaste(QClipboard::Selection)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void ValueLineEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Text dragged from this same line edit may be a move, which an insertion alone would leave in
    // both places, so QLineEdit handles it.
    if (!isReadOnly() && event->source() != this && data && data->hasText()) {
        const int at = cursorPositionAt(event->position().toPoint());
        if (handOver(data->text(), at, at)) {
            event->acceptProposedAction();
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void ValueLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* pasteAction = standardPasteAction(*menu)) {
        // Qt's own connection would otherwise still paste into the line edit after the value was
        // handed over.
        disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        connect(pasteAction, &QAction::triggered, this, [this] {
            if (!handOverPaste(QClipboard::Clipboard))
                paste();
        });
    }
    // popup() returns at once, so the menu has to outlive this function and delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace orvane
