#pragma once

// A plain model of a card file and of the editor open on it, written from the
// rules the session keeps, never by calling the store: what each command
// must leave in the file and on screen. The random driver (model_random.cpp)
// runs the same commands on the real session and compares the two.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::model {

enum class Type { Text, Integer, Real };

/// A stored value with its storage class.
struct Value {
    enum Kind { Null, Int, Real, Text } kind = Null;
    std::int64_t i = 0;
    double r = 0.0;
    std::string s;

    static Value text(std::string s) { return {Text, 0, 0.0, std::move(s)}; }
    static Value integer(std::int64_t i) { return {Int, i, 0.0, {}}; }
    static Value real(double r) { return {Real, 0, r, {}}; }
    bool operator==(const Value& other) const;
};

struct Field {
    std::string name;
    Type type = Type::Text;
};

/// A command refused or failed as the rules say it must: the state goes
/// back to before the command, but for what it had written.
struct Refused {
    enum Code { CardGone, Overflow, ImportBad, UnknownField, FieldChange, Other } code;
};

/// Rules shared with the driver, written here from their wording.
std::string valueText(const Value& value);
/// The general number form: 15 significant digits, positional for exponents -5..14.
std::string generalNumber(double value);
double roundTo15(double value);
/// The number rule; nothing when the text breaks it. Throws Refused{Overflow} beyond a double.
std::optional<double> numberRule(const std::string& text);
/// What a saved cell stores in a field of this type (the empty text counts as 0).
Value cellValue(Type type, const std::string& text);
/// The ORDER BY comparison of two stored values, -1, 0 or 1.
int compareValues(const Value& a, const Value& b);

struct Criterion {
    std::string key;
    bool decreasing = false;
    /// The column the key named when the sort was set: a renamed field, or
    /// another given the same name, leaves the order as it was.
    std::string column;
};

struct FindOutcome {
    bool found = false;
    bool wrapped = false;
    std::size_t field = 0;
};

struct ImportCell {
    std::string text;
};

/// One change of the field list, at a position of the list as the changes
/// before it leave it.
struct FieldChange {
    enum Kind { Add, Rename, Retype, MoveUp, MoveDown, Remove } kind = Add;
    std::size_t field = 0;
    std::string name;
    Type type = Type::Text;
};

/// What a value of a retyped field becomes: nothing when it does not convert.
std::optional<Value> retypedValue(const Value& value, Type to);

class CardFileModel {
public:
    explicit CardFileModel(std::vector<Field> fields);

    // ---- the file
    std::vector<Field> fields;
    std::vector<std::string> columns; ///< each field's column in data
    std::map<std::int64_t, std::vector<Value>> cards;
    std::int64_t lastId = 0; ///< the highest id ever given: ids never come back

    // ---- the editor
    struct Shown {
        std::string text;
        std::optional<double> real;
    };
    std::int64_t count = 0;
    std::int64_t index = 0;
    std::int64_t id = 0;
    std::vector<Criterion> criteria; ///< empty: by id
    std::vector<std::string> values;
    std::vector<Shown> shown;
    bool cardShown = false;
    bool copied = false;
    std::int64_t shownPosition = 0;
    std::int64_t shownCount = 0;

    bool modified() const { return !changedFields().empty(); }
    /// The ids in the current order.
    std::vector<std::int64_t> order() const;
    std::int64_t positionOf(std::int64_t card) const;

    // ---- the commands; each throws Refused and then leaves the state as
    // run() puts it back.
    void load();
    void edit(std::size_t field, const std::string& text) { values.at(field) = text; }
    void save();
    void showCard();
    void showCardAt(std::int64_t position);
    void navFirst() { showCardAt(0); }
    void navPrev() { showCardAt(index - 1); }
    void navNext() { showCardAt(cardShown ? index + 1 : index); }
    void navLast() { showCardAt(count - 1); }
    void navPick(std::optional<std::int64_t> number);
    void add();
    void copy();
    void remove();
    void sort(const std::vector<Criterion>& by);
    void unsort();
    FindOutcome find(const std::string& text, std::optional<std::size_t> field, bool backward);
    /// The bytes an export writes, tab-separated or CSV.
    std::string exportText(bool csv) const;
    /// Adds the records as cards, all or none; `bad` says the file is refused.
    std::int64_t import(const std::vector<std::vector<std::string>>& records, bool bad);
    /// Changes the field list, all changes at once or none.
    void changeFields(const std::vector<FieldChange>& changes);
    void keepEditsAsNewCard();
    void dropEdits();

    // ---- what another program does
    std::int64_t insertByOther(std::vector<Value> values);

    /// Runs a command. `log` gets the state before it and the state after
    /// each of its writes to the file; a Refused puts the last of them back.
    template <class Body>
    void run(std::vector<CardFileModel>& log, Body&& body)
    {
        log.assign(1, *this);
        log_ = &log;
        try {
            body();
        } catch (...) {
            log_ = nullptr;
            *this = log.back();
            throw;
        }
        log_ = nullptr;
    }

private:
    std::vector<std::size_t> changedFields() const;
    void written();
    void recount();
    void display(std::int64_t card);
    void showNoCard();
    void showEmpty();
    void clamp();
    void discardEdits();
    std::int64_t insertDefaults();
    void showNewCard(std::int64_t card);
    std::vector<Value> defaults() const;
    std::size_t fieldOf(const std::string& key) const;

    std::vector<CardFileModel>* log_ = nullptr;
};

} // namespace orvane::model
