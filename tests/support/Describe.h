/*
 * Turns a caught exception into one message by trying the store's error types in turn with
 * dynamic_cast; the first match returns, and its accessors fill in ids, names or reasons. An
 * exception that matches none falls through to its own what(), so a new error type needs a branch
 * here before tests can expect special wording for it.
 */
#pragma once

// The store's own failures worded as the editor words them for the user, so
// that store and fault tests can state a failure the way the user reads it.
// SQLite's and the system's failures keep their own text.

#include "store/Errors.h"

#include <exception>
#include <string>

namespace orvane::test {

// Takes the exception by reference, since a copy as std::exception would lose the derived type the
// casts look for.
inline std::string describe(const std::exception& failure)
{
    const auto id = [](std::int64_t value) { return std::to_string(value); };
    // Kinds other than RealOverflow are worded as integer overflow.
    if (const auto* e = dynamic_cast<const ConversionError*>(&failure))
        return e->kind() == ConversionError::Kind::RealOverflow ? "Floating point overflow" : "Integer overflow";
    if (dynamic_cast<const CardIdError*>(&failure))
        return "The card's id is not an integer, so the card cannot be shown.";
    // With id 7 and CardChange::Save this reads "Several cards have the id 7, so none of them was
    // saved."; any other change ends in "deleted."
    if (const auto* e = dynamic_cast<const SharedIdError*>(&failure))
        return "Several cards have the id " + id(e->id()) + ", so none of them was " +
               (e->change() == CardChange::Save ? "saved." : "deleted.");
    if (const auto* e = dynamic_cast<const UnsavedCardError*>(&failure))
        return e->reason() == UnsavedCardError::Reason::Gone
                   ? "The card with id " + id(e->id()) + " no longer exists, so it was not saved."
                   : "The card file ignored the change to the card with id " + id(e->id()) + ", so it was not saved.";
    if (const auto* e = dynamic_cast<const FieldListError*>(&failure)) {
        // There is no default: a reason not listed leaves the switch and goes on to the later
        // checks, ending at what() if none matches.
        switch (e->reason()) {
        case FieldListError::Reason::NamesId:
            return "The field list names the column " + e->column() +
                   ", which holds the card ids, so the card file cannot be opened.";
        case FieldListError::Reason::NamedTwice:
            return "The field list names the column " + e->column() + " twice, so the card file cannot be opened.";
        case FieldListError::Reason::NotInData:
            return "The field list names the column " + e->column() +
                   ", which the data table lacks, so the card file cannot be opened.";
        }
    }
    if (dynamic_cast<const NewCardIdError*>(&failure))
        return "The card file gives a new card no id, so no card was added.";
    if (const auto* e = dynamic_cast<const UnknownFieldError*>(&failure))
        return "No field is named " + e->name();
    if (const auto* e = dynamic_cast<const MissingColumnError*>(&failure))
        return "no such column: " + e->name();
    if (const auto* e = dynamic_cast<const NewCardMissingError*>(&failure))
        return e->reason() == NewCardMissingError::Reason::NotFound
                   ? "The new card could not be found."
                   : "The new card with id " + id(e->id()) + " could not be shown.";
    if (const auto* e = dynamic_cast<const ExportWriteError*>(&failure))
        return "Unable to write " + e->path() + ": " + e->code().message();
    return failure.what();
}

} // namespace orvane::test
