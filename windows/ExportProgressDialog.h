#pragma once

#include "store/Exporter.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace orvane {

/// The progress of one export, as desktop programs show it: a dialog over
/// the editor that appears once the export has run for half a second, with
/// the cards written of all cards and a Cancel button. Until it appears the
/// editor takes no input; once it is up, it blocks the editor as a modal box.
class ExportProgressDialog {
    Q_DECLARE_TR_FUNCTIONS(ExportProgressDialog)

public:
    ExportProgressDialog(QWidget* editor, std::int64_t cards);
    ~ExportProgressDialog();
    ExportProgressDialog(const ExportProgressDialog&) = delete;
    ExportProgressDialog& operator=(const ExportProgressDialog&) = delete;

    /// The store's progress: shows the count, lets the window's events
    /// through and says false once the user cancelled.
    ExportProgress listener();

private:
    bool update(std::int64_t written, std::int64_t total);

    std::unique_ptr<QProgressDialog> dialog_;
    std::int64_t shownWritten_ = -1;
    std::int64_t shownTotal_ = -1;
    bool arrowCursor_ = false;
};

} // namespace orvane
