#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <optional>

class QTableWidget;
class QWidget;

namespace orvane {

class Prompts;

/// The two list dialogs (fields, sort criteria) keep their rows in a grid of
/// two columns; these add and find rows the same way in both.
class ListGrid {
    Q_DECLARE_TR_FUNCTIONS(ListGrid)

public:
    /// One cell: the text shown and the value the dialog reads back.
    struct Cell {
        QString text;
        QVariant value;
    };

    /// Appends a row. The first row becomes the current one, so Delete acts
    /// on it without a click, as the grid's cursor rests on the first row.
    static void append(QTableWidget& grid, const Cell& first, const Cell& second);

    /// The current row, or nothing once the user has been told there is none.
    static std::optional<int> currentRow(QWidget* dialog, Prompts& prompts, const QTableWidget& grid);
};

} // namespace orvane
