#include "windows/dbfieldcreator.h"

#include "ui_dbfieldcreator.h"

#include "store/FieldsFromText.h"
#include "windows/ButtonKeys.h"
#include "windows/ErrorGuard.h"
#include "windows/ImportCommand.h"
#include "windows/ListGrid.h"
#include "windows/Placement.h"
#include "windows/ProgressDialog.h"
#include "windows/fieldsfromfile.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableWidgetItem>

#include <filesystem>

namespace orvane {
namespace {

// Which cell of the text file's records a row's field takes; rows typed in take none.
constexpr int kCellRole = Qt::UserRole + 1;

} // namespace

// Only blanks and control characters go; other Unicode spaces are part of the name.
QString trimmedFieldName(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString fieldTypeName(FieldType type)
{
    // The card file stores the type by its own name whatever the language;
    // only the words shown for it are translated.
    switch (type) {
    case FieldType::Text:
        //: A field type: any text.
        return TFieldCreator::tr("TEXT");
    case FieldType::Integer:
        //: A field type: a whole number.
        return TFieldCreator::tr("INTEGER");
    case FieldType::Real:
        //: A field type: a number that may have decimals.
        return TFieldCreator::tr("REAL");
    }
    return QString::fromLatin1(fieldTypeText(type));
}

void tellNameIsEmpty(Prompts& prompts, QWidget* dialog)
{
    prompts.inform(dialog, TFieldCreator::tr("Invalid Field Name"),
                   TFieldCreator::tr("Please enter a valid field name."));
}

void fillTypeBox(QComboBox& box)
{
    box.clear();
    for (const FieldType type : {FieldType::Text, FieldType::Integer, FieldType::Real})
        box.addItem(fieldTypeName(type), QVariant::fromValue(type));
}

TFieldCreator::TFieldCreator(Prompts& prompts, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFieldCreator>()), prompts_(prompts)
{
    ui->setupUi(this);
    resize(470, 298);
    // The caption keeps its place but may need more than its laid-out width
    // in a larger desktop font.
    QLabel* caption = ui->FormLabel1;
    caption->resize(qMax(caption->width(), caption->sizeHint().width()), caption->height());

    fillTypeBox(*ui->FieldTypeComboBox);

    QTableWidget* grid = ui->FieldStringGrid;
    grid->setColumnWidth(0, 299);
    grid->setColumnWidth(1, 149);
    grid->horizontalHeader()->setHighlightSections(false);

    // Enter in the name field adds the field; on a focused button it presses
    // that button, which is the default for as long as it holds the focus.
    ui->BtnAdd->setDefault(true);

    connect(ui->BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(ui->BtnAdd); });
    connect(ui->BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(ui->BtnDelete); });
    connect(ui->BtnChange, &QPushButton::clicked, this, [this] { BtnChangeClick(ui->BtnChange); });
    connect(ui->BtnFromFile, &QPushButton::clicked, this, [this] { BtnFromFileClick(ui->BtnFromFile); });
    connect(ui->BtnFinished, &QPushButton::clicked, this, &QDialog::accept);
    pressFocusedButtonsOnEnter(*this);
}

TFieldCreator::~TFieldCreator() = default;

void TFieldCreator::BtnAddClick(QObject*)
{
    guarded(this, prompts_, [&] {
        if (const auto field = typedField())
            ListGrid::append(*ui->FieldStringGrid, {field->first, field->first},
                             {fieldTypeName(field->second), QVariant::fromValue(field->second)});
    });
}

std::optional<std::pair<QString, FieldType>> TFieldCreator::typedField()
{
    const QString name = trimmedFieldName(ui->FieldNameEdit->text());
    if (name.isEmpty()) {
        tellNameIsEmpty(prompts_, this);
        return std::nullopt;
    }
    return std::pair{name, ui->FieldTypeComboBox->currentData().value<FieldType>()};
}

void TFieldCreator::BtnDeleteClick(QObject*)
{
    guarded(this, prompts_, [&] {
        if (const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid))
            ui->FieldStringGrid->removeRow(*row);
    });
}

void TFieldCreator::BtnChangeClick(QObject*)
{
    guarded(this, prompts_, [&] {
        const auto field = typedField();
        if (!field)
            return;
        const auto row = ListGrid::currentRow(this, prompts_, *ui->FieldStringGrid);
        if (!row)
            return;
        // The row keeps its place, and so the column of a text file it takes.
        QTableWidgetItem* nameItem = ui->FieldStringGrid->item(*row, 0);
        nameItem->setText(field->first);
        nameItem->setData(Qt::UserRole, field->first);
        QTableWidgetItem* typeItem = ui->FieldStringGrid->item(*row, 1);
        typeItem->setText(fieldTypeName(field->second));
        typeItem->setData(Qt::UserRole, QVariant::fromValue(field->second));
    });
}

void TFieldCreator::BtnFromFileClick(QObject*)
{
    guarded(this, prompts_, [&] {
        const QString caption = tr("Fields From File");
        FileDialogRequest request;
        request.title = caption;
        request.filter = ImportCommand::fileFilter();
        if (source_)
            request.initialPath = source_->path;
        const QString path = prompts_.openFile(this, request);
        if (path.isEmpty())
            return;
        // The file is read for its columns now and for its cards on Finished:
        // a pipe or a device would give the second reading nothing.
        std::error_code unknown;
        if (!std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), unknown)) {
            prompts_.inform(this, caption,
                            tr("\"%1\" is not a file saved on a disk. A new card file reads its fields and then its "
                               "cards from the file, so it must be one.")
                                .arg(QFileInfo(path).fileName()));
            return;
        }
        try {
            std::optional<TextSample> sample;
            {
                ProgressDialog progress(this, caption, ProgressDialog::Count::Read);
                sample.emplace(QFile::encodeName(path).toStdString(), progress.listener());
            }
            ImportOptions options;
            {
                TFieldsFromFile dialog(*sample, this);
                if (dialog.exec() != QDialog::Accepted)
                    return;
                options = dialog.options();
            }
            std::optional<TextColumns> columns;
            {
                ProgressDialog progress(this, caption, ProgressDialog::Count::Read);
                columns = readColumns(std::move(*sample), options, progress.listener());
            }
            if (!columns)
                return; // cancelled: the list stays as it was
            takeColumns(path, options, *columns);
        } catch (const Cancelled&) {
            return;
        } catch (const StoreError& e) {
            if (!ImportCommand::aboutTheFile(e.code()))
                throw;
            prompts_.inform(this, caption, failureText(e));
        }
    });
}

void TFieldCreator::takeColumns(const QString& path, const ImportOptions& options, const TextColumns& columns)
{
    QTableWidget* grid = ui->FieldStringGrid;
    grid->setRowCount(0);
    for (std::size_t i = 0; i < columns.types.size(); ++i) {
        QString name =
            i < columns.names.size() ? trimmedFieldName(QString::fromStdString(columns.names[i])) : QString();
        if (name.isEmpty())
            //: The name of a field taken from a text file's column that has no name.
            name = tr("Field %1").arg(i + 1);
        const FieldType type = columns.types[i];
        ListGrid::append(*grid, {name, name}, {fieldTypeName(type), QVariant::fromValue(type)});
        grid->item(grid->rowCount() - 1, 0)->setData(kCellRole, QVariant::fromValue(i));
    }
    source_ = FieldsSource{path, options, columns.types.size(), {}};
}

std::optional<FieldsSource> TFieldCreator::source() const
{
    if (!source_)
        return std::nullopt;
    FieldsSource source = *source_;
    const QTableWidget* grid = ui->FieldStringGrid;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QVariant cell = grid->item(row, 0)->data(kCellRole);
        source.cells.push_back(cell.isValid() ? cell.value<std::size_t>() : kNoCell);
    }
    return source;
}

std::vector<FieldDef> TFieldCreator::fields() const
{
    const QTableWidget* grid = ui->FieldStringGrid;
    std::vector<FieldDef> list;
    list.reserve(static_cast<std::size_t>(grid->rowCount()));
    for (int row = 0; row < grid->rowCount(); ++row)
        list.push_back(
            {grid->item(row, 0)->text().toStdString(), grid->item(row, 1)->data(Qt::UserRole).value<FieldType>()});
    return list;
}

void TFieldCreator::keyPressEvent(QKeyEvent* event)
{
    // Escape would drop every field listed so far; the close box remains the
    // deliberate way to cancel. Enter on the list is no Add Field: it would
    // list the name still in the box once more.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || (enter && focusWidget() == ui->FieldStringGrid)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFieldCreator::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list takes whatever room a larger window gives; at the first size
    // this is exactly its laid-out box.
    QTableWidget* grid = ui->FieldStringGrid;
    const QRect box = grid->geometry();
    grid->resize(qMax(120, width() - 10 - box.left()), qMax(60, height() - 8 - box.top()));
}

void TFieldCreator::showEvent(QShowEvent* event)
{
    if (!placed_ && !event->spontaneous() && parentWidget()) {
        placed_ = true;
        centreOverOwner(*this);
    }
    QDialog::showEvent(event);
}

} // namespace orvane
