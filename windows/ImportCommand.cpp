/*
 * Runs an import in three steps: ask() picks the file, reads a sample and gets the options, run()
 * adds the cards, and report() tells the outcome. The sample is handed from ask() to run(), which
 * uses it up, so each run() needs its own ask() that returned true. Trouble with the text file
 * itself ends in a message; other failures are thrown on to the caller.
 */
#include "windows/ImportCommand.h"

#include "store/CardFileSession.h"
#include "store/Errors.h"
#include "windows/ErrorGuard.h"
#include "windows/ProgressDialog.h"
#include "windows/Prompts.h"
#include "windows/importcards.h"

#include <QFile>

namespace orvane {

ImportCommand::ImportCommand(QWidget& window, Prompts& prompts) : window_(window), prompts_(prompts) {}

QString ImportCommand::fileFilter()
{
    return tr("Text files (*.txt *.tab *.tsv);;Comma-separated (*.csv);;Any file (*)");
}

bool ImportCommand::aboutTheFile(StoreError::Code code)
{
    using enum StoreError::Code;
    // A code not listed counts as no fault of the file, so ask() and run() throw it on.
    switch (code) {
    case ImportRead:
    case ImportNotUtf8:
    case ImportUnclosedQuote:
    case ImportNotInEncoding:
    case ImportRecordTooLong:
    case ImportTooManyCells:
    case ImportNotNumber:
    case ImportNotWholeNumber:
    case ImportOutOfRange:
        return true;
    default:
        return false;
    }
}

bool ImportCommand::ask(CardFileSession& session)
{
    // Drops a sample that a failed run() left behind.
    sample_.reset();
    FileDialogRequest request;
    request.title = tr("Import Cards From...");
    request.filter = fileFilter();
    request.initialPath = source_;
    const QString source = prompts_.openFile(&window_, request);
    if (source.isEmpty())
        return false;
    // Kept even if reading fails, so the next dialog starts at this file.
    source_ = source;
    // Before a byte is read: a pipe gives its bytes once.
    session.SaveCard();
    try {
        ProgressDialog progress(&window_, tr("Data Import"), ProgressDialog::Count::Read);
        sample_.emplace(QFile::encodeName(source_).toStdString(), progress.listener());
    } catch (const Cancelled&) {
        // Cancel in the progress dialog arrives as an exception and needs no message.
        return false;
    } catch (const StoreError& e) {
        if (!aboutTheFile(e.code()))
            throw;
        prompts_.inform(&window_, tr("Data Import"), failureText(e));
        return false;
    }
    TImportCards dialog(*sample_, session.state().FieldNames, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        sample_.reset();
        return false;
    }
    options_ = dialog.options();
    return true;
}

void ImportCommand::run(CardFileSession& session)
{
    result_ = ImportResult{};
    refusal_.clear();
    ProgressDialog progress(&window_, tr("Data Import"), ProgressDialog::Count::Read);
    try {
        result_ = session.ImportCards(std::move(*sample_), options_, progress.listener());
        sample_.reset();
    } catch (const StoreError& e) {
        if (!aboutTheFile(e.code()))
            throw;
        // Kept as text for report(), since the exception is gone by then.
        refusal_ = failureText(e);
    }
}

void ImportCommand::report()
{
    const QString caption = tr("Data Import");
    // The refusal is checked first: result_ is then still at its defaults and would pass for a
    // finished import.
    if (!refusal_.isEmpty())
        prompts_.inform(&window_, caption, refusal_);
    else if (result_.cancelled)
        prompts_.inform(&window_, caption, tr("Data import cancelled."));
    else
        prompts_.inform(&window_, caption, tr("Cards imported: %1").arg(result_.added));
}

} // namespace orvane
