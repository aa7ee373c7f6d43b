/*
 * Puts error texts from SQLite and the system into the user's language. A SQLite message is
 * matched against patterns built from a table of known English texts; the first that fits supplies
 * the translation, and the names it captured are put back in. A system error is looked up by its
 * number instead of its wording. A text that neither way knows comes back through unknown().
 */
#include "windows/EngineText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace orvane {
namespace {

// The class gives tr() and QT_TR_NOOP one translation context, so the texts marked here are found
// again at run time. QT_TR_NOOP leaves its literal in English, which the matching needs.
class EngineText {
    Q_DECLARE_TR_FUNCTIONS(EngineText)

public:
    // SQLite's own texts as it writes them, and those a card file's own
    // statements or a damaged file can bring; %1 and %2 stand for the names
    // and words SQLite puts in.
    static constexpr const char* kSqliteTexts[] = {
        QT_TR_NOOP("file is not a database"),
        QT_TR_NOOP("database is locked"),
        QT_TR_NOOP("database table is locked"),
        QT_TR_NOOP("attempt to write a readonly database"),
        QT_TR_NOOP("disk I/O error"),
        QT_TR_NOOP("database disk image is malformed"),
        QT_TR_NOOP("database or disk is full"),
        QT_TR_NOOP("unable to open database file"),
        QT_TR_NOOP("out of memory"),
        QT_TR_NOOP("access permission denied"),
        QT_TR_NOOP("authorization denied"),
        QT_TR_NOOP("interrupted"),
        QT_TR_NOOP("query aborted"),
        QT_TR_NOOP("locking protocol"),
        QT_TR_NOOP("constraint failed"),
        QT_TR_NOOP("datatype mismatch"),
        QT_TR_NOOP("string or blob too big"),
        QT_TR_NOOP("database schema has changed"),
        QT_TR_NOOP("large file support is disabled"),
        QT_TR_NOOP("SQL logic error"),
        QT_TR_NOOP("unknown error"),
        QT_TR_NOOP("unsupported file format"),
        QT_TR_NOOP("FOREIGN KEY constraint failed"),
        QT_TR_NOOP("no such table: %1"),
        QT_TR_NOOP("no such column: %1"),
        QT_TR_NOOP("no such function: %1"),
        QT_TR_NOOP("table %1 has no column named %2"),
        QT_TR_NOOP("UNIQUE constraint failed: %1"),
        QT_TR_NOOP("NOT NULL constraint failed: %1"),
        QT_TR_NOOP("CHECK constraint failed: %1"),
        QT_TR_NOOP("near \"%1\": syntax error"),
        QT_TR_NOOP("malformed database schema (%1)"),
        QT_TR_NOOP("malformed database schema (%1) - %2"),
        QT_TR_NOOP("too many columns on %1"),
        QT_TR_NOOP("cannot commit transaction - SQL statements in progress"),
        QT_TR_NOOP("std::bad_alloc"),
    };

    // The errors a write of an export file meets, by their number.
    static const char* systemSource(int error)
    {
        // The cases use the errno names because the numbers differ between platforms. A number not
        // listed gives null, which systemText() takes as having no text to translate.
        switch (error) {
        case ENOSPC:
            return QT_TR_NOOP("No space left on device");
        case EDQUOT:
            return QT_TR_NOOP("Disk quota exceeded");
        case EFBIG:
            return QT_TR_NOOP("File too large");
        case EIO:
            return QT_TR_NOOP("Input/output error");
        case EROFS:
            return QT_TR_NOOP("Read-only file system");
        case EACCES:
            return QT_TR_NOOP("Permission denied");
        case EPERM:
            return QT_TR_NOOP("Operation not permitted");
        case EPIPE:
            return QT_TR_NOOP("Broken pipe");
        case ENXIO:
            return QT_TR_NOOP("No such device or address");
        case ENOENT:
            return QT_TR_NOOP("No such file or directory");
        case EISDIR:
            return QT_TR_NOOP("Is a directory");
        case ENOMEM:
            return QT_TR_NOOP("Cannot allocate memory");
        case EBADF:
            return QT_TR_NOOP("Bad file descriptor");
        case EINTR:
            return QT_TR_NOOP("Interrupted system call");
        case ESTALE:
            return QT_TR_NOOP("Stale file handle");
        default:
            return nullptr;
        }
    }

    // Without a translation the wrapper is just %1, so the text comes back unchanged. A
    // translation may add words around it but must keep %1, or the engine's text is lost.
    static QString unknown(const QString& text)
    {
        //: An error text of the database or the system that has no
        //: translation of its own; %1 is that text as it came.
        const QString wrapped = tr("%1", "untranslated engine text");
        return wrapped.arg(text);
    }
};

struct Pattern {
    const char* source;
    QRegularExpression match;
};

// Each source text turned into a pattern that finds it in SQLite's message
// and captures what stands for %1 and %2.
const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> list = [] {
        std::vector<Pattern> built;
        static const QRegularExpression placeholder(QStringLiteral("%[12]"));
        for (const char* source : EngineText::kSqliteTexts) {
            const QString text = QString::fromUtf8(source);
            QString expression = QStringLiteral("^");
            qsizetype from = 0;
            // The placeholders are sought in the unescaped text, since escape() would put a
            // backslash before the percent sign. Groups are numbered by position, so a text must
            // have %1 before %2.
            for (auto it = placeholder.globalMatch(text); it.hasNext();) {
                const auto found = it.next();
                expression += QRegularExpression::escape(text.mid(from, found.capturedStart() - from));
                expression += QStringLiteral("(.*)");
                from = found.capturedEnd();
            }
            // Both ends are anchored so that a text inside a longer message does not match. The
            // source "no such table: %1" captures cards from "no such table: cards".
            expression += QRegularExpression::escape(text.mid(from)) + QStringLiteral("$");
            // The dot must match line breaks too, as a quoted name or piece of SQL may contain
            // them.
            built.push_back({source, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption)});
        }
        return built;
    }();
    return list;
}

} // namespace

QString engineText(const char* text)
{
    QString original = QString::fromUtf8(text);
    for (const Pattern& pattern : patterns()) {
        const auto found = pattern.match.match(original);
        if (!found.hasMatch())
            continue;
        const QString translated = EngineText::tr(pattern.source);
        if (translated == QLatin1String(pattern.source))
            return original; // English, or a language without these texts
        QString result = translated;
        // Both captures go in with one arg() call: with two calls, a captured name containing %2
        // would itself be filled in. An empty capture still counts as a group, so the index tells
        // how many placeholders the source has.
        if (found.lastCapturedIndex() >= 2)
            return result.arg(found.captured(1), found.captured(2));
        if (found.lastCapturedIndex() == 1)
            return result.arg(found.captured(1));
        return result;
    }
    return EngineText::unknown(original);
}

QString systemText(const std::error_code& code)
{
    const QString original = QString::fromLocal8Bit(code.message());
    // Only in these two categories is the value looked up as an errno number; the same number in
    // another category can mean something else.
    const char* source = code.category() == std::system_category() || code.category() == std::generic_category()
                             ? EngineText::systemSource(code.value())
                             : nullptr;
    if (!source)
        return EngineText::unknown(original);
    const QString translated = EngineText::tr(source);
    // An untranslated text gives way to the system's own words, which may already be in the
    // locale's language.
    return translated == QLatin1String(source) ? original : translated;
}

} // namespace orvane
