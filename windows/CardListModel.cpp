#include "windows/CardListModel.h"

#include <QHeaderView>

#include <algorithm>
#include <climits>

namespace orvane {
namespace {

// Rows read in one statement: a screen and a bit, so a page up or down is
// mostly read already.
constexpr int kPageRows = 64;
// Pages kept: a few screens around the one shown, whatever the list's length.
constexpr std::size_t kPagesKept = 16;

} // namespace

CardListModel::CardListModel(QStringList fieldNames, std::vector<std::string> columns, QObject* parent)
    : QAbstractTableModel(parent), fieldNames_(std::move(fieldNames)), columns_(std::move(columns))
{
}

int CardListModel::rowCount(const QModelIndex& parent) const
{
    // A view counts its rows in int.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(cards_.ids.size(), INT_MAX));
}

int CardListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const Page* rows = page(index.row() / kPageRows);
    if (!rows)
        return {};
    const std::optional<QStringList>& row = (*rows)[static_cast<std::size_t>(index.row() % kPageRows)];
    // A card deleted since the list was read shows nothing until it is read again.
    return row ? row->value(index.column()) : QString();
}

const CardListModel::Page* CardListModel::page(int number) const
{
    const auto kept =
        std::find_if(pages_.begin(), pages_.end(), [&](const auto& page) { return page.first == number; });
    if (kept != pages_.end()) {
        pages_.splice(pages_.begin(), pages_, kept);
        return &pages_.front().second;
    }
    if (!reader_)
        return nullptr;
    const std::size_t first = static_cast<std::size_t>(number) * kPageRows;
    const std::size_t end = std::min(first + kPageRows, cards_.ids.size());
    const std::vector<std::int64_t> ids(cards_.ids.begin() + static_cast<std::ptrdiff_t>(first),
                                        cards_.ids.begin() + static_cast<std::ptrdiff_t>(end));
    Page rows;
    try {
        const std::vector<std::optional<ListRow>> read = reader_->rows(columns_, ids);
        rows.reserve(read.size());
        for (const std::optional<ListRow>& cells : read) {
            if (!cells) {
                rows.emplace_back();
                continue;
            }
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(cells->size()));
            for (const std::string& cell : *cells)
                texts.push_back(QString::fromStdString(cell));
            rows.emplace_back(std::move(texts));
        }
    } catch (...) {
        // Painting cannot show a box: the window is told, once until a page
        // reads again, and the rows stay empty.
        if (!failing_ && report_)
            report_(std::current_exception());
        failing_ = true;
        return nullptr;
    }
    failing_ = false;
    pages_.emplace_front(number, std::move(rows));
    if (pages_.size() > kPagesKept)
        pages_.pop_back();
    return &pages_.front().second;
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return fieldNames_.value(section);
    // The card's number in the editor's order, as "Card N of M" counts it.
    if (section >= 0 && static_cast<std::size_t>(section) < cards_.ids.size())
        return QString::number(cards_.placeOf(static_cast<std::size_t>(section)) + 1);
    return {};
}

void CardListModel::setReader(ListReader* reader)
{
    reader_ = reader;
    dropPages();
}

void CardListModel::setCards(ListedCards cards)
{
    beginResetModel();
    cards_ = std::move(cards);
    pages_.clear();
    endResetModel();
}

void CardListModel::setFields(QStringList fieldNames, std::vector<std::string> columns)
{
    beginResetModel();
    fieldNames_ = std::move(fieldNames);
    columns_ = std::move(columns);
    pages_.clear();
    failing_ = false;
    endResetModel();
}

void CardListModel::dropPages()
{
    pages_.clear();
    failing_ = false;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int CardListModel::rowOf(std::int64_t id, std::int64_t hint) const
{
    const std::vector<std::int64_t>& ids = cards_.ids;
    if (hint >= 0 && static_cast<std::size_t>(hint) < ids.size() && ids[static_cast<std::size_t>(hint)] == id)
        return static_cast<int>(hint);
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end() || found - ids.begin() >= rowCount())
        return -1;
    return static_cast<int>(found - ids.begin());
}

CardTable::CardTable(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the filter, as in any window.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Every row one line high: the view then needs no row's text to place
    // any row, so a million rows scroll as fast as ten.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(160);
}

QModelIndex CardTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && model() && model()->rowCount() > 0) {
        const int row = cursorAction == MoveHome ? 0 : model()->rowCount() - 1;
        return model()->index(row, std::max(currentIndex().column(), 0));
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace orvane
