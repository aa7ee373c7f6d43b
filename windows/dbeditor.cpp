#include "windows/dbeditor.h"

#include "ui_dbeditor.h"

#include "store/Errors.h"
#include "windows/Announcer.h"
#include "windows/ButtonKeys.h"
#include "windows/CardGridModel.h"
#include "windows/CardText.h"
#include "windows/EditorAccessibility.h"
#include "windows/ErrorGuard.h"
#include "windows/ExportCommand.h"
#include "windows/finddialog.h"
#include "windows/ImportCommand.h"
#include "windows/HelpPage.h"
#include "windows/Placement.h"
#include "windows/ProgressDialog.h"
#include "windows/ValueDelegate.h"
#include "windows/cardpicker.h"
#include "windows/dbfieldchanger.h"
#include "windows/dbsort.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <climits>
#include <optional>

namespace orvane {
namespace {

/// The wait cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

TDBeditor::TDBeditor(const QString& path, Prompts& prompts, QWidget* owner)
    : QDialog(owner),
      ui(std::make_unique<Ui::TDBeditor>()),
      prompts_(prompts),
      session_(QFile::encodeName(path).toStdString()),
      model_(new CardGridModel(session_, tr("Name"), tr("Value"), this)),
      export_(std::make_unique<ExportCommand>(*this, prompts)),
      import_(std::make_unique<ImportCommand>(*this, prompts))
{
    presentEditorAsWindow();
    ui->setupUi(this);
    ui->EditorLayout->setMenuBar(ui->MainMenu1);
    announcer_ = new Announcer(*ui->StatusBar1);
    resize(500, 300);

    QTableView* grid = ui->DataListBox;
    grid->setModel(model_);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(CardGridModel::kNameColumn, 199);
    grid->setColumnWidth(CardGridModel::kValueColumn, 299);
    grid->setItemDelegate(new ValueDelegate(grid));
    new RowDescription(*grid, CardGridModel::kNameColumn, CardGridModel::kValueColumn);

    // A button does what its menu item does, through the one action.
    connect(ui->CardBtnAdd, &QPushButton::clicked, ui->MenuCardAdd, &QAction::trigger);
    connect(ui->CardBtnDelete, &QPushButton::clicked, ui->MenuCardDelete, &QAction::trigger);
    connect(ui->CardBtnCopy, &QPushButton::clicked, ui->MenuCardCopy, &QAction::trigger);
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
    connect(ui->MenuDataImport, &QAction::triggered, this, [this] { MenuDataImportFn(); });
    connect(ui->MenuDataSort, &QAction::triggered, this, [this] { MenuDataSortFn(); });
    connect(ui->MenuDataFields, &QAction::triggered, this, [this] { MenuDataFieldsFn(); });
    connect(ui->MenuDataUnsort, &QAction::triggered, this, [this] { MenuDataUnsortFn(); });
    connect(ui->MenuDataViewSort, &QAction::triggered, this, [this] { MenuDataViewSortFn(); });
    connect(ui->MenuDataFind, &QAction::triggered, this, [this] { MenuDataFindFn(); });
    connect(ui->MenuHelpHelp, &QAction::triggered, this, [this] { MenuHelpHelpClick(); });
    pressFocusedButtonsOnEnter(*this);
}

TDBeditor::~TDBeditor()
{
    // Hidden while the session is still there: hiding commits an open cell
    // editor into the grid's model, which reads the session.
    hide();
}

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
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(current);
        emit delegate->commitData(cellEditor);
        emit delegate->closeEditor(cellEditor, QAbstractItemDelegate::NoHint);
    }
}

bool TDBeditor::perform(const std::function<bool()>& ask, const std::function<void()>& command,
                        const std::function<void()>& after)
{
    bool completed = false;
    guarded(this, prompts_, [&] {
        collectEdits();
        if (ask && !ask())
            return;
        completed = guarded(this, prompts_, [&] {
            try {
                // A sorted fetch deep in a large card file takes seconds; say so. The
                // cursor is back before any box, as the body unwinds first.
                const BusyCursor busy;
                command();
                return;
            } catch (const StoreError& error) {
                if (error.code() != StoreError::Code::CardGone)
                    throw;
            }
            // The edits belong to a card another program deleted: once they
            // are settled, nothing stops the command any more.
            settleGoneCard();
            const BusyCursor busy;
            command();
        });
        render();
        if (completed && after)
            after();
    });
    return completed;
}

void TDBeditor::settleGoneCard()
{
    if (prompts_.confirm(this, tr("Card Removed"),
                         tr("The card you edited was removed by another program. Keep your edits as a new card?")))
        session_.KeepEditsAsNewCard();
    else
        session_.DropEdits();
}

void TDBeditor::render()
{
    model_->valuesChanged();
    const ShownCard shown = session_.shown();
    const QString position = tr("Card %1 of %2").arg(shown.position).arg(shown.count);
    ui->StatusBar1->showMessage(position);
    announcer_->say(position);
    ui->MenuDataFind->setEnabled(session_.state().CardCount > 0);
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

void TDBeditor::closeSaving(bool quit)
{
    perform(
        {}, [this] { session_.SaveCard(); },
        [this, quit] {
            quitOnClose_ = quit;
            done(QDialog::Rejected);
        });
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
    perform({}, [this] { session_.NavFirst(); });
}

void TDBeditor::NavPrev()
{
    perform({}, [this] { session_.NavPrev(); });
}

void TDBeditor::NavNext()
{
    perform({}, [this] { session_.NavNext(); });
}

void TDBeditor::NavLast()
{
    perform({}, [this] { session_.NavLast(); });
}

void TDBeditor::NavPick()
{
    std::optional<std::int64_t> number;
    const auto ask = [&] {
        if (!session_.CanPick())
            return false;
        TCardPicker picker(this);
        const std::int64_t count = session_.state().CardCount;
        picker.setPrompt(tr("Choose a number from 1 to %1").arg(count));
        picker.setMaximum(static_cast<int>(std::min<std::int64_t>(count, INT_MAX)));
        if (picker.exec() == QDialog::Accepted)
            number = picker.value();
        return true;
    };
    perform(ask, [&] { session_.NavPick(number); });
}

void TDBeditor::DataCardAdd()
{
    perform({}, [this] { session_.DataCardAdd(); });
}

void TDBeditor::DataCardDelete()
{
    const auto ask = [this] {
        return session_.CanDelete()
               && prompts_.confirm(this, tr("Delete Card..."), tr("Are you sure you want to delete this card?"));
    };
    perform(ask, [this] { session_.DataCardDelete(); });
}

void TDBeditor::DataCardCopy()
{
    perform({}, [this] { session_.DataCardCopy(); });
}

void TDBeditor::MenuDataExportFn()
{
    perform([this] { return export_->ask(session_); }, [this] { export_->run(session_); },
            [this] { export_->report(); });
}

void TDBeditor::MenuDataImportFn()
{
    // The box that tells how it came out would cut short the position said
    // as the cards come in; held, it goes with the control the focus returns to.
    perform([this] { return import_->ask(session_); },
            [this] {
                announcer_->hold();
                import_->run(session_);
            },
            [this] { import_->report(); });
    announcer_->release();
}

void TDBeditor::MenuDataSortFn()
{
    std::vector<SortCriterion> criteria;
    const auto ask = [&] {
        if (!session_.CanSort()) {
            inform(tr("Data Sort"), tr("No data to sort."));
            return false;
        }
        TDBSort dialog(prompts_, this);
        dialog.setHeader(tr("Sort Key"), tr("Sort Direction"));
        dialog.setFieldNames(session_.state().FieldNames);
        dialog.selectField(0);
        if (dialog.exec() == QDialog::Accepted)
            criteria = dialog.criteria();
        // Cancel, or Sort with no rows, keeps the order in force and leaves edits pending.
        return !criteria.empty();
    };
    perform(ask, [&] { session_.Sort(criteria); });
}

void TDBeditor::MenuDataUnsortFn()
{
    const auto ask = [this] {
        if (!session_.IsSorted()) {
            inform(tr("Remove Data Sorting..."), tr("The database is already unsorted. There is nothing to do."));
            return false;
        }
        return prompts_.confirm(this, tr("Remove Data Sorting..."),
                                tr("Are you sure you want to remove the database sorting?"));
    };
    perform(ask, [this] { session_.Unsort(); });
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

void TDBeditor::MenuDataFindFn()
{
    guarded(this, prompts_, [this] {
        if (!find_) {
            find_ = new TFindDialog(session_.state().FieldNames, this);
            connect(find_, &TFindDialog::findRequested, this,
                    [this](FindDirection direction) { FindCardClick(direction); });
        }
        find_->present();
    });
}

void TDBeditor::MenuDataFieldsFn()
{
    std::optional<FieldChanges> changes;
    const auto ask = [&] {
        TFieldChanger dialog(
            prompts_, session_.FieldList(), [this](std::size_t field) { return session_.CardsHoldingValues(field); },
            this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        changes = dialog.changes();
        return true;
    };
    const auto change = [&] {
        // The grid's rows are the fields, so it is told before they change.
        model_->reload([&] {
            ProgressDialog progress(this, tr("Change Fields"), ProgressDialog::Count::Written,
                                    session_.state().CardCount);
            session_.ChangeFields(*changes, progress.listener());
        });
    };
    const auto after = [this] {
        // The Find Card dialog lists the fields it was made with.
        if (find_) {
            find_->close();
            find_->deleteLater();
            find_ = nullptr;
        }
    };
    perform(ask, change, after);
}

void TDBeditor::FindCardClick(FindDirection direction)
{
    FindResult result;
    const auto showMatch = [&] {
        if (result.outcome != SearchOutcome::Found)
            return;
        // The value that matched is the grid's current cell, as if the user
        // had gone to it; the focus stays in the dialog for the next search.
        QTableView* grid = ui->DataListBox;
        const QModelIndex cell = model_->index(static_cast<int>(result.field), CardGridModel::kValueColumn);
        grid->setCurrentIndex(cell);
        grid->scrollTo(cell);
    };
    const auto search = [&] {
        // A long search shows its progress after half a second, with Cancel;
        // a cancelled one leaves the card shown as it was.
        // Over the Find Card dialog, so that the keyboard goes back there.
        ProgressDialog progress(find_, tr("Find Card"), ProgressDialog::Count::Searched, session_.state().CardCount);
        result = session_.FindCard(find_->text(), find_->field(), direction, progress.listener());
    };
    if (perform({}, search, showMatch))
        find_->showOutcome(result, ui->StatusBar1->currentMessage());
}

QString TDBeditor::sortView() const
{
    QString lines;
    for (const SortCriterion& criterion : session_.state().SortDescription)
        lines += tr("%1 : %2\n").arg(uiText(criterion.key), TDBSort::directionText(criterion.direction));
    return lines;
}

} // namespace orvane
