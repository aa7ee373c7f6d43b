#pragma once

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace orvane {

/// The grid's cell editors. Long or many-lined values are edited in a text
/// editor made for them, always from the whole value, never from the bounded
/// beginning a cell shows; others in a line edit without its default limit
/// of 32,767 characters (a longer value would be saved cut short). Whether
/// a committed value really changed is the model's to decide.
///
/// A paste that makes a short value long moves the edit from the line edit
/// to the long editor, as if the value had been long from the start.
class ValueDelegate final : public QStyledItemDelegate {
public:
    explicit ValueDelegate(QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    void moveToLongEditor(QWidget* lineEdit, const QModelIndex& index, const QString& edited, qsizetype cursor);

    QAbstractItemView* view_;
    /// The cell whose next editor is the long one, whatever its value.
    QPersistentModelIndex longEditFor_;
};

} // namespace orvane
