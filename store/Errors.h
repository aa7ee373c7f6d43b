#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace orvane {

/// A failure the store finds itself, as opposed to one SQLite reports (those
/// arrive as SQLite::Exception with the engine's own text). Each kind carries
/// its data so that the windows can word it for the user; what() is a terse
/// description for developers.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A number typed into a cell that its field's type cannot hold.
class ConversionError : public StoreError {
public:
    enum class Kind { RealOverflow, IntegerOverflow };
    explicit ConversionError(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

/// A card whose id is no integer: saving or deleting it by id would reach
/// another card or none, so it is not shown.
class CardIdError : public StoreError {
public:
    CardIdError();
};

/// Which change a card was about to take when it failed.
enum class CardChange { Save, Delete };

/// Several rows of a foreign file share the shown card's id; none was changed.
class SharedIdError : public StoreError {
public:
    SharedIdError(std::int64_t id, CardChange change);
    std::int64_t id() const noexcept { return id_; }
    CardChange change() const noexcept { return change_; }

private:
    std::int64_t id_;
    CardChange change_;
};

/// A save that reached no card: the card was deleted by another program
/// (Gone), or a trigger of the file ignored the change (Ignored). Nothing
/// was written.
class UnsavedCardError : public StoreError {
public:
    enum class Reason { Gone, Ignored };
    UnsavedCardError(std::int64_t id, Reason reason);
    std::int64_t id() const noexcept { return id_; }
    Reason reason() const noexcept { return reason_; }

private:
    std::int64_t id_;
    Reason reason_;
};

/// A field list that names one column twice, names the id column, or names
/// a column the data table lacks: a save would write one field over another
/// or move the card to another id, and no card could be shown.
class FieldListError : public StoreError {
public:
    enum class Reason { NamedTwice, NamesId, NotInData };
    FieldListError(std::string column, Reason reason);
    const std::string& column() const noexcept { return column_; }
    Reason reason() const noexcept { return reason_; }

private:
    std::string column_;
    Reason reason_;
};

/// An insert that gave the new card no integer id; it was rolled back.
class NewCardIdError : public StoreError {
public:
    NewCardIdError();
};

/// A field the card file does not have, looked up by its user-facing name.
class UnknownFieldError : public StoreError {
public:
    explicit UnknownFieldError(std::string name);
    const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

/// A column the field list names but a query's result does not hold.
class MissingColumnError : public StoreError {
public:
    explicit MissingColumnError(std::string name);
    const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

/// A card just added that the card list does not hold (NotFound), or that
/// its position does not show (NotShown).
class NewCardMissingError : public StoreError {
public:
    enum class Reason { NotFound, NotShown };
    NewCardMissingError(std::int64_t id, Reason reason);
    std::int64_t id() const noexcept { return id_; }
    Reason reason() const noexcept { return reason_; }

private:
    std::int64_t id_;
    Reason reason_;
};

/// A failed write of an export file; code() holds the system's error.
class ExportWriteError : public std::system_error {
public:
    ExportWriteError(int error, std::string path);
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

} // namespace orvane
