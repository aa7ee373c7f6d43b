#include "windows/ErrorGuard.h"

#include <QApplication>

namespace orvane {

void reportFailure(QWidget* parent, Prompts& prompts, const QString& text) noexcept
{
    bool carryOn = false;
    try {
        carryOn = prompts.reportFailure(parent, text);
    } catch (...) {
        // Not even the box could be shown; ending is all that is left.
    }
    if (!carryOn) {
        // Every change is committed by the command that made it, so ending
        // here loses nothing that was saved. exit() ends nested loops too.
        QApplication::closeAllWindows();
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

} // namespace orvane
