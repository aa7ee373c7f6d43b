#pragma once

#include <QStyledItemDelegate>

namespace orvane {

/// The grid's cell editors. Long or many-lined values are edited in a text
/// editor made for them, always from the whole value, never from the bounded
/// beginning a cell shows; others in a line edit without its default limit
/// of 32,767 characters (a longer value would be saved cut short). Whether
/// a committed value really changed is the model's to decide.
class ValueDelegate final : public QStyledItemDelegate {
public:
    explicit ValueDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace orvane
