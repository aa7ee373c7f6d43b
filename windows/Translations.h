#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace orvane {

/// The languages the user reads, most wanted first, as the desktop's own
/// programs take them: LANGUAGE, then LC_ALL, LC_MESSAGES or LANG; under the
/// C or POSIX locale LANGUAGE does not count, as with gettext.
QStringList userLanguages();

/// The language of the program's translation for these languages ("de"),
/// or empty when the first one Orvane speaks is English, the language its
/// texts are written in, or when it speaks none of them.
QString translationLanguage(const QStringList& languages);

/// The program's translation and Qt's own for the user's language, installed
/// for as long as this lives. Under English nothing is installed at all.
class Translations {
public:
    explicit Translations(const QStringList& languages = userLanguages());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    /// As translationLanguage(): empty for English.
    const QString& language() const { return language_; }

private:
    QString language_;
    QTranslator program_;
    QTranslator toolkit_;
};

} // namespace orvane
