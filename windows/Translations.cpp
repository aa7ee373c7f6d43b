#include "windows/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

namespace orvane {
namespace {

const QString kTranslations = QStringLiteral(":/i18n/");

QString programFile(const QString& language)
{
    return kTranslations + QStringLiteral("orvane_%1.qm").arg(language);
}

bool isCLocale(const QByteArray& name)
{
    return name == "C" || name == "POSIX" || name.startsWith("C.");
}

} // namespace

QStringList userLanguages()
{
    // Qt reads LANGUAGE even under the C locale, where gettext ignores it;
    // a C locale means English, whatever else the environment says.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (value.isEmpty())
            continue;
        if (isCLocale(value))
            return {QStringLiteral("C")};
        break;
    }
    return QLocale::system().uiLanguages();
}

QString translationLanguage(const QStringList& languages)
{
    for (const QString& entry : languages) {
        if (entry == QLatin1String("C") || entry == QLatin1String("POSIX"))
            return {};
        const QLocale locale(entry);
        if (locale.language() == QLocale::English)
            return {};
        if (locale.language() == QLocale::C)
            continue;
        // "de-AT" is served by orvane_de_AT.qm where there is one, else by orvane_de.qm.
        const QString full = locale.name();
        const QString language = full.section(QLatin1Char('_'), 0, 0);
        for (const QString& candidate : {full, language})
            if (QFile::exists(programFile(candidate)))
                return candidate;
    }
    return {};
}

Translations::Translations(const QStringList& languages) : language_(translationLanguage(languages))
{
    if (language_.isEmpty())
        return;
    if (program_.load(programFile(language_)))
        QCoreApplication::installTranslator(&program_);
    // Qt's own texts (file dialogs, the buttons of message boxes) in the same
    // language, from the system's Qt translations.
    const QString toolkitLanguage = language_.section(QLatin1Char('_'), 0, 0);
    if (toolkit_.load(QStringLiteral("qtbase_") + toolkitLanguage, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit_);
}

Translations::~Translations()
{
    QCoreApplication::removeTranslator(&toolkit_);
    QCoreApplication::removeTranslator(&program_);
}

} // namespace orvane
