#include "windows/HelpPage.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace orvane {

QUrl helpPageUrl()
{
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help.html"));
}

void openHelpPage()
{
    QDesktopServices::openUrl(helpPageUrl());
}

} // namespace orvane
