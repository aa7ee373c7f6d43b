#include "windows/MainUnit.h"
#include "windows/Prompts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setWindowIcon(orvane::applicationIcon());

    orvane::QtPrompts prompts;
    orvane::TMainForm mainForm(prompts);
    mainForm.show();
    return application.exec();
}
