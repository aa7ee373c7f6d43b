/*
 * Runs an export in three steps that must come in order: ask() settles the target and the format,
 * run() writes the cards, and report() tells the outcome. The steps share target_, format_ and
 * result_, so run() relies on an ask() that returned true, and report() on a run() that did not
 * throw.
 */
#include "windows/ExportCommand.h"

#include "store/CardFileSession.h"
#include "windows/ProgressDialog.h"
#include "windows/Prompts.h"

#include <QFile>

namespace orvane {

ExportCommand::ExportCommand(QWidget& window, Prompts& prompts) : window_(window), prompts_(prompts) {}

void ExportCommand::inform(const QString& text)
{
    prompts_.inform(&window_, tr("Data Export"), text);
}

bool ExportCommand::ask(const CardFileSession& session)
{
    if (session.state().CardCount < 1) {
        inform(tr("No data to export."));
        return false;
    }
    FileDialogRequest request;
    request.title = tr("Export Database To...");
    // Kept in a variable because the chosen filter is compared with this exact text below to tell
    // CSV from tabs.
    const QString csv = tr("Comma-separated (*.csv)");
    request.filter = tr("Text file (*.txt);;Tab file (*.tab);;Any file (*)") + QStringLiteral(";;") + csv;
    QString chosenFilter;
    request.chosenFilter = &chosenFilter;
    request.initialPath = target_;
    request.confirmOverwrite = false;
    const QString target = prompts_.saveFile(&window_, request);
    if (target.isEmpty()) {
        inform(tr("Data export cancelled."));
        return false;
    }
    // Set only once a name was chosen, so a cancelled dialog leaves the former target to be
    // offered next time.
    target_ = target;
    // The CSV filter, or a name that asks for it, whichever filter is chosen.
    format_ = chosenFilter == csv || namesCsv(QFile::encodeName(target).toStdString()) ? ExportFormat::Csv
                                                                                       : ExportFormat::Tabs;
    return true;
}

void ExportCommand::run(const CardFileSession& session)
{
    // Cleared first, so an export that throws does not leave the figures of the one before.
    result_ = ExportResult{};
    // The dialog is gone when run() returns, and so before report() opens its box.
    ProgressDialog progress(&window_, tr("Data Export"), ProgressDialog::Count::Written, session.state().CardCount);
    result_ = session.ExportCards(QFile::encodeName(target_).toStdString(), progress.listener(), format_);
}

void ExportCommand::report()
{
    switch (result_.outcome) {
    case ExportOutcome::Written:
        inform(tr("Database export is complete."));
        break;
    case ExportOutcome::Cancelled:
        inform(tr("Data export cancelled. Cards written: %1 of %2.").arg(result_.written).arg(result_.total));
        break;
    case ExportOutcome::CannotOpen:
        inform(tr("Unable to open file for export."));
        break;
    case ExportOutcome::IsOpenCardFile:
        inform(tr("Unable to export to %1, because it is the open card file.").arg(target_));
        break;
    case ExportOutcome::BelongsToOpenCardFile:
        inform(tr("Unable to export to %1, because it belongs to the open card file.").arg(target_));
        break;
    }
}

} // namespace orvane
