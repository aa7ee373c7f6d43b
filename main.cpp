#include "store/Allocator.h"
#include "windows/MainUnit.h"
#include "windows/Prompts.h"
#include "windows/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    orvane::tuneAllocator();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.Orvane"));
    QApplication::setWindowIcon(orvane::applicationIcon());

    const orvane::Translations translations;

    orvane::QtPrompts prompts;
    orvane::TMainForm mainForm(prompts);
    mainForm.show();
    return application.exec();
}
