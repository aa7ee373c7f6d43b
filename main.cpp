#include "store/Allocator.h"
#include "windows/MainUnit.h"
#include "windows/Prompts.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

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

    // Every text the user reads goes through tr(); a translation compiled
    // into the resources under i18n/ is picked up for the user's language.
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("orvane"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QApplication::installTranslator(&translator);

    orvane::QtPrompts prompts;
    orvane::TMainForm mainForm(prompts);
    mainForm.show();
    return application.exec();
}
