#include "windows/ExportProgressDialog.h"

#include "windows/ButtonKeys.h"

#include <QGuiApplication>
#include <QLabel>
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

ExportProgressDialog::ExportProgressDialog(QWidget* editor, std::int64_t cards)
    : dialog_(std::make_unique<QProgressDialog>(editor))
{
    dialog_->setWindowTitle(tr("Data Export"));
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    dialog_->setLabel(label);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    // It goes with the export, not when the bar is full: the last part of
    // the file may still be on its way.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    pressFocusedButtonsOnEnter(*dialog_);
    update(0, cards);
}

ExportProgressDialog::~ExportProgressDialog()
{
    if (arrowCursor_)
        QGuiApplication::restoreOverrideCursor();
}

ExportProgress ExportProgressDialog::listener()
{
    return [this](std::int64_t written, std::int64_t total) { return update(written, total); };
}

bool ExportProgressDialog::update(std::int64_t written, std::int64_t total)
{
    if (total != shownTotal_) {
        shownTotal_ = total;
        dialog_->setMaximum(barSteps(total, total));
    }
    if (written != shownWritten_) {
        shownWritten_ = written;
        dialog_->setLabelText(tr("%1 of %2 cards written").arg(written).arg(total));
    }
    // The first value starts the clock after which the dialog shows itself.
    dialog_->setValue(barSteps(written, total));
    // Input for the editor waits while the dialog is not up yet; once it is,
    // the editor is blocked and only the dialog takes input.
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
    if (dialog_->isVisible() && !arrowCursor_) {
        // The editor's wait cursor would hide that Cancel can be clicked.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        arrowCursor_ = true;
    }
    return !dialog_->wasCanceled();
}

} // namespace orvane
