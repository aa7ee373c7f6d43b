#pragma once

#include "store/Exporter.h"

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace orvane {

class CardFileSession;
class Prompts;

/// The editor's side of an export: which file to write, the progress while
/// it is written, and what the user is told of the outcome. The file chosen
/// last is offered again.
class ExportCommand {
    Q_DECLARE_TR_FUNCTIONS(ExportCommand)

public:
    ExportCommand(QWidget& window, Prompts& prompts);

    /// Asks for the file to write; false, after saying why, when there are
    /// no cards or the user cancelled.
    bool ask(const CardFileSession& session);
    /// Writes the cards to the file chosen, showing the progress. Throws on
    /// a database or write failure.
    void run(const CardFileSession& session);
    /// Tells the user how the export that ran to its end came out.
    void report();

private:
    void inform(const QString& text);

    QWidget& window_;
    Prompts& prompts_;
    QString target_;
    ExportFormat format_ = ExportFormat::Tabs;
    ExportResult result_;
};

} // namespace orvane
