#include "windows/HelpPage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>

namespace orvane {
namespace {

class HelpPage {
    Q_DECLARE_TR_FUNCTIONS(HelpPage)

public:
    static QString fileName()
    {
        //: The help page in this language, installed beside help.html, such
        //: as help.de.html; help.html is opened where it is missing.
        return tr("help.html");
    }
};

} // namespace

QUrl helpPageUrl()
{
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString translated = folder + HelpPage::fileName();
    return QUrl::fromLocalFile(QFile::exists(translated) ? translated : folder + QStringLiteral("help.html"));
}

void openHelpPage()
{
    QDesktopServices::openUrl(helpPageUrl());
}

} // namespace orvane
