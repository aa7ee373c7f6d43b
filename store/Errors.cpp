#include "store/Errors.h"

#include <utility>

namespace orvane {

ConversionError::ConversionError(Kind kind)
    : StoreError(kind == Kind::RealOverflow ? "floating point overflow" : "integer overflow"), kind_(kind)
{
}

CardIdError::CardIdError() : StoreError("card id is not an integer") {}

SharedIdError::SharedIdError(std::int64_t id, CardChange change)
    : StoreError("card id " + std::to_string(id) + " is shared by several rows"), id_(id), change_(change)
{
}

UnknownFieldError::UnknownFieldError(std::string name)
    : StoreError("no field named " + name), name_(std::move(name))
{
}

MissingColumnError::MissingColumnError(std::string name)
    : StoreError("no such column: " + name), name_(std::move(name))
{
}

UnsavedCardError::UnsavedCardError(std::int64_t id, Reason reason)
    : StoreError("update of card " + std::to_string(id) + " changed no row"), id_(id), reason_(reason)
{
}

FieldListError::FieldListError(std::string column, Reason reason)
    : StoreError("field list names column " + column
                 + (reason == Reason::NamedTwice ? " twice" : reason == Reason::NotInData ? ", not in data" : "")),
      column_(std::move(column)), reason_(reason)
{
}

NewCardIdError::NewCardIdError() : StoreError("new card has no integer id") {}

NewCardMissingError::NewCardMissingError(std::int64_t id, Reason reason)
    : StoreError("new card " + std::to_string(id) + " not found"), id_(id), reason_(reason)
{
}

ExportWriteError::ExportWriteError(int error, std::string path)
    : std::system_error(error, std::generic_category(), "write " + path), path_(std::move(path))
{
}

} // namespace orvane
