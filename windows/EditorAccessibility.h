#pragma once

#include <QObject>

class QTableView;

namespace orvane {

/// Screen readers are told of the card editor as a main window (a frame),
/// not a dialog: it is where the user works, with a menu bar and a status
/// line. Presented as a dialog, Orca would put the window's name before
/// every card position it reads out. Installed once, whenever called.
void presentEditorAsWindow();

/// Keeps a grid's accessible description at its current row, "name, value".
/// Qt tells screen readers of the grid itself after its current cell when
/// the focus comes to it, so Orca would name the table but not the row; it
/// reads the description with the table.
class RowDescription final : public QObject {
    Q_OBJECT

public:
    /// The grid must have its model; `nameColumn` and `valueColumn` are read.
    RowDescription(QTableView& grid, int nameColumn, int valueColumn);

private:
    void describe();

    QTableView& grid_;
    int nameColumn_;
    int valueColumn_;
};

} // namespace orvane
