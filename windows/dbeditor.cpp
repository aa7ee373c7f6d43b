#include "windows/dbeditor.h"

#include "ui_dbeditor.h"

#include "windows/Announcer.h"
#include "windows/ButtonKeys.h"
#include "windows/CardGridModel.h"
#include "windows/ErrorGuard.h"
#include "windows/ExportProgressDialog.h"
#include "windows/HelpPage.h"
#include "windows/LongTextEdit.h"
#include "windows/Placement.h"
#include "windows/cardpicker.h"
#include "windows/dbsort.h"

#include <QAccessibleWidget>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <optional>

namespace orvane {
namespace {

constexpr int kNameColumn = CardGridModel::kNameColumn;
constexpr int kValueColumn = CardGridModel::kValueColumn;
// A value read out with the grid is cut here; the cell itself reads it whole.
constexpr int kDescribedLength = 200;

/// The wait cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

/// The grid's cell editors. Long or many-lined values are edited in a text
/// editor made for them, always from the whole value, never from the bounded
/// beginning a cell shows; others in a line edit without its default limit
/// of 32,767 characters (a longer value would be saved cut short). Every
/// value the editor commits marks the card: focus events, which otherwise
/// do, need not come while the editor is not the active window. Whether the
/// value really changed is the model's and the session's to decide.
class ValueDelegate final : public QStyledItemDelegate {
public:
    ValueDelegate(QObject* parent, std::function<void()> committed)
        : QStyledItemDelegate(parent), committed_(std::move(committed))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (LongTextEdit::suits(index.data(Qt::EditRole).toString()))
            return new LongTextEdit(parent);
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* text = qobject_cast<LongTextEdit*>(editor))
            text->setValue(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* text = qobject_cast<LongTextEdit*>(editor))
            model->setData(index, text->value(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        committed_();
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        if (!qobject_cast<LongTextEdit*>(editor)) {
            QStyledItemDelegate::updateEditorGeometry(editor, option, index);
            return;
        }
        // A long text needs room: the editor reaches down over the rows
        // below, at least a few lines high, and stays inside the grid.
        const QRect area = editor->parentWidget()->rect();
        QRect rect = option.rect;
        const int lines = editor->fontMetrics().lineSpacing() * 6;
        rect.setBottom(std::max(area.bottom(), rect.top() + lines));
        if (rect.bottom() > area.bottom() && rect.height() <= area.height())
            rect.moveBottom(area.bottom());
        editor->setGeometry(rect);
    }

private:
    std::function<void()> committed_;
};

// The editor is where the user works, with a menu bar and a status line: a
// main window, not a question. Presented as a dialog, Orca would put the
// window's name before every card position it reads out.
QAccessibleInterface* editorAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("orvane::TDBeditor") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TDBeditor::TDBeditor(const QString& path, Prompts& prompts, QWidget* owner)
    : QDialog(owner),
      ui(std::make_unique<Ui::TDBeditor>()),
      prompts_(prompts),
      session_(QFile::encodeName(path).toStdString()),
      model_(new CardGridModel(session_, tr("Name"), tr("Value"), this))
{
    static const bool accessibleAsWindow = (QAccessible::installFactory(editorAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    ui->setupUi(this);
    ui->EditorLayout->setMenuBar(ui->MainMenu1);
    announcer_ = new Announcer(*ui->StatusBar1);
    resize(500, 300);

    QTableView* grid = ui->DataListBox;
    grid->setModel(model_);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(kNameColumn, 199);
    grid->setColumnWidth(kValueColumn, 299);
    // Entering or leaving the grid counts as editing, whether or not a key was
    // typed; so does every value typed, whichever window is active.
    grid->setItemDelegate(new ValueDelegate(grid, [this] { DataEdit(); }));
    grid->installEventFilter(this);
    connect(grid, &QTableView::doubleClicked, this, [this] { DataEdit(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { describeCurrentRow(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { describeCurrentRow(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { describeCurrentRow(); });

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
    pressFocusedButtonsOnEnter(*this);
}

TDBeditor::~TDBeditor() = default;

void TDBeditor::LoadState()
{
    model_->reload([this] { session_.Load(); });
    render();
}

void TDBeditor::collectEdits()
{
    QTableView* grid = ui->DataListBox;
    const QModelIndex current = grid->currentIndex();
    if (QWidget* cellEditor = current.isValid() ? grid->indexWidget(current) : nullptr) {
        // A click on a button or a menu need not take the focus from the cell
        // editor, so what was typed there is committed here, never dropped.
        session_.markModified();
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(current);
        emit delegate->commitData(cellEditor);
        emit delegate->closeEditor(cellEditor, QAbstractItemDelegate::NoHint);
    }
}

template <class Command>
bool TDBeditor::run(Command&& command)
{
    collectEdits();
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
    model_->valuesChanged();
    const ShownCard shown = session_.shown();
    const QString position = tr("Card %1 of %2").arg(shown.position).arg(shown.count);
    ui->StatusBar1->showMessage(position);
    announcer_->say(position);
}

void TDBeditor::describeCurrentRow()
{
    // Qt tells screen readers of the grid itself after its current cell when
    // the focus comes to it, so Orca would name the table but not the row.
    // It reads the grid's description with the table.
    QTableView* grid = ui->DataListBox;
    const QModelIndex current = grid->currentIndex();
    QString row;
    if (current.isValid()) {
        const auto text = [&](int column) {
            return model_->index(current.row(), column).data().toString().left(kDescribedLength);
        };
        row = tr("%1, %2").arg(text(kNameColumn), text(kValueColumn));
    }
    if (grid->accessibleDescription() != row)
        grid->setAccessibleDescription(row);
}

void TDBeditor::inform(const QString& caption, const QString& text)
{
    prompts_.inform(this, caption, text);
}

void TDBeditor::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        centreOnScreen(*this);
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
    session_.markModified();
}

void TDBeditor::closeSaving(bool quit)
{
    collectEdits();
    if (session_.state().CardModified && !run([this] { session_.SaveCard(); }))
        return;
    quitOnClose_ = quit;
    done(QDialog::Rejected);
}

void TDBeditor::MenuFileCloseClick()
{
    closeSaving(false);
}

void TDBeditor::MenuFileExitClick()
{
    closeSaving(true);
}

void TDBeditor::MenuHelpHelpClick()
{
    guarded(this, prompts_, [] { openHelpPage(); });
}

void TDBeditor::NavFirst()
{
    run([this] { session_.NavFirst(); });
}

void TDBeditor::NavPrev()
{
    run([this] { session_.NavPrev(); });
}

void TDBeditor::NavNext()
{
    run([this] { session_.NavNext(); });
}

void TDBeditor::NavLast()
{
    run([this] { session_.NavLast(); });
}

void TDBeditor::NavPick()
{
    guarded(this, prompts_, [&] {
        if (!session_.CanPick())
            return;
        collectEdits();
        std::optional<std::int64_t> number;
        {
            TCardPicker picker(this);
            const std::int64_t count = session_.state().CardCount;
            picker.setPrompt(tr("Choose a number from 1 to %1").arg(count));
            picker.setMaximum(static_cast<int>(std::min<std::int64_t>(count, INT_MAX)));
            if (picker.exec() == QDialog::Accepted)
                number = picker.value();
        }
        run([this, number] { session_.NavPick(number); });
    });
}

void TDBeditor::DataCardAdd()
{
    run([this] { session_.DataCardAdd(); });
}

void TDBeditor::DataCardDelete()
{
    guarded(this, prompts_, [&] {
        if (!session_.CanDelete())
            return;
        collectEdits();
        if (!prompts_.confirm(this, tr("Delete Card..."),
                              tr("Are you sure you want to delete this card?")))
            return;
        run([this] { session_.DataCardDelete(); });
    });
}

void TDBeditor::DataCardCopy()
{
    run([this] { session_.DataCardCopy(); });
}

void TDBeditor::MenuDataExportFn()
{
    guarded(this, prompts_, [&] {
        if (session_.state().CardCount < 1) {
            inform(tr("Data Export"), tr("No data to export."));
            return;
        }
        collectEdits();
        FileDialogRequest request;
        request.title = tr("Export Database To...");
        request.filter = tr("Text file (*.txt);;Tab file (*.tab);;Any file (*)");
        request.initialPath = lastExportName_;
        request.confirmOverwrite = false;
        const QString target = prompts_.saveFile(this, request);
        if (target.isEmpty()) {
            inform(tr("Data Export"), tr("Data export cancelled."));
            return;
        }
        lastExportName_ = target;
        ExportResult result;
        const bool completed = run([this, &result, &target] {
            ExportProgressDialog progress(this, session_.state().CardCount);
            result = session_.ExportCards(QFile::encodeName(target).toStdString(), progress.listener());
        });
        if (!completed)
            return;
        switch (result.outcome) {
        case ExportOutcome::Written:
            inform(tr("Data Export"), tr("Database export is complete."));
            break;
        case ExportOutcome::Cancelled:
            inform(tr("Data Export"),
                   tr("Data export cancelled. %1 of %2 cards were written.").arg(result.written).arg(result.total));
            break;
        case ExportOutcome::CannotOpen:
            inform(tr("Data Export"), tr("Unable to open file for export."));
            break;
        case ExportOutcome::IsOpenCardFile:
            inform(tr("Data Export"), tr("Unable to export to %1, because it is the open card file.").arg(target));
            break;
        case ExportOutcome::BelongsToOpenCardFile:
            inform(tr("Data Export"),
                   tr("Unable to export to %1, because it belongs to the open card file.").arg(target));
            break;
        }
    });
}

void TDBeditor::MenuDataSortFn()
{
    guarded(this, prompts_, [&] {
        if (!session_.CanSort()) {
            inform(tr("Data Sort"), tr("No data to sort."));
            return;
        }
        collectEdits();
        std::vector<SortCriterion> criteria;
        {
            TDBSort dialog(prompts_, this);
            dialog.setHeader(tr("Sort Key"), tr("Sort Direction"));
            dialog.setFieldNames(session_.state().FieldNames);
            dialog.selectField(0);
            if (dialog.exec() == QDialog::Accepted)
                criteria = dialog.criteria();
        }
        // Cancel, or Sort with no rows, keeps the order in force and leaves edits pending.
        if (criteria.empty())
            return;
        run([this, &criteria] { session_.Sort(criteria); });
    });
}

void TDBeditor::MenuDataUnsortFn()
{
    guarded(this, prompts_, [&] {
        if (!session_.IsSorted()) {
            inform(tr("Remove Data Sorting..."),
                   tr("The database is already unsorted. There is nothing to do."));
            return;
        }
        collectEdits();
        if (!prompts_.confirm(this, tr("Remove Data Sorting..."),
                              tr("Are you sure you want to remove the database sorting?")))
            return;
        run([this] { session_.Unsort(); });
    });
}

void TDBeditor::MenuDataViewSortFn()
{
    guarded(this, prompts_, [&] {
        if (!session_.IsSorted()) {
            inform(tr("Database Sort Criteria"), tr("The database is currently unsorted."));
            return;
        }
        inform(tr("Database Sort Criteria"), tr("The database is currently sorted using:\n\n") + sortView());
    });
}

QString TDBeditor::sortView() const
{
    QString lines;
    for (const SortCriterion& criterion : session_.state().SortDescription)
        lines += tr("%1 : %2\n").arg(uiText(criterion.key), TDBSort::directionText(criterion.direction));
    return lines;
}

} // namespace orvane
