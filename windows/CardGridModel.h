#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>

namespace orvane {

class CardFileSession;

/// The editor's grid over its session: one row per field, the field's name
/// and the value column. The session holds every text; the model only shows
/// them and hands the user's changes back, so the grid and the session can
/// never disagree about what a cell holds.
class CardGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kNameColumn = 0;
    static constexpr int kValueColumn = 1;

    CardGridModel(CardFileSession& session, QString nameTitle, QString valueTitle, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Gives a value cell's new text to the session, only when it differs
    /// from what the cell shows.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// Runs `load`, which gives the session another field list; rows are
    /// taken afresh also when it throws.
    void reload(const std::function<void()>& load);
    /// The session shows other values: the whole value column changes in
    /// one step, so views and screen readers hear of it once, not per cell.
    void valuesChanged();

private:
    CardFileSession& session_;
    QString nameTitle_;
    QString valueTitle_;
};

} // namespace orvane
