#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace orvane {

/// The grid's cell editors. Long or many-lined values are edited in a text
/// editor made for them, always from the whole value, never from the bounded
/// beginning a cell shows; others in a line edit without its default limit
/// of 32,767 characters (a longer value would be saved cut short). Every
/// value the editor commits marks the card: focus events, which otherwise
/// do, need not come while the editor is not the active window. Whether the
/// value really changed is the model's and the session's to decide.
class ValueDelegate final : public QStyledItemDelegate {
public:
    ValueDelegate(QObject* parent, std::function<void()> committed);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    std::function<void()> committed_;
};

} // namespace orvane
