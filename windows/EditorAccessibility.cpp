/*
 * Tells screen readers that the editor is a window and which row of its grid is current. The first
 * is done by an accessibility factory, which returns null for other classes so that Qt handles
 * them as usual; the second by keeping the grid's accessible description in step with its current
 * row.
 */
#include "windows/EditorAccessibility.h"

#include <QAccessibleWidget>
#include <QTableView>

namespace orvane {
namespace {

// A value read out with the grid is cut here; the cell itself reads it whole.
constexpr int kDescribedLength = 200;

QAccessibleInterface* editorAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("orvane::TDBeditor") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void presentEditorAsWindow()
{
    static const bool installed = (QAccessible::installFactory(editorAccessible), true);
    Q_UNUSED(installed);
}

RowDescription::RowDescription(QTableView& grid, int nameColumn, int valueColumn)
    : QObject(&grid), grid_(grid), nameColumn_(nameColumn), valueColumn_(valueColumn)
{
    // The grid must already have its model here, and a model set later is not followed.
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, &RowDescription::describe);
    connect(grid.model(), &QAbstractItemModel::dataChanged, this, &RowDescription::describe);
    // A reset drops the current index without currentChanged, so it needs its own connection.
    connect(grid.model(), &QAbstractItemModel::modelReset, this, &RowDescription::describe);
}

void RowDescription::describe()
{
    const QModelIndex current = grid_.currentIndex();
    QString row;
    if (current.isValid()) {
        const auto text = [&](int column) {
            return grid_.model()->index(current.row(), column).data().toString().left(kDescribedLength);
        };
        // One arg() call for both texts, so a "%2" inside a name is not filled in.
        row = tr("%1, %2").arg(text(nameColumn_), text(valueColumn_));
    }
    // dataChanged also comes for other rows; the same description is not set again.
    if (grid_.accessibleDescription() != row)
        grid_.setAccessibleDescription(row);
}

} // namespace orvane
