#include "windows/dbsort.h"

#include "ui_dbsort.h"

#include "windows/ErrorGuard.h"

#include <QTableWidgetItem>

#include <algorithm>

namespace orvane {
namespace {

/// Where a criterion row keeps the position of its key in the key list.
constexpr int kFieldRole = Qt::UserRole;

} // namespace

TDBSort::TDBSort(Prompts& prompts, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TDBSort>()), prompts_(prompts)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    fitLabels();
    connect(ui->BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(ui->BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(ui->BtnSort, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TDBSort::~TDBSort() = default;

void TDBSort::fitLabels()
{
    // The labels get the room their captions need in the user's font; the
    // combo boxes give way on the left and keep their right edge.
    const int labelWidth = std::max({ui->SortLabel1->width(), ui->SortLabel1->sizeHint().width(),
                                     ui->SortLabel2->sizeHint().width()});
    const int comboLeft = std::max(ui->SortFields->x(), ui->SortLabel1->x() + labelWidth + 6);
    for (QLabel* label : {ui->SortLabel1, ui->SortLabel2})
        label->resize(labelWidth, label->height());
    for (QComboBox* combo : {ui->SortFields, ui->SortDirection}) {
        const int right = combo->geometry().right();
        combo->setGeometry(comboLeft, combo->y(), right - comboLeft + 1, combo->height());
    }
}

void TDBSort::setHeader(const QString& keyTitle, const QString& directionTitle)
{
    ui->SortGrid->setHorizontalHeaderLabels({keyTitle, directionTitle});
}

void TDBSort::setFieldNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        ui->SortFields->addItem(QString::fromStdString(name));
        names_.push_back(name);
    }
}

void TDBSort::setFieldNames(const QStringList& names)
{
    std::vector<std::string> stored;
    for (const QString& name : names)
        stored.push_back(name.toStdString());
    setFieldNames(stored);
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
        const QTableWidgetItem* key = grid->item(row, 0);
        const QTableWidgetItem* direction = grid->item(row, 1);
        bool listed = false;
        const int field = key ? key->data(kFieldRole).toInt(&listed) : -1;
        std::string keyText = listed && field >= 0 && static_cast<std::size_t>(field) < names_.size()
                                  ? names_[static_cast<std::size_t>(field)]
                                  : key ? key->text().toStdString() : std::string();
        rows.push_back({std::move(keyText), direction ? direction->text().toStdString() : std::string()});
    }
    return rows;
}

void TDBSort::BtnAddClick()
{
    guarded(this, prompts_, [&] {
        QTableWidget* grid = ui->SortGrid;
        const int row = grid->rowCount();
        grid->insertRow(row);
        auto* key = new QTableWidgetItem(ui->SortFields->currentText());
        key->setData(kFieldRole, ui->SortFields->currentIndex());
        grid->setItem(row, 0, key);
        grid->setItem(row, 1, new QTableWidgetItem(ui->SortDirection->currentText()));
        // The grid's cursor rests on the first criterion, as in the field list.
        if (grid->currentRow() < 0)
            grid->setCurrentCell(row, 0);
    });
}

void TDBSort::BtnDeleteClick()
{
    guarded(this, prompts_, [&] {
        QTableWidget* grid = ui->SortGrid;
        const int row = grid->currentRow();
        if (row < 0 || row >= grid->rowCount()) {
            prompts_.inform(this, QStringLiteral("Undefined Row"),
                            QStringLiteral("The selected row is not valid."));
            return;
        }
        if (prompts_.confirm(this, QStringLiteral("Delete Sort Criteria"),
                             QStringLiteral("Are you sure you want to delete this criteria?")))
            grid->removeRow(row);
    });
}

} // namespace orvane
