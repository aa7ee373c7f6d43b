/*
 * Turns a caught exception into words for the user and shows them. A StoreError is worded here by
 * its code, with the ids, names, line numbers and cells it carries filled in; other exceptions go
 * through engineText(). guarded() in the header joins the steps: it takes the words from
 * failureText(), or from unknownFailureText() when there are none, and hands them to
 * showFailure(), which ends the program unless the user chooses to carry on.
 */
#include "windows/ErrorGuard.h"

#include "store/Errors.h"
#include "windows/EngineText.h"

#include <QApplication>
#include <QCoreApplication>

namespace orvane {
namespace {

// A cell from a file, cut so that the message stays readable; "..." tells
// that there was more.
QString cellText(const StoreError& e)
{
    QString cell = QString::fromUtf8(e.cell());
    const auto shown = static_cast<qsizetype>(StoreError::kCellShown);
    // Counted in code points, not UTF-16 units, so that the cut cannot split a surrogate pair. A
    // cell of exactly kCellShown characters is shown whole; a longer one keeps that many and gets
    // the ellipsis.
    const QList<uint> characters = cell.toUcs4();
    if (characters.size() <= shown)
        return cell;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), shown) + QChar(0x2026);
}

class Failure {
    Q_DECLARE_TR_FUNCTIONS(Failure)

public:
    static QString text(const std::exception& failure)
    {
        // The cast gives a const StoreError&, which picks the overload below; passing failure
        // itself would call this function again without end.
        if (const auto* e = dynamic_cast<const StoreError*>(&failure))
            return text(*e);
        return engineText(failure.what());
    }

    // No default: a code added to the store without words here is a
    // compiler warning, and an error in the checked builds.
    static QString text(const StoreError& e)
    {
        // Read as UTF-8 for column and field names; the two cases about files decode the name
        // anew, as a path is in the local encoding.
        const QString name = QString::fromStdString(e.name());
        using enum StoreError::Code;
        switch (e.code()) {
        case RealOverflow:
            return tr("Floating point overflow");
        case IntegerOverflow:
            return tr("Integer overflow");
        case CardIdNotInteger:
            return tr("The card's id is not an integer, so the card cannot be shown.");
        case SharedIdOnSave:
            return tr("Several cards have the id %1, so none of them was saved.").arg(e.id());
        case SharedIdOnDelete:
            return tr("Several cards have the id %1, so none of them was deleted.").arg(e.id());
        case CardGone:
            return tr("The card with id %1 no longer exists, so it was not saved.").arg(e.id());
        case SaveIgnored:
            return tr("The card file ignored the change to the card with id %1, so it was not saved.").arg(e.id());
        case ColumnHoldsIds:
            return tr("The field list names the column %1, which holds the card ids, so the card file "
                      "cannot be opened.")
                .arg(name);
        case ColumnNamedTwice:
            return tr("The field list names the column %1 twice, so the card file cannot be opened.").arg(name);
        case ColumnNotInData:
            return tr("The field list names the column %1, which the data table lacks, so the card file "
                      "cannot be opened.")
                .arg(name);
        case NewCardWithoutId:
            return tr("The card file gives a new card no id, so no card was added.");
        case UnknownField:
            return tr("No field is named %1").arg(name);
        case MissingColumn:
            return tr("no such column: %1").arg(name);
        case NewCardNotFound:
            return tr("The new card could not be found.");
        case NewCardNotShown:
            return tr("The new card with id %1 could not be shown.").arg(e.id());
        case ExportWrite:
            // One arg() call fills both places, so a path that contains %2 is left as it is.
            return tr("Unable to write %1: %2").arg(QString::fromLocal8Bit(e.name()), systemText(e.systemError()));
        case ImportRead:
            return tr("Unable to read %1: %2").arg(QString::fromLocal8Bit(e.name()), systemText(e.systemError()));
        case ImportNotUtf8:
            return tr("Line %1 is not UTF-8 text.").arg(e.line());
        case ImportUnclosedQuote:
            return tr("Line %1: a quoted cell is not closed before the end of the file.").arg(e.line());
        case ImportNotInEncoding:
            // The number goes in first and the name last, so a percent sign in the name is not
            // taken for a placeholder.
            return tr("Line %1 holds bytes that are not %2 text.").arg(e.line()).arg(name);
        case ImportRecordTooLong:
            return tr("Line %1 begins a record longer than a card can hold.").arg(e.line());
        case ImportTooManyCells:
            return tr("Line %1 has more cells than the card file has fields.").arg(e.line());
        case ImportNotNumber:
            return tr("Line %1, field \"%2\": \"%3\" is not a number.").arg(e.line()).arg(name, cellText(e));
        case ImportNotWholeNumber:
            return tr("Line %1, field \"%2\": \"%3\" is not a whole number.").arg(e.line()).arg(name, cellText(e));
        case ImportOutOfRange:
            return tr("Line %1, field \"%2\": \"%3\" is out of range.").arg(e.line()).arg(name, cellText(e));
        case ChangeNotWholeNumber:
            // line() supplies the card's number here, not a line of a text file. Places are filled
            // by number, not by position, so %3 may stand before %2: card 12 holds "abc" in the
            // field "Price".
            return tr("The type was not changed: card %1 holds \"%3\" in the field \"%2\", which is not a "
                      "whole number.")
                .arg(e.line())
                .arg(name, cellText(e));
        case ChangeNotNumber:
            return tr("The type was not changed: card %1 holds \"%3\" in the field \"%2\", which is not a "
                      "number.")
                .arg(e.line())
                .arg(name, cellText(e));
        case ChangeOutOfRange:
            return tr("The type was not changed: card %1 holds \"%3\" in the field \"%2\", which is out of "
                      "range.")
                .arg(e.line())
                .arg(name, cellText(e));
        case FieldsChangedElsewhere:
            return tr("Another program has changed the fields of the card file, so nothing was changed. Open "
                      "the card file again to see its fields.");
        }
        // A value outside the enumeration: the developers' words beat none.
        return QString::fromUtf8(e.what());
    }
};

} // namespace

QString failureText(const std::exception& failure)
{
    return Failure::text(failure);
}

QString unknownFailureText()
{
    return Failure::tr("Unknown failure");
}

void showFailure(QWidget* parent, Prompts& prompts, const QString& text) noexcept
{
    // False until the box has returned an answer, so an exception from it ends the program just as
    // Cancel does.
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
        // exit() only asks the event loops to stop, so this function still returns to its caller.
        // The status tells whoever started the program that it ended on a failure.
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

} // namespace orvane
