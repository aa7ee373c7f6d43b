#include "windows/ValueDelegate.h"

#include "windows/LongTextEdit.h"
#include "windows/ValueLineEdit.h"

#include <algorithm>

namespace orvane {

ValueDelegate::ValueDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* ValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                     const QModelIndex& index) const
{
    auto* self = const_cast<ValueDelegate*>(this);
    if (index == longEditFor_ || LongTextEdit::suits(index.data(Qt::EditRole).toString())) {
        auto* text = new LongTextEdit(parent);
        // Return ends the edit here as in a line edit; the view then takes
        // the value and closes the editor.
        connect(text, &LongTextEdit::editingFinished, self, [self, text] {
            emit self->commitData(text);
            emit self->closeEditor(text, QAbstractItemDelegate::SubmitModelCache);
        });
        return text;
    }
    auto* line = new ValueLineEdit(parent);
    line->setFrame(line->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, line));
    connect(line, &ValueLineEdit::outgrown, self,
            [self, line, cell = QPersistentModelIndex(index)](const QString& edited, qsizetype cursor) {
                self->moveToLongEditor(line, cell, edited, cursor);
            });
    return line;
}

void ValueDelegate::moveToLongEditor(QWidget* lineEdit, const QModelIndex& index, const QString& edited,
                                     qsizetype cursor)
{
    // Closed without committing: what was typed there goes on in the long
    // editor, and Escape there drops all of it.
    emit closeEditor(lineEdit, QAbstractItemDelegate::NoHint);
    longEditFor_ = index;
    view_->edit(index);
    longEditFor_ = QPersistentModelIndex();
    if (auto* text = qobject_cast<LongTextEdit*>(view_->indexWidget(index)))
        text->takeOver(edited, cursor);
}

void ValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* text = qobject_cast<LongTextEdit*>(editor))
        text->setValue(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void ValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* text = qobject_cast<LongTextEdit*>(editor))
        model->setData(index, text->value(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void ValueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!qobject_cast<LongTextEdit*>(editor)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // A long text needs room: the editor reaches down over the rows
    // below, at least a few lines high, and stays inside the grid.
    const QRect area = editor->parentWidget()->rect();
    QRect rect = option.rect;
    const int lines = editor->fontMetrics().lineSpacing() * 6;
    rect.setBottom(std::max(area.bottom(), rect.top() + lines));
    if (rect.bottom() > area.bottom() && rect.height() <= area.height())
        rect.moveBottom(area.bottom());
    editor->setGeometry(rect);
}

} // namespace orvane
