#include "windows/importcards.h"

#include "ui_importcards.h"

#include "windows/ButtonKeys.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidgetItem>

namespace orvane {
namespace {

// The entries of the separator box, in its order.
constexpr Separator kSeparators[] = {Separator::Tab, Separator::Comma, Separator::Semicolon};

} // namespace

TImportCards::TImportCards(const QString& source, std::vector<std::string> fieldNames, QWidget* owner)
    : QDialog(owner),
      ui(std::make_unique<Ui::TImportCards>()),
      source_(QFile::encodeName(source).toStdString()),
      fieldNames_(std::move(fieldNames))
{
    ui->setupUi(this);
    QStringList titles;
    for (const std::string& name : fieldNames_)
        titles << QString::fromStdString(name);
    ui->ImportPreview->setColumnCount(static_cast<int>(titles.size()));
    ui->ImportPreview->setHorizontalHeaderLabels(titles);

    const Separator guessed = guessSeparator(source_);
    for (int i = 0; i < static_cast<int>(std::size(kSeparators)); ++i)
        if (kSeparators[i] == guessed)
            ui->ImportSeparator->setCurrentIndex(i);
    separatorChosen();

    connect(ui->ImportSeparator, &QComboBox::currentIndexChanged, this, [this] { separatorChosen(); });
    connect(ui->ImportFirstLineNames, &QCheckBox::toggled, this, [this] { showPreview(); });
    connect(ui->ImportBtnImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ImportBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->ImportBtnImport->setFocus();
}

TImportCards::~TImportCards() = default;

Separator TImportCards::separator() const
{
    return kSeparators[std::max(0, ui->ImportSeparator->currentIndex())];
}

ImportOptions TImportCards::options() const
{
    return {separator(), ui->ImportFirstLineNames->isChecked()};
}

void TImportCards::separatorChosen()
{
    // Read with another separator, the first line may now name the fields.
    const auto first = firstRecords(source_, separator(), 1);
    const QSignalBlocker quiet(ui->ImportFirstLineNames);
    ui->ImportFirstLineNames->setChecked(!first.empty() && holdsFieldNames(first.front(), fieldNames_));
    showPreview();
}

void TImportCards::showPreview()
{
    const bool header = ui->ImportFirstLineNames->isChecked();
    auto records = firstRecords(source_, separator(), kPreviewCards + (header ? 1 : 0));
    if (header && !records.empty())
        records.erase(records.begin());
    QTableWidget* preview = ui->ImportPreview;
    preview->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        const auto& cells = records[static_cast<std::size_t>(row)];
        for (int column = 0; column < preview->columnCount(); ++column) {
            const auto i = static_cast<std::size_t>(column);
            // Cells are shown on one line, as the grid shows long values.
            QString text = i < cells.size() ? QString::fromStdString(cells[i]) : QString();
            text.replace(QLatin1Char('\n'), QChar(0x21B5));
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled);
            preview->setItem(row, column, item);
        }
    }
    preview->resizeColumnsToContents();
}

void TImportCards::keyPressEvent(QKeyEvent* event)
{
    if (pressFocusedButton(*this, *event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace orvane
