// The value text of any stored value, read through SQLite under any declared
// type: nothing crashes, NULL shows empty, text unchanged, an INTEGER in
// decimal and a REAL in the general number form. The expected texts come
// from the C library (Oracle.h), not from the store.
#include "Check.h"
#include "Oracle.h"

#include "store/Rows.h"
#include "store/ValueText.h"

#include <sqlite3.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

sqlite3_stmt* selectBound()
{
    static sqlite3_stmt* statement = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_stmt* prepared = nullptr;
        sqlite3_prepare_v2(db, "SELECT ?", -1, &prepared, nullptr);
        return prepared;
    }();
    return statement;
}

std::string decimal(std::int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    return text;
}

// A REAL shown: the general number form, which strtod reads back as the
// value rounded to 15 digits (where that rounding exists at all).
void checkReal(const std::string& text, double value)
{
    if (!std::isfinite(value))
        return;
    FUZZ_CHECK(text == oracle::generalNumberForm(value));
    const double rounded = oracle::round15(value);
    if (std::isfinite(rounded))
        FUZZ_CHECK(std::strtod(text.c_str(), nullptr) == rounded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int storage = data[0] % 5;
    const auto kind = static_cast<orvane::ColumnKind>(data[1] % 4);
    data += 2;
    size -= 2;
    double real = 0.0;
    std::int64_t integer = 0;
    if (size >= 8) {
        std::memcpy(&real, data, 8);
        std::memcpy(&integer, data, 8);
    }
    sqlite3_stmt* statement = selectBound();
    sqlite3_reset(statement);
    switch (storage) {
    case 0:
        sqlite3_bind_null(statement, 1);
        break;
    case 1:
        sqlite3_bind_int64(statement, 1, integer);
        break;
    case 2:
        sqlite3_bind_double(statement, 1, real);
        break;
    case 3:
        sqlite3_bind_text(statement, 1, reinterpret_cast<const char*>(data), static_cast<int>(size), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_blob(statement, 1, data, static_cast<int>(size), SQLITE_TRANSIENT);
        break;
    }
    const std::string declared(reinterpret_cast<const char*>(data), size);
    (void)orvane::columnKind(declared.c_str());
    if (sqlite3_step(statement) != SQLITE_ROW)
        return 0;
    // SQLite keeps a NaN as NULL.
    const bool null = storage == 0 || (storage == 2 && std::isnan(real));
    std::string text;
    orvane::appendValueText(text, statement, 0, kind);
    const bool asInteger = kind == orvane::ColumnKind::Integer || (kind == orvane::ColumnKind::Untyped && storage == 1);
    const bool asReal = kind == orvane::ColumnKind::Real || (kind == orvane::ColumnKind::Untyped && storage == 2);
    if (null)
        FUZZ_CHECK(text.empty());
    else if (storage == 1 && asInteger)
        FUZZ_CHECK(text == decimal(integer));
    else if (storage == 1 && asReal)
        checkReal(text, static_cast<double>(integer));
    else if (storage == 2 && asReal)
        checkReal(text, real);
    else if ((storage == 3 || storage == 4) && kind == orvane::ColumnKind::Text)
        FUZZ_CHECK(text == declared);
    return 0;
}
