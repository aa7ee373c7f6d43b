/*
 * Gathers sort criteria as grid rows, top row first, for the opener to read after the dialog is
 * accepted. The opener supplies the headings and field names; adding then copies the current
 * choices of both combo boxes into a new row. Combo entries and cells carry the real value as user
 * data beside the shown text, and criteria() reads only that data, so translated or altered
 * display text does not reach the sort.
 */
#include "windows/dbsort.h"

#include "ui_dbsort.h"

#include "windows/ButtonKeys.h"
#include "windows/ErrorGuard.h"
#include "windows/ListGrid.h"

#include <QTableWidgetItem>

#include <algorithm>

namespace orvane {
namespace {

// These must match the order of the cells BtnAddClick passes to ListGrid::append.
constexpr int kKeyColumn = 0;
constexpr int kDirectionColumn = 1;

} // namespace

TDBSort::TDBSort(Prompts& prompts, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TDBSort>()), prompts_(prompts)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window is frozen at its designed size, so fitLabels has to find room for wider labels
    // inside it.
    setFixedSize(size());
    ui->SortDirection->clear();
    // Increasing is added first to the emptied box and so is the initial choice.
    for (const SortDirection direction : {SortDirection::Increasing, SortDirection::Decreasing})
        ui->SortDirection->addItem(directionText(direction), QVariant::fromValue(direction));
    fitLabels();
    connect(ui->BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(ui->BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(ui->BtnSort, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    pressFocusedButtonsOnEnter(*this);
}

TDBSort::~TDBSort() = default;

void TDBSort::fitLabels()
{
    // The labels get the room their captions need in the user's font; the
    // combo boxes give way on the left and keep their right edge.
    const int labelWidth =
        std::max({ui->SortLabel1->width(), ui->SortLabel1->sizeHint().width(), ui->SortLabel2->sizeHint().width()});
    // The combo boxes move only to the right. With labels at x 10 needing 100 and combo boxes
    // spanning 96 to 295, the left edge becomes 116.
    const int comboLeft = std::max(ui->SortFields->x(), ui->SortLabel1->x() + labelWidth + 6);
    for (QLabel* label : {ui->SortLabel1, ui->SortLabel2})
        label->resize(labelWidth, label->height());
    for (QComboBox* combo : {ui->SortFields, ui->SortDirection}) {
        const int right = combo->geometry().right();
        // QRect::right() is left + width - 1, hence the + 1: from 116 to 295 the width is 180.
        combo->setGeometry(comboLeft, combo->y(), right - comboLeft + 1, combo->height());
    }
}

void TDBSort::setHeader(const QString& keyTitle, const QString& directionTitle)
{
    ui->SortGrid->setHorizontalHeaderLabels({keyTitle, directionTitle});
}

// Entries are appended to those already in the box, in the given order; selectField counts in that
// order, so it is called afterwards.
void TDBSort::setFieldNames(const std::vector<std::string>& names)
{
    // Each entry keeps the stored name: a name that is no valid UTF-8 must
    // reach the card file as it came, not as the combo box shows it.
    for (const std::string& name : names)
        ui->SortFields->addItem(QString::fromStdString(name), QByteArray::fromStdString(name));
}

QString TDBSort::directionText(SortDirection direction)
{
    return direction == SortDirection::Decreasing ? tr("Decreasing") : tr("Increasing");
}

void TDBSort::selectField(int index)
{
    ui->SortFields->setCurrentIndex(index);
}

std::vector<SortCriterion> TDBSort::criteria() const
{
    std::vector<SortCriterion> rows;
    const QTableWidget* grid = ui->SortGrid;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* key = grid->item(row, kKeyColumn);
        const QTableWidgetItem* direction = grid->item(row, kDirectionColumn);
        // A missing cell yields an empty key or Increasing instead of a null access. Rows are not
        // merged: a field added twice gives two criteria.
        rows.push_back({key ? key->data(Qt::UserRole).toByteArray().toStdString() : std::string(),
                        direction ? direction->data(Qt::UserRole).value<SortDirection>() : SortDirection::Increasing});
    }
    return rows;
}

void TDBSort::BtnAddClick()
{
    guarded(this, prompts_, [&] {
        const auto direction = ui->SortDirection->currentData().value<SortDirection>();
        ListGrid::append(*ui->SortGrid, {ui->SortFields->currentText(), ui->SortFields->currentData()},
                         {directionText(direction), QVariant::fromValue(direction)});
    });
}

void TDBSort::BtnDeleteClick()
{
    guarded(this, prompts_, [&] {
        const auto row = ListGrid::currentRow(this, prompts_, *ui->SortGrid);
        // The row is tested first, so without one the confirmation is not shown.
        if (row
            && prompts_.confirm(this, tr("Delete Sort Criteria"), tr("Are you sure you want to delete this criteria?")))
            ui->SortGrid->removeRow(*row);
    });
}

} // namespace orvane
