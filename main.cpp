#include "store/Allocator.h"
#include "windows/ComboBoxAccessibility.h"
#include "windows/MainUnit.h"
#include "windows/Prompts.h"
#include "windows/Translations.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // A reader that goes away (a pipe to head, a closed terminal) fails a
    // write with EPIPE instead of ending the program with edits pending. The
    // export guards its own writes as well; this covers Qt's and the C library's.
    std::signal(SIGPIPE, SIG_IGN);
    orvane::tuneAllocator();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.Orvane"));
    QApplication::setWindowIcon(orvane::applicationIcon());
    // Every combo box, those of windows yet to come included, speaks its choice.
    orvane::installComboBoxAccessibility();

    const orvane::Translations translations;

    orvane::QtPrompts prompts;
    orvane::TMainForm mainForm(prompts);
    mainForm.show();
    return application.exec();
}
