#include "windows/ValueDelegate.h"

#include "windows/LongTextEdit.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace orvane {

ValueDelegate::ValueDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* ValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (LongTextEdit::suits(index.data(Qt::EditRole).toString())) {
        auto* text = new LongTextEdit(parent);
        // Return ends the edit here as in a line edit; the view then takes
        // the value and closes the editor.
        auto* self = const_cast<ValueDelegate*>(this);
        connect(text, &LongTextEdit::editingFinished, self, [self, text] {
            emit self->commitData(text);
            emit self->closeEditor(text, QAbstractItemDelegate::SubmitModelCache);
        });
        return text;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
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
