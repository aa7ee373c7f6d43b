#include "windows/ErrorGuard.h"

#include "store/Errors.h"
#include "windows/EngineText.h"

#include <QApplication>
#include <QCoreApplication>

namespace orvane {
namespace {

class Failure {
    Q_DECLARE_TR_FUNCTIONS(Failure)

public:
    static QString text(const std::exception& failure)
    {
        if (const auto* e = dynamic_cast<const ConversionError*>(&failure))
            return e->kind() == ConversionError::Kind::RealOverflow ? tr("Floating point overflow")
                                                                    : tr("Integer overflow");
        if (dynamic_cast<const CardIdError*>(&failure))
            return tr("The card's id is not an integer, so the card cannot be shown.");
        if (const auto* e = dynamic_cast<const SharedIdError*>(&failure))
            return (e->change() == CardChange::Save
                        ? tr("Several cards have the id %1, so none of them was saved.")
                        : tr("Several cards have the id %1, so none of them was deleted."))
                .arg(e->id());
        if (const auto* e = dynamic_cast<const UnsavedCardError*>(&failure))
            return (e->reason() == UnsavedCardError::Reason::Gone
                        ? tr("The card with id %1 no longer exists, so it was not saved.")
                        : tr("The card file ignored the change to the card with id %1, so it was not saved."))
                .arg(e->id());
        if (const auto* e = dynamic_cast<const FieldListError*>(&failure))
            return (e->reason() == FieldListError::Reason::NamesId
                        ? tr("The field list names the column %1, which holds the card ids, so the card file "
                             "cannot be opened.")
                        : tr("The field list names the column %1 twice, so the card file cannot be opened."))
                .arg(QString::fromStdString(e->column()));
        if (dynamic_cast<const NewCardIdError*>(&failure))
            return tr("The card file gives a new card no id, so no card was added.");
        if (const auto* e = dynamic_cast<const UnknownFieldError*>(&failure))
            return tr("No field is named %1").arg(QString::fromStdString(e->name()));
        if (const auto* e = dynamic_cast<const MissingColumnError*>(&failure))
            return tr("no such column: %1").arg(QString::fromStdString(e->name()));
        if (const auto* e = dynamic_cast<const NewCardMissingError*>(&failure))
            return e->reason() == NewCardMissingError::Reason::NotFound
                       ? tr("The new card could not be found.")
                       : tr("The new card with id %1 could not be shown.").arg(e->id());
        if (const auto* e = dynamic_cast<const ExportWriteError*>(&failure))
            return tr("Unable to write %1: %2")
                .arg(QString::fromLocal8Bit(e->path()), systemText(e->code()));
        return engineText(failure.what());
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
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

} // namespace orvane
