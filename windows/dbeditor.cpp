#include "windows/dbeditor.h"

#include "ui_dbeditor.h"

#include "windows/ErrorGuard.h"
#include "windows/HelpPage.h"
#include "windows/cardpicker.h"
#include "windows/dbsort.h"

#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <optional>

namespace orvane {
namespace {

constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;

/// The wait cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString fromStore(const std::string& text)
{
    return QString::fromStdString(text);
}

/// The grid's cell editor, without the text box's default limit of 32,767
/// characters (a longer value would be saved cut short), and telling of every
/// value it changes: focus events, which otherwise mark the card, need not
/// come while the editor is not the active window.
class ValueDelegate final : public QStyledItemDelegate {
public:
    ValueDelegate(QObject* parent, std::function<void()> changed)
        : QStyledItemDelegate(parent), changed_(std::move(changed))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString before = index.data(Qt::EditRole).toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        if (index.data(Qt::EditRole).toString() != before)
            changed_();
    }

private:
    std::function<void()> changed_;
};

} // namespace

TDBeditor::TDBeditor(const QString& path, Prompts& prompts, QWidget* owner)
    : QDialog(owner),
      ui(std::make_unique<Ui::TDBeditor>()),
      prompts_(prompts),
      editor_(QFile::encodeName(path).toStdString())
{
    ui->setupUi(this);
    ui->EditorLayout->setMenuBar(ui->MainMenu1);
    resize(500, 300);

    QTableWidget* grid = ui->DataListBox;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(kNameColumn, 199);
    grid->setColumnWidth(kValueColumn, 299);
    // Entering or leaving the grid counts as editing, whether or not a key was
    // typed; so does every value typed, whichever window is active.
    grid->setItemDelegate(new ValueDelegate(grid, [this] { DataEdit(); }));
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { DataEdit(); });

    connect(ui->CardBtnAdd, &QPushButton::clicked, this, [this] { DataCardAdd(); });
    connect(ui->CardBtnDelete, &QPushButton::clicked, this, [this] { DataCardDelete(); });
    connect(ui->CardBtnCopy, &QPushButton::clicked, this, [this] { DataCardCopy(); });
    connect(ui->CardBtnFirst, &QPushButton::clicked, this, [this] { NavFirst(); });
    connect(ui->CardBtnPrev, &QPushButton::clicked, this, [this] { NavPrev(); });
    connect(ui->CardBtnPick, &QPushButton::clicked, this, [this] { NavPick(); });
    connect(ui->CardBtnNext, &QPushButton::clicked, this, [this] { NavNext(); });
    connect(ui->CardBtnLast, &QPushButton::clicked, this, [this] { NavLast(); });

    connect(ui->MenuFileClose, &QAction::triggered, this, [this] { MenuFileCloseClick(); });
    connect(ui->MenuFileExit, &QAction::triggered, this, [this] { MenuFileExitClick(); });
    connect(ui->MenuCardAdd, &QAction::triggered, this, [this] { DataCardAdd(); });
    connect(ui->MenuCardDelete, &QAction::triggered, this, [this] { DataCardDelete(); });
    connect(ui->MenuCardCopy, &QAction::triggered, this, [this] { DataCardCopy(); });
    connect(ui->MenuDataExport, &QAction::triggered, this, [this] { MenuDataExportFn(); });
    connect(ui->MenuDataSort, &QAction::triggered, this, [this] { MenuDataSortFn(); });
    connect(ui->MenuDataUnsort, &QAction::triggered, this, [this] { MenuDataUnsortFn(); });
    connect(ui->MenuDataViewSort, &QAction::triggered, this, [this] { MenuDataViewSortFn(); });
    connect(ui->MenuHelpHelp, &QAction::triggered, this, [this] { MenuHelpHelpClick(); });
}

TDBeditor::~TDBeditor() = default;

void TDBeditor::LoadState()
{
    editor_.Load();
    QTableWidget* grid = ui->DataListBox;
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(editor_.FieldNames.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* name = new QTableWidgetItem(fromStore(editor_.FieldNames[static_cast<std::size_t>(row)]));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, kNameColumn, name);
        grid->setItem(row, kValueColumn, new QTableWidgetItem);
    }
    render();
}

void TDBeditor::takeGrid()
{
    QTableWidget* grid = ui->DataListBox;
    const QModelIndex current = grid->currentIndex();
    if (QWidget* cellEditor = current.isValid() ? grid->indexWidget(current) : nullptr) {
        // A click on a button or a menu need not take the focus from the cell
        // editor, so what was typed there is committed here, never dropped.
        editor_.CardModified = true;
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(current);
        emit delegate->commitData(cellEditor);
        emit delegate->closeEditor(cellEditor, QAbstractItemDelegate::NoHint);
    }
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(grid->rowCount()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, kValueColumn);
        const QString text = item ? item->text() : QString();
        const auto i = static_cast<std::size_t>(row);
        if (text == shownTexts_.value(row) && i < editor_.Values.size())
            values.push_back(editor_.Values[i]);
        else
            values.push_back(text.toStdString());
    }
    editor_.Values = std::move(values);
}

template <class Command>
bool TDBeditor::run(Command&& command)
{
    takeGrid();
    const bool completed = guarded(this, prompts_, [&command] {
        // A sorted fetch deep in a large card file takes seconds; say so. The
        // cursor is back before any error box, as the body unwinds first.
        const BusyCursor busy;
        command();
    });
    render();
    return completed;
}

void TDBeditor::render()
{
    QTableWidget* grid = ui->DataListBox;
    const auto& values = editor_.Values;
    shownTexts_.clear();
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto i = static_cast<std::size_t>(row);
        const QString text = i < values.size() ? fromStore(values[i]) : QString();
        shownTexts_.append(text);
        if (QTableWidgetItem* item = grid->item(row, kValueColumn))
            item->setText(text);
        else
            grid->setItem(row, kValueColumn, new QTableWidgetItem(text));
    }
    ui->StatusBar1->showMessage(fromStore(editor_.StatusText));
}

void TDBeditor::inform(const QString& caption, const QString& text)
{
    prompts_.inform(this, caption, text);
}

void TDBeditor::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        if (const QScreen* display = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(display->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void TDBeditor::keyPressEvent(QKeyEvent* event)
{
    // A stray Escape must not close the editor and drop what was typed; the
    // close box remains the deliberate way to leave without saving.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TDBeditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->DataListBox
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Only focus moving into or out of the grid within the editor counts;
        // another window or a menu taking the keyboard for a while does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DataEdit();
    }
    return QDialog::eventFilter(watched, event);
}

void TDBeditor::DataEdit()
{
    editor_.CardModified = true;
}

void TDBeditor::MenuFileCloseClick()
{
    guarded(this, prompts_, [&] {
        takeGrid();
        if (editor_.CardModified && !run([this] { editor_.SaveCard(); }))
            return;
        done(QDialog::Rejected);
    });
}

void TDBeditor::MenuFileExitClick()
{
    guarded(this, prompts_, [&] {
        takeGrid();
        if (editor_.CardModified && !run([this] { editor_.SaveCard(); }))
            return;
        editor_.QuitOnClose = true;
        done(QDialog::Rejected);
    });
}

void TDBeditor::MenuHelpHelpClick()
{
    guarded(this, prompts_, [] { openHelpPage(); });
}

void TDBeditor::NavFirst()
{
    run([this] { editor_.NavFirst(); });
}

void TDBeditor::NavPrev()
{
    run([this] { editor_.NavPrev(); });
}

void TDBeditor::NavNext()
{
    run([this] { editor_.NavNext(); });
}

void TDBeditor::NavLast()
{
    run([this] { editor_.NavLast(); });
}

void TDBeditor::NavPick()
{
    guarded(this, prompts_, [&] {
        if (!editor_.CanPick())
            return;
        takeGrid();
        std::optional<std::int64_t> number;
        {
            TCardPicker picker(this);
            picker.setPrompt(fromStore(editor_.PickPrompt()));
            picker.setMaximum(static_cast<int>(std::min<std::int64_t>(editor_.CardCount, INT_MAX)));
            if (picker.exec() == QDialog::Accepted)
                number = picker.value();
        }
        run([this, number] { editor_.NavPick(number); });
    });
}

void TDBeditor::DataCardAdd()
{
    run([this] { editor_.DataCardAdd(); });
}

void TDBeditor::DataCardDelete()
{
    guarded(this, prompts_, [&] {
        if (!editor_.CanDelete())
            return;
        takeGrid();
        if (!prompts_.confirm(this, QStringLiteral("Delete Card..."),
                              QStringLiteral("Are you sure you want to delete this card?")))
            return;
        run([this] { editor_.DataCardDelete(); });
    });
}

void TDBeditor::DataCardCopy()
{
    run([this] { editor_.DataCardCopy(); });
}

void TDBeditor::MenuDataExportFn()
{
    guarded(this, prompts_, [&] {
        if (editor_.CardCount < 1) {
            inform(QStringLiteral("Data Export"), QStringLiteral("No data to export."));
            return;
        }
        takeGrid();
        FileDialogRequest request;
        request.title = QStringLiteral("Export Database To...");
        request.filter = QStringLiteral("Text file (*.txt);;Tab file (*.tab);;Any file (*)");
        request.initialPath = lastExportName_;
        request.confirmOverwrite = false;
        const QString target = prompts_.saveFile(this, request);
        if (target.isEmpty()) {
            inform(QStringLiteral("Data Export"), QStringLiteral("Data export cancelled."));
            return;
        }
        lastExportName_ = target;
        ExportOutcome outcome = ExportOutcome::CannotOpen;
        const bool completed = run(
            [this, &outcome, &target] { outcome = editor_.ExportCards(QFile::encodeName(target).toStdString()); });
        if (!completed)
            return;
        switch (outcome) {
        case ExportOutcome::Written:
            inform(QStringLiteral("Data Export"), QStringLiteral("Database export is complete."));
            break;
        case ExportOutcome::CannotOpen:
            inform(QStringLiteral("Data Export"), QStringLiteral("Unable to open file for export."));
            break;
        case ExportOutcome::IsOpenCardFile:
            inform(QStringLiteral("Data Export"),
                   QStringLiteral("Unable to export to %1, because it is the open card file.").arg(target));
            break;
        case ExportOutcome::BelongsToOpenCardFile:
            inform(QStringLiteral("Data Export"),
                   QStringLiteral("Unable to export to %1, because it belongs to the open card file.").arg(target));
            break;
        }
    });
}

void TDBeditor::MenuDataSortFn()
{
    guarded(this, prompts_, [&] {
        if (!editor_.CanSort()) {
            inform(QStringLiteral("Data Sort"), QStringLiteral("No data to sort."));
            return;
        }
        takeGrid();
        std::vector<SortCriterion> criteria;
        {
            TDBSort dialog(prompts_, this);
            dialog.setHeader(QStringLiteral("Sort Key"), QStringLiteral("Sort Direction"));
            dialog.setFieldNames(editor_.FieldNames);
            dialog.selectField(0);
            if (dialog.exec() == QDialog::Accepted)
                criteria = dialog.criteria();
        }
        // Cancel, or Sort with no rows, keeps the order in force and leaves edits pending.
        if (criteria.empty())
            return;
        run([this, &criteria] { editor_.Sort(criteria); });
    });
}

void TDBeditor::MenuDataUnsortFn()
{
    guarded(this, prompts_, [&] {
        if (!editor_.IsSorted()) {
            inform(QStringLiteral("Remove Data Sorting..."),
                   QStringLiteral("The database is already unsorted. There is nothing to do."));
            return;
        }
        takeGrid();
        if (!prompts_.confirm(this, QStringLiteral("Remove Data Sorting..."),
                              QStringLiteral("Are you sure you want to remove the database sorting?")))
            return;
        run([this] { editor_.Unsort(); });
    });
}

void TDBeditor::MenuDataViewSortFn()
{
    guarded(this, prompts_, [&] {
        if (!editor_.IsSorted()) {
            inform(QStringLiteral("Database Sort Criteria"),
                   QStringLiteral("The database is currently unsorted."));
            return;
        }
        inform(QStringLiteral("Database Sort Criteria"),
               QStringLiteral("The database is currently sorted using:\n\n")
                   + fromStore(editor_.SortDescription));
    });
}

} // namespace orvane
