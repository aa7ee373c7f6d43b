#pragma once

#include "store/Progress.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace orvane {

/// The progress of one long command, as desktop programs show it: a dialog
/// over its window that appears once the command has run for half a second,
/// with a count of the cards and a Cancel button. Until it appears the
/// window takes no input; once it is up, it blocks the window as a modal box.
class ProgressDialog {
    Q_DECLARE_TR_FUNCTIONS(ProgressDialog)

public:
    /// What the count says.
    enum class Count {
        Written,  ///< "Cards written: N of M" (an export)
        Searched, ///< "Cards searched: N of M" (a search)
        Read      ///< "Cards read: N (1.5 MB)", the bytes read as the total (an import)
    };

    /// `total` is the cards expected; unused for Count::Read.
    ProgressDialog(QWidget* window, const QString& title, Count count, std::int64_t total = 0);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    /// The store's progress: shows the count, lets the window's events
    /// through and says false once the user cancelled.
    ProgressListener listener();

private:
    bool update(std::int64_t done, std::int64_t total);
    QString label(std::int64_t done, std::int64_t total) const;

    std::unique_ptr<QProgressDialog> dialog_;
    Count count_;
    std::int64_t shownDone_ = -1;
    std::int64_t shownTotal_ = -1;
    std::int64_t shownBytes_ = -1;
    bool arrowCursor_ = false;
};

} // namespace orvane
