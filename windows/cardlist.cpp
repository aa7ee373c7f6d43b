#include "windows/cardlist.h"

#include "ui_cardlist.h"

#include "windows/Announcer.h"
#include "windows/CardListModel.h"
#include "windows/CardText.h"
#include "windows/ErrorGuard.h"
#include "windows/Placement.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QThread>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace orvane {
namespace {

// A pause in typing this long starts the filter.
constexpr int kTypingPauseMs = 300;
// A listing that takes longer says how far it is.
constexpr qint64 kProgressAfterMs = 500;
constexpr int kProgressEveryMs = 100;
// A file another program holds locked is tried again after this long.
constexpr int kBusyRetryMs = 500;

// Whether a failure is the file being locked by another program for a
// moment: the list then waits, where a command would report it.
bool busy(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SQLite::Exception& e) {
        return e.getErrorCode() == SQLITE_BUSY || e.getErrorCode() == SQLITE_LOCKED;
    } catch (...) {
        return false;
    }
}

QStringList fieldTitles(const CardFileSession& session)
{
    QStringList titles;
    for (const std::string& name : session.state().FieldNames)
        titles.push_back(uiText(name));
    return titles;
}

} // namespace

/// One listing on the worker thread: what it lists, how far it is, whether
/// it is to stop, and what it came to.
struct TCardList::Job {
    ListSource source;
    std::string filter;
    std::atomic<bool> stop = false;
    std::atomic<std::int64_t> done = 0;
    std::atomic<std::int64_t> total = 0;
    QElapsedTimer started;
    ListedCards result;
    std::exception_ptr failure;
};

TCardList::TCardList(const CardFileSession& session, Prompts& prompts, QWidget* editor)
    : QWidget(editor, Qt::Window),
      ui(std::make_unique<Ui::TCardList>()),
      session_(session),
      prompts_(prompts),
      model_(new CardListModel(fieldTitles(session), session.state().ColumnNames, this))
{
    ui->setupUi(this);
    ui->ListCount->setTextFormat(Qt::PlainText);
    ui->CardTable->setModel(model_);
    announcer_ = new Announcer(*this);
    model_->onFailure([this](std::exception_ptr failure) {
        if (busy(failure)) {
            // Another program is writing: the rows are read once it is done.
            QTimer::singleShot(kBusyRetryMs, this, [this] { ui->CardTable->viewport()->update(); });
            return;
        }
        // Not from inside the painting that met it; nor when the page was
        // read with the columns of fields that have changed since.
        QTimer::singleShot(0, this, [this, failure, fields = fieldChanges_] {
            if (fields == fieldChanges_ && !takeFields())
                guarded(this, prompts_, [&] { std::rethrow_exception(failure); });
        });
    });

    typing_.setSingleShot(true);
    typing_.setInterval(kTypingPauseMs);
    connect(ui->ListFilter, &QLineEdit::textChanged, this, [this] {
        // The listing under way is for a text no longer wanted.
        if (job_)
            job_->stop = true;
        typing_.start();
    });
    connect(&typing_, &QTimer::timeout, this, [this] { relist(); });
    progress_.setInterval(kProgressEveryMs);
    connect(&progress_, &QTimer::timeout, this, [this] { showProgress(); });
    connect(ui->CardTable, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        const auto row = static_cast<std::size_t>(index.row());
        emit cardChosen(model_->idAt(index.row()), model_->cards().placeOf(row));
    });
    // F6 and Ctrl+L go back to the editor, as they come here from it.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_L)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            parentWidget()->raise();
            parentWidget()->activateWindow();
        });
    }
}

TCardList::~TCardList()
{
    if (thread_) {
        job_->stop = true;
        thread_->wait();
        // Its end is not heard any more, which would have deleted it.
        delete thread_;
    }
}

ListSource TCardList::source() const
{
    return {session_.path(), session_.state().ColumnNames, session_.orderTerms()};
}

QSize TCardList::sizeHint() const
{
    // Placing the window fits it to its size hint, which for the table alone
    // is a single narrow column.
    const int width = parentWidget() ? std::max(parentWidget()->width(), 640) : 640;
    return {width, 420};
}

void TCardList::present()
{
    if (!placed_) {
        placed_ = true;
        placeBeside(*this, *parentWidget(), {Side::Below, Side::Right});
    }
    if (!reader_) {
        // Opened anew each time the list is shown: the rows are read again,
        // and a hidden list holds no connection to the file.
        reader_ = std::make_unique<ListReader>(session_.path());
        model_->setReader(reader_.get());
        relist();
    }
    show();
    raise();
    activateWindow();
    ui->ListFilter->setFocus(Qt::OtherFocusReason);
    ui->ListFilter->selectAll();
}

void TCardList::hideEvent(QHideEvent* event)
{
    model_->setReader(nullptr);
    reader_.reset();
    QWidget::hideEvent(event);
}

void TCardList::relist()
{
    typing_.stop();
    if (thread_) {
        // One listing at a time: the one under way stops, then this one starts.
        job_->stop = true;
        again_ = true;
        return;
    }
    startJob();
}

void TCardList::startJob()
{
    again_ = false;
    auto job = std::make_shared<Job>();
    job->source = source();
    job->filter = ui->ListFilter->text().toStdString();
    job->started.start();
    job_ = job;
    thread_ = QThread::create([this, job] {
        try {
            job->result = listCards(job->source, job->filter, [&job = *job](std::int64_t done, std::int64_t total) {
                job.done = done;
                job.total = total;
                return !job.stop;
            });
        } catch (...) {
            job->failure = std::current_exception();
        }
        // Dropped when the window is gone by then: it waits for the thread first.
        QMetaObject::invokeMethod(
            this, [this, job] { finished(job); }, Qt::QueuedConnection);
    });
    thread_->start();
    progress_.start();
}

void TCardList::finished(const std::shared_ptr<Job>& job)
{
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    progress_.stop();
    if (again_) {
        startJob();
        return;
    }
    // Stopped for a text typed since: the pause after it lists again.
    if (job->stop)
        return;
    if (job->failure) {
        showCount();
        guarded(this, prompts_, [&] { std::rethrow_exception(job->failure); });
        return;
    }
    // The row the user is on stays current when its card is still listed.
    const QModelIndex current = ui->CardTable->currentIndex();
    const std::int64_t currentId = current.isValid() ? model_->idAt(current.row()) : 0;
    const bool sameOrder = job->source == listed_ && job->filter == filter_;
    listed_ = job->source;
    filter_ = job->filter;
    model_->setCards(std::move(job->result));
    const int row = sameOrder && current.isValid() ? model_->rowOf(currentId, current.row()) : -1;
    if (row >= 0)
        selectRow(row);
    else
        selectEditorCard();
    showCount();
}

void TCardList::showProgress()
{
    if (!job_ || job_->started.elapsed() < kProgressAfterMs)
        return;
    const std::int64_t total = job_->total;
    const std::int64_t percent = total > 0 ? job_->done * 100 / total : 0;
    ui->ListCount->setText(job_->filter.empty() ? tr("Reading the cards: %1% ...").arg(percent)
                                                : tr("Searching: %1% ...").arg(percent));
}

void TCardList::showCount()
{
    ui->ListCount->setText(tr("%1 of %2 cards").arg(model_->rowCount()).arg(model_->cards().total));
}

void TCardList::followEditor()
{
    if (!reader_ || !isVisible())
        return;
    checkFile();
    // A command that left the editor where it was (a failed one, a save)
    // leaves the row the user went to.
    const std::pair<std::int64_t, std::int64_t> shown{session_.state().CardId, session_.shown().position};
    if (shown != followed_)
        selectEditorCard();
}

bool TCardList::takeFields()
{
    QStringList titles = fieldTitles(session_);
    if (model_->hasFields(titles, session_.state().ColumnNames))
        return false;
    ++fieldChanges_;
    model_->setFields(std::move(titles), session_.state().ColumnNames);
    // The reset left no current row.
    selectEditorCard();
    return true;
}

void TCardList::checkFile()
{
    // Changed fields are never read by their old columns, nor shown under
    // their old names, not even until the listing is done.
    takeFields();
    guarded(this, prompts_, [this] {
        bool changed = false;
        try {
            changed = reader_->changed();
        } catch (const SQLite::Exception&) {
            // Locked by another program: asked again after the next command,
            // and the rows on screen are read again once it is free.
            if (!busy(std::current_exception()))
                throw;
            model_->dropPages();
            return;
        }
        if (!changed && source() == listed_)
            return;
        // What is on screen is read again at once; which cards are listed
        // follows when the listing is done.
        if (changed)
            model_->dropPages();
        relist();
    });
}

void TCardList::selectEditorCard()
{
    const ShownCard shown = session_.shown();
    followed_ = {session_.state().CardId, shown.position};
    const int row = shown.position > 0 ? model_->rowOf(session_.state().CardId, shown.position - 1) : -1;
    selectRow(row);
}

void TCardList::selectRow(int row)
{
    QTableView* table = ui->CardTable;
    if (row < 0) {
        table->selectionModel()->clear();
        return;
    }
    const QModelIndex cell = model_->index(row, std::max(table->currentIndex().column(), 0));
    table->setCurrentIndex(cell);
    table->scrollTo(cell);
}

void TCardList::announce(const QString& position)
{
    announcer_->say(position, true);
}

bool TCardList::event(QEvent* event)
{
    // Back in the list, the user sees what the file holds now.
    if (event->type() == QEvent::WindowActivate && reader_)
        checkFile();
    return QWidget::event(event);
}

void TCardList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane
