/*
 * Edits a plan of field changes kept in changes_ and mirrors it in a grid. The handlers that edit
 * change the plan first and then call render, which rebuilds the rows from it, selects one and
 * copies that row's name and type into the input boxes. Grid row n therefore stands for
 * changes_.fields()[n], and the handlers use the selected row directly as an index. Outside the
 * plan, only a count of stored values is asked for, before a deletion.
 */
#include "windows/dbfieldchanger.h"

#include "ui_dbfieldchanger.h"

#include "windows/ButtonKeys.h"
#include "windows/CardText.h"
#include "windows/ErrorGuard.h"
#include "windows/ListGrid.h"
#include "windows/Placement.h"
#include "windows/dbfieldcreator.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

#include <utility>

namespace orvane {

// The plan comes in by value and is moved into the dialog, so the handlers work on the dialog's
// own object until the opener reads it back.
TFieldChanger::TFieldChanger(Prompts& prompts, FieldChanges changes, ValueCount valueCount, QWidget* owner)
    : QDialog(owner),
      ui(std::make_unique<Ui::TFieldChanger>()),
      prompts_(prompts),
      changes_(std::move(changes)),
      valueCount_(std::move(valueCount))
{
    ui->setupUi(this);
    // Must come before render(0): showChosen looks the field's type up in this box with findData,
    // and an empty box would leave no type selected.
    fillTypeBox(*ui->FieldTypeComboBox);
    QTableWidget* grid = ui->FieldStringGrid;
    grid->setColumnWidth(0, 299);
    grid->horizontalHeader()->setHighlightSections(false);

    connect(ui->BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(ui->BtnRename, &QPushButton::clicked, this, [this] { BtnRenameClick(); });
    connect(ui->BtnChangeType, &QPushButton::clicked, this, [this] { BtnChangeTypeClick(); });
    connect(ui->BtnMoveUp, &QPushButton::clicked, this, [this] { BtnMoveUpClick(); });
    connect(ui->BtnMoveDown, &QPushButton::clicked, this, [this] { BtnMoveDownClick(); });
    connect(ui->BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(ui->BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { showChosen(); });
    // Enter presses the focused button and nothing else: on the list or in
    // the name field no button says what Enter would mean, and a default one
    // would add a field or close the dialog unasked.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    pressFocusedButtonsOnEnter(*this);

    render(0);
    grid->setFocus();
    // The final size is set first, because centring depends on it.
    resize(470, 330);
    centreOverOwner(*this);
}

// Defined here, where the generated Ui class is complete; unique_ptr cannot delete the type the
// header only declares.
TFieldChanger::~TFieldChanger() = default;

void TFieldChanger::render(int row)
{
    QTableWidget* grid = ui->FieldStringGrid;
    // Emptying and refilling the grid moves the current cell. With its signals blocked, showChosen
    // does not run on a half-built list; it is called once at the end instead.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(0);
    for (const PlannedField& field : changes_.fields())
        ListGrid::append(*grid, {uiText(field.name), {}}, {fieldTypeName(field.type), {}});
    if (grid->rowCount() > 0) {
        // Keeps the requested row inside the list. After the last of three rows is deleted, row 2
        // is asked for but only rows 0 and 1 remain, so row 1 is selected.
        row = std::clamp(row, 0, grid->rowCount() - 1);
        grid->setCurrentCell(row, 0);
        grid->selectRow(row);
    }
    showChosen();
}

void TFieldChanger::showChosen()
{
    const int row = ui->FieldStringGrid->currentRow();
    // Without a current row Qt reports -1; the boxes then keep what they show.
    if (row < 0 || static_cast<std::size_t>(row) >= changes_.fields().size())
        return;
    const PlannedField& field = changes_.fields()[static_cast<std::size_t>(row)];
    ui->FieldNameEdit->setText(uiText(field.name));
    ui->FieldTypeComboBox->setCurrentIndex(ui->FieldTypeComboBox->findData(QVariant::fromValue(field.type)));
}

std::optional<std::string> TFieldChanger::typedName()
{
    const QString name = trimmedFieldName(ui->FieldNameEdit->text());
    if (name.isEmpty()) {
        tellNameIsEmpty(prompts_, this);
        return std::nullopt;
    }
    return name.toStdString();
}

void TFieldChanger::BtnAddClick()
{
    guarded(this, prompts_, [&] {
        const std::optional<std::string> name = typedName();
        if (!name)
            return;
        changes_.add(*name, ui->FieldTypeComboBox->currentData().value<FieldType>());
        // The new field is expected last in the plan, so its row is the count minus one: with four
        // fields after the add, row 3. Should add throw, the list is not redrawn.
        render(static_cast<int>(changes_.fields().size()) - 1);
    });
}

void TFieldChanger::BtnRenameClick()
{
    guarded(this, prompts_, [&] {
        // The row is settled before the name, so an empty name is not reported while no row is
        // chosen.
        const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid);
        if (!row)
            return;
        const std::optional<std::string> name = typedName();
        if (!name)
            return;
        changes_.rename(static_cast<std::size_t>(*row), *name);
        render(*row);
    });
}

void TFieldChanger::BtnChangeTypeClick()
{
    guarded(this, prompts_, [&] {
        if (const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid)) {
            changes_.changeType(static_cast<std::size_t>(*row),
                                ui->FieldTypeComboBox->currentData().value<FieldType>());
            // Redrawing refills the name field from the plan, so a name typed there but not
            // applied with Rename is dropped. The moves do the same.
            render(*row);
        }
    });
}

void TFieldChanger::BtnMoveUpClick()
{
    guarded(this, prompts_, [&] {
        // The selection follows the field: row 2 becomes row 1 when the move succeeds. When moveUp
        // returns false, the row number stays as it was.
        if (const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid))
            render(changes_.moveUp(static_cast<std::size_t>(*row)) ? *row - 1 : *row);
    });
}

void TFieldChanger::BtnMoveDownClick()
{
    guarded(this, prompts_, [&] {
        if (const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid))
            render(changes_.moveDown(static_cast<std::size_t>(*row)) ? *row + 1 : *row);
    });
}

void TFieldChanger::BtnDeleteClick()
{
    guarded(this, prompts_, [&] {
        const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid);
        if (!row)
            return;
        const std::size_t index = static_cast<std::size_t>(*row);
        // Checked before the count and the question, so the user is not asked to confirm a
        // deletion that is then refused.
        if (changes_.fields().size() <= 1) {
            prompts_.inform(this, tr("Delete Field"), tr("A card file keeps at least one field."));
            return;
        }
        const PlannedField& field = changes_.fields()[index];
        // A field the change adds holds no values yet.
        std::int64_t holding = 0;
        if (!field.added()) {
            const std::vector<std::string>& columns = changes_.originalColumns();
            // The count goes by the position in the original list, not by the grid row. With
            // original columns A, B, C and C moved to the top, the row is 0 but the position
            // passed on is 2. Looking up field.column instead of the shown name keeps this
            // independent of renames.
            const auto original = std::find(columns.begin(), columns.end(), field.column) - columns.begin();
            holding = valueCount_(static_cast<std::size_t>(original));
        }
        const QString name = uiText(field.name);
        const QString question =
            holding == 0 ? tr("Delete the field \"%1\"? No card holds a value in it.").arg(name)
            : holding == 1
                ? tr("Delete the field \"%1\"? 1 card holds a value in it; it will be lost.").arg(name)
                : tr("Delete the field \"%1\"? %2 cards hold a value in it; they will be lost.").arg(name).arg(holding);
        if (!prompts_.confirm(this, tr("Delete Field"), question))
            return;
        // Ends the use of the reference field, which points into the list being changed; the texts
        // were built from it beforehand.
        changes_.remove(index);
        render(*row);
    });
}

} // namespace orvane
