#pragma once

#include "store/Errors.h"
#include "store/Importer.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class QWidget;

namespace orvane {

class CardFileSession;
class Prompts;

/// The editor's side of an import: which file to read and how, the progress
/// while it is read, and what the user is told of the outcome. What is wrong
/// with the file is told under "Data Import", like its success.
class ImportCommand {
    Q_DECLARE_TR_FUNCTIONS(ImportCommand)

public:
    ImportCommand(QWidget& window, Prompts& prompts);

    /// The kinds of text file offered, for every dialog that reads one.
    static QString fileFilter();
    /// Whether the failure is about the text file itself, as against the
    /// card file or the machine: the user is told, and the command ends.
    static bool aboutTheFile(StoreError::Code code);

    /// Saves the pending edits, asks for the file, reads its beginning
    /// (with a progress dialog, as a pipe may be slow) and asks how to read
    /// it; false when the user cancelled.
    bool ask(CardFileSession& session);
    /// Adds the cards, showing the progress. Throws on a database failure;
    /// a file that cannot be imported is kept for report().
    void run(CardFileSession& session);
    /// Tells the user how the import that ran to its end came out.
    void report();

private:
    QWidget& window_;
    Prompts& prompts_;
    QString source_;
    std::optional<TextSample> sample_;
    ImportOptions options_;
    ImportResult result_;
    QString refusal_;
};

} // namespace orvane
