/*
 * Fills two-column tables row by row and finds the current row, telling the user when there is
 * none.
 */
#include "windows/ListGrid.h"

#include "windows/Prompts.h"

#include <QTableWidget>

namespace orvane {

void ListGrid::append(QTableWidget& grid, const Cell& first, const Cell& second)
{
    const int row = grid.rowCount();
    grid.insertRow(row);
    int column = 0;
    for (const Cell* cell : {&first, &second}) {
        auto* item = new QTableWidgetItem(cell->text);
        item->setData(Qt::UserRole, cell->value);
        grid.setItem(row, column++, item);
    }
    // A table without a current cell reports row -1, so this holds for the first row; later
    // appends leave the user's current row alone.
    if (grid.currentRow() < 0)
        grid.setCurrentCell(row, 0);
}

std::optional<int> ListGrid::currentRow(QWidget* dialog, Prompts& prompts, const QTableWidget& grid)
{
    const int row = grid.currentRow();
    if (row >= 0 && row < grid.rowCount())
        return row;
    prompts.inform(dialog, tr("Undefined Row"), tr("The selected row is not valid."));
    return std::nullopt;
}

} // namespace orvane
