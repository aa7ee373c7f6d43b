#pragma once

#include "store/CardList.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

/// The card list's rows: one per listed card, one column per field. It holds
/// only the cards' ids; the texts are read a page at a time as rows come
/// into view, in one statement per page, and only a few pages are kept.
class CardListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    /// `fieldNames` head the columns; `columns` are the fields' columns.
    CardListModel(QStringList fieldNames, std::vector<std::string> columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Where pages are read; none: nothing is read, every cell is empty.
    void setReader(ListReader* reader);
    /// Told, once for each run of failures, when a page cannot be read.
    void onFailure(std::function<void(std::exception_ptr)> report) { report_ = std::move(report); }

    /// Lists these cards instead.
    void setCards(ListedCards cards);
    /// After the fields changed: these head the columns and are read from now on.
    void setFields(QStringList fieldNames, std::vector<std::string> columns);
    bool hasFields(const QStringList& fieldNames, const std::vector<std::string>& columns) const
    {
        return fieldNames == fieldNames_ && columns == columns_;
    }
    const ListedCards& cards() const noexcept { return cards_; }
    /// Forgets every page read, so the rows on screen are read again.
    void dropPages();

    std::int64_t idAt(int row) const { return cards_.ids[static_cast<std::size_t>(row)]; }
    /// The row of card `id`, looked for first at `hint`; -1 when not listed.
    int rowOf(std::int64_t id, std::int64_t hint) const;

private:
    using Page = std::vector<std::optional<QStringList>>;

    const Page* page(int number) const;

    QStringList fieldNames_;
    std::vector<std::string> columns_;
    ListedCards cards_;
    ListReader* reader_ = nullptr;
    std::function<void(std::exception_ptr)> report_;
    mutable std::list<std::pair<int, Page>> pages_; ///< the most recently used first
    mutable bool failing_ = false;
};

/// The card list's table: Home and End go to the first and last card, as
/// in a list, rather than to the first and last field of the row.
class CardTable final : public QTableView {
    Q_OBJECT

public:
    explicit CardTable(QWidget* parent = nullptr);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

} // namespace orvane
