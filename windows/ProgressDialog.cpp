#include "windows/ProgressDialog.h"

#include "windows/ButtonKeys.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>

#include <climits>

namespace orvane {
namespace {

constexpr int kShowAfterMs = 500;

// The progress bar counts in int; a larger count is shown in proportion.
int barSteps(std::int64_t cards, std::int64_t total)
{
    if (total <= INT_MAX)
        return static_cast<int>(cards);
    return static_cast<int>(cards / (total / INT_MAX + 1));
}

} // namespace

ProgressDialog::ProgressDialog(QWidget* window, const QString& title, Count count, std::int64_t total)
    : dialog_(std::make_unique<QProgressDialog>(window)), count_(count)
{
    dialog_->setWindowTitle(title);
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    dialog_->setLabel(label);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    // It goes with the command, not when the bar is full: the last part of
    // the work may still be on its way.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    pressFocusedButtonsOnEnter(*dialog_);
    update(0, count == Count::Read ? 0 : total);
}

ProgressDialog::~ProgressDialog()
{
    if (arrowCursor_)
        QGuiApplication::restoreOverrideCursor();
}

ProgressListener ProgressDialog::listener()
{
    return [this](std::int64_t done, std::int64_t total) { return update(done, total); };
}

QString ProgressDialog::label(std::int64_t done, std::int64_t total) const
{
    switch (count_) {
    case Count::Written:
        return tr("Cards written: %1 of %2").arg(done).arg(total);
    case Count::Searched:
        return tr("Cards searched: %1 of %2").arg(done).arg(total);
    case Count::Read:
        // The bytes, so that one long record still shows it goes on.
        return tr("Cards read: %1 (%2 MB)").arg(done).arg(QLocale().toString(static_cast<double>(total) / 1e6, 'f', 1));
    }
    return {};
}

bool ProgressDialog::update(std::int64_t done, std::int64_t total)
{
    // Read: the total is the bytes read so far; the end is not known ahead,
    // so the bar shows that it is busy.
    const std::int64_t barTotal = count_ == Count::Read ? 0 : total;
    if (barTotal != shownTotal_) {
        shownTotal_ = barTotal;
        dialog_->setMaximum(barSteps(barTotal, barTotal));
    }
    if (done != shownDone_ || total != shownBytes_) {
        shownDone_ = done;
        shownBytes_ = total;
        dialog_->setLabelText(label(done, total));
    }
    // The first value starts the clock after which the dialog shows itself.
    dialog_->setValue(count_ == Count::Read ? 0 : barSteps(done, barTotal));
    // Input for the window waits while the dialog is not up yet; once it is,
    // the window is blocked and only the dialog takes input.
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (dialog_->isVisible() && !arrowCursor_) {
        // The window's wait cursor would hide that Cancel can be clicked.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        arrowCursor_ = true;
    }
    return !dialog_->wasCanceled();
}

} // namespace orvane
