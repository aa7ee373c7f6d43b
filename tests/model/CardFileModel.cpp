/*
 * Models a card file and its editor in memory: typed cards kept by id, a sort, and the texts of
 * the one card on display. Free functions turn text into values and back; the class builds its
 * commands on them. A typical command first calls save, which writes the fields whose text differs
 * from what was shown, then changes the cards or the index, and ends in showCard, which reads the
 * card at index in the current order. fields and columns run in parallel and must change together.
 * After a change to the cards, written adds a snapshot to a log if one is set.
 */
#include "model/CardFileModel.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvane::model {

// The kinds must match too: Int 1 and Real 1.0 are unequal here, though compareValues ranks them
// as equal.
bool Value::operator==(const Value& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Null:
        return true;
    case Int:
        return i == other.i;
    case Real:
        // The sign bit tells 0.0 from -0.0, which == alone takes for the same number.
        return r == other.r && std::signbit(r) == std::signbit(other.r);
    case Text:
        return s == other.s;
    }
    return false;
}

// ---- rules

double roundTo15(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buffer[40];
    // One digit before the point and fourteen after make fifteen significant digits:
    // 0.30000000000000004 prints as 3.00000000000000e-01 and reads back as 0.3.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    return std::strtod(buffer, nullptr);
}

std::string generalNumber(double value)
{
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    // Catches -0.0 as well, so a negative zero loses its sign in the text.
    if (value == 0.0)
        return "0";
    // d.dddddddddddddde±x: fifteen significant digits and the exponent.
    char buffer[40];
    // The sign is dropped first so that the offsets hold: the leading digit at 0, fourteen digits
    // from 2, the e at 16 and the signed exponent at 17.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits{buffer[0]};
    digits += std::string(buffer + 2, 14);
    const int exponent = std::atoi(buffer + 17);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // Exponents from -5 to 14 are written without an exponent. For 0.00001234 the exponent is -5
    // and the digits are 1234, so four zeros go between the point and the digits.
    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            // 1500 has digits 15 and four whole places, so two zeros are added; 12.5 has digits
            // 125 and two whole places, so the point goes after the second digit.
            if (digits.size() <= whole) {
                out += digits + std::string(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole) + "." + digits.substr(whole);
            }
        }
        return out;
    }
    // Outside that range the exponent has no plus sign and no padding: 1e15 gives 1E15, and
    // 0.00000015 gives 1.5E-7.
    out += digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
    return out;
}

// NULL and an empty text both give an empty string, so the two cannot be told apart once a card is
// displayed.
std::string valueText(const Value& value)
{
    switch (value.kind) {
    case Value::Null:
        return {};
    case Value::Int:
        return std::to_string(value.i);
    case Value::Real:
        return generalNumber(value.r);
    case Value::Text:
        return value.s;
    }
    return {};
}

namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks, a sign, digits with an optional point, an optional exponent, nothing after.
bool spellsNumber(const std::string& t, std::size_t& start, bool& whole)
{
    if (t.size() > 255)
        return false;
    std::size_t p = 0;
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t'))
        ++p;
    // Set before any later rejection, and past the blanks, so that callers can hand the rest
    // straight to strtod or strtoll.
    start = p;
    if (p < t.size() && (t[p] == '+' || t[p] == '-'))
        ++p;
    std::size_t digits = 0;
    while (p < t.size() && digit(t[p]))
        ++p, ++digits;
    // Stays true only without a point and an exponent. 12. and 1e3 are numbers but not whole ones,
    // whatever their value.
    whole = true;
    if (p < t.size() && t[p] == '.') {
        whole = false;
        ++p;
        while (p < t.size() && digit(t[p]))
            ++p, ++digits;
    }
    // One digit on either side of the point is enough: 5. and .5 pass, a lone point or sign does
    // not.
    if (digits == 0)
        return false;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        whole = false;
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-'))
            ++p;
        std::size_t exponent = 0;
        while (p < t.size() && digit(t[p]))
            ++p, ++exponent;
        if (exponent == 0)
            return false;
    }
    // Blanks are allowed in front only; a trailing one makes the text no number.
    return p == t.size();
}

} // namespace

// Has three results: no value for text that is no number, Refused::Overflow for one too large for
// a double, otherwise the number. One too small may come back as 0 without complaint; exactReal
// checks for that.
std::optional<double> numberRule(const std::string& text)
{
    std::size_t start = 0;
    bool whole = false;
    if (!spellsNumber(text, start, whole))
        return std::nullopt;
    // strtod would also take words such as inf and hexadecimal digits, so the spelling has to be
    // checked before it.
    const double value = std::strtod(text.c_str() + start, nullptr);
    if (std::isinf(value))
        throw Refused{Refused::Overflow};
    return value;
}

// The lenient rule for typed text: what is no number becomes 0 in a number field, and only an
// overflow is refused. retypedValue is stricter.
Value cellValue(Type type, const std::string& text)
{
    switch (type) {
    case Type::Text:
        return Value::text(text);
    case Type::Real: {
        const auto number = numberRule(text);
        return Value::real(number ? roundTo15(*number) : 0.0);
    }
    case Type::Integer: {
        std::size_t start = 0;
        bool whole = false;
        const auto number = numberRule(text);
        if (!number)
            return Value::integer(0);
        // numberRule gives only the value, so the text is scanned again to learn where the number
        // starts and whether it is whole.
        spellsNumber(text, start, whole);
        if (whole) {
            // A whole number goes in exactly, every digit.
            errno = 0;
            // Going through the double would lose digits: 9007199254740993 would become
            // 9007199254740992. strtoll leaves errno alone on success, so it must be cleared
            // before the call for the ERANGE test to mean anything.
            const long long exact = std::strtoll(text.c_str() + start, nullptr, 10);
            if (errno == ERANGE)
                throw Refused{Refused::Overflow};
            return Value::integer(exact);
        }
        // The fraction is cut towards zero: 2.9 gives 2, -2.9 gives -2, and 1e3 gives 1000.
        const double cut = std::trunc(*number);
        // The upper bound is 2 to the 63rd, one more than the largest 64-bit integer, hence >=.
        // The lower bound itself still fits, hence a plain <.
        if (cut >= 9223372036854775808.0 || cut < -9223372036854775808.0)
            throw Refused{Refused::Overflow};
        return Value::integer(static_cast<std::int64_t>(cut));
    }
    }
    return {};
}

namespace {

// The text a value is converted from: an INTEGER's digits, the shortest text
// that reads back to a REAL.
std::string conversionText(const Value& value)
{
    // valueText would cut a REAL to fifteen digits; this keeps 0.30000000000000004 whole.
    // Infinities go through valueText as Inf or -Inf, which infinityWord can read back.
    if (value.kind == Value::Real && std::isfinite(value.r)) {
        char buffer[40];
        return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value.r).ptr};
    }
    return valueText(value);
}

// "Inf" or "-Infinity" in any letter case, after blanks.
std::optional<double> infinityWord(const std::string& text)
{
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    double sign = 1.0;
    // The increment sits in the condition, so a plus sign is stepped over as well as a minus.
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        sign = text[p++] == '-' ? -1.0 : 1.0;
    std::string word = text.substr(p);
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole rest must match, so trailing blanks or letters make it no infinity.
    if (word == "inf" || word == "infinity")
        return sign * HUGE_VAL;
    return std::nullopt;
}

// The import's rule for a number cell: the number rule or an infinity
// word, never a number too large or too small for a double; for a whole
// number every digit, within 64 bits.
std::optional<double> exactReal(const std::string& text)
{
    std::optional<double> number;
    try {
        number = numberRule(text);
    } catch (const Refused&) {
        // An overflow is no error at this point, just a text without an exact value; the caller
        // decides what to refuse.
        return std::nullopt;
    }
    if (!number)
        return infinityWord(text);
    // A zero with a digit from 1 to 9 before the exponent was too small for a double. 0e5 stays a
    // valid 0, because its 5 comes after the e. Where there is no such digit the search gives
    // npos, which is less than nothing.
    if (*number == 0.0 && text.find_first_of("123456789") < text.find_first_of("eE"))
        return std::nullopt; // 1e-400 is no 0
    return number;
}

std::optional<std::int64_t> exactInteger(const std::string& text)
{
    std::size_t start = 0;
    bool whole = false;
    // Filters out text that is no number and numbers beyond a double before the digits are read.
    const auto number = exactReal(text);
    if (!number)
        return std::nullopt;
    // An infinity word is a number but no whole one.
    if (spellsNumber(text, start, whole) && whole) {
        errno = 0;
        const long long exact = std::strtoll(text.c_str() + start, nullptr, 10);
        if (errno == ERANGE)
            return std::nullopt;
        return exact;
    }
    // 2.0 and 1e3 pass, 2.5 does not. An infinity equals its own trunc, so it is the range test
    // that stops it.
    if (std::trunc(*number) != *number || *number >= 9223372036854775808.0 || *number < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

} // namespace

// No value means that the conversion would lose something; changeFields then refuses the whole
// change. NULL stays NULL under every type.
std::optional<Value> retypedValue(const Value& value, Type to)
{
    if (value.kind == Value::Null)
        return value;
    const std::string text = conversionText(value);
    switch (to) {
    case Type::Text:
        return Value::text(text);
    case Type::Integer:
        if (value.kind == Value::Int)
            return value;
        // Empty text becomes 0, but text of blanks only is no number and is refused, as is any
        // other word except an infinity for a REAL.
        if (value.kind == Value::Text && text.empty())
            return Value::integer(0);
        if (const auto number = exactInteger(text))
            return Value::integer(*number);
        return std::nullopt;
    case Type::Real:
        if (value.kind == Value::Real)
            return value;
        if (value.kind == Value::Text && text.empty())
            return Value::real(0.0);
        if (const auto number = exactReal(text))
            return Value::real(*number);
        return std::nullopt;
    }
    return std::nullopt;
}

int compareValues(const Value& a, const Value& b)
{
    // NULL, then numbers by value, then text byte by byte.
    const auto rank = [](const Value& v) { return v.kind == Value::Null ? 0 : v.kind == Value::Text ? 2 : 1; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    if (a.kind == Value::Null)
        return 0;
    // std::string compares bytes as unsigned, so Z comes before a, and bytes above 127 come after
    // all ASCII.
    if (a.kind == Value::Text)
        return a.s < b.s ? -1 : a.s == b.s ? 0 : 1;
    if (a.kind == Value::Int && b.kind == Value::Int)
        return a.i < b.i ? -1 : a.i == b.i ? 0 : 1;
    // Mixed kinds meet as long double. Where that type has 64 bits of precision, every Int
    // converts exactly, and 9007199254740993 ranks above the Real 9007199254740992.
    const long double x = a.kind == Value::Int ? static_cast<long double>(a.i) : a.r;
    const long double y = b.kind == Value::Int ? static_cast<long double>(b.i) : b.r;
    return x < y ? -1 : x == y ? 0 : 1;
}

namespace {

// Letter case ignored for the ASCII letters the driver searches for, and
// for the few other letters its values hold.
std::string folded(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The letter takes two bytes in UTF-8, so the second is skipped after the replacement. At
        // the end of the text compare looks at just the bytes that are left.
        if (text.compare(i, 2, "\xC3\x84") == 0) { // Ä -> ä
            out += "\xC3\xA4";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return folded(a) == folded(b);
}

} // namespace

// ---- the model

CardFileModel::CardFileModel(std::vector<Field> f) : fields(std::move(f))
{
    // columns[i] names the storage of fields[i]. The name stays with its field when changeFields
    // renames or moves it, which is why a sort finds its field by column.
    for (std::size_t i = 0; i < fields.size(); ++i)
        columns.push_back("field" + std::to_string(i));
}

namespace {

// What a new card holds in a field of the type.
Value emptyValue(Type type)
{
    // A new card never holds NULL, only empty text or zero.
    return type == Type::Text ? Value::text("") : type == Type::Integer ? Value::integer(0) : Value::real(0.0);
}

} // namespace

std::vector<Value> CardFileModel::defaults() const
{
    std::vector<Value> out;
    for (const Field& field : fields)
        out.push_back(emptyValue(field.type));
    return out;
}

// The first field whose name matches wins; a name that matches none is refused.
std::size_t CardFileModel::fieldOf(const std::string& key) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (sameIgnoringCase(fields[i].name, key))
            return i;
    throw Refused{Refused::UnknownField};
}

// Every position in the model is an index into this list. Without criteria it is plain id order.
std::vector<std::int64_t> CardFileModel::order() const
{
    std::vector<std::int64_t> ids;
    for (const auto& card : cards)
        ids.push_back(card.first);
    std::stable_sort(ids.begin(), ids.end(), [&](std::int64_t a, std::int64_t b) {
        for (const Criterion& c : criteria) {
            const auto f =
                static_cast<std::size_t>(std::find(columns.begin(), columns.end(), c.column) - columns.begin());
            const int by = compareValues(cards.at(a)[f], cards.at(b)[f]);
            // Only the criterion is reversed, not the tie-break: cards 1, 2, 3 holding 5, 7, 5
            // sort decreasingly as 2, 1, 3.
            if (by != 0)
                return c.decreasing ? by > 0 : by < 0;
        }
        return a < b;
    });
    return ids;
}

// The position counts from 0, whereas shownPosition counts from 1. A card that is gone is refused.
std::int64_t CardFileModel::positionOf(std::int64_t card) const
{
    const auto ids = order();
    const auto at = std::find(ids.begin(), ids.end(), card);
    if (at == ids.end())
        throw Refused{Refused::Other};
    return at - ids.begin();
}

std::vector<std::size_t> CardFileModel::changedFields() const
{
    std::vector<std::size_t> out;
    // A copied card counts as changed in every field, since its stored card still holds the
    // defaults. Otherwise the texts decide, so typing a value and then restoring it leaves no
    // change.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (copied || i >= shown.size() || values[i] != shown[i].text)
            out.push_back(i);
    return out;
}

void CardFileModel::written()
{
    if (log_) {
        // The log pointer is cleared while the snapshot is taken, so the copy holds no log and
        // cannot add to it; afterwards it is put back.
        std::vector<CardFileModel>* log = log_;
        log_ = nullptr;
        log->push_back(*this);
        log_ = log;
    }
}

void CardFileModel::recount()
{
    count = static_cast<std::int64_t>(cards.size());
    shownCount = count;
}

void CardFileModel::clamp()
{
    index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(count - 1, -1));
}

// index and count must be set before the call, because the shown position and count are taken from
// them.
void CardFileModel::display(std::int64_t card)
{
    id = card;
    values.clear();
    shown.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Value& v = cards.at(card)[i];
        values.push_back(valueText(v));
        // Keeps the number behind the text, which shows fifteen digits at most. save and
        // keepEditsAsNewCard need it for a field whose text was not touched.
        std::optional<double> real;
        if (fields[i].type == Type::Real && v.kind != Value::Null)
            real = v.kind == Value::Real ? v.r : static_cast<double>(v.i);
        shown.push_back({values.back(), real});
    }
    cardShown = true;
    copied = false;
    shownPosition = index + 1;
    shownCount = count;
}

// Empty values over empty shown texts leave nothing for save to write. id is not reset, and
// changeFields relies on that to find the card again.
void CardFileModel::showNoCard()
{
    values.assign(fields.size(), std::string());
    shown.assign(fields.size(), Shown{});
    cardShown = false;
    copied = false;
    shownPosition = 0;
    shownCount = count;
}

void CardFileModel::showEmpty()
{
    id = 0;
    showNoCard();
    shownCount = 0;
}

// Goes back to the last shown or saved texts, not to the stored card.
void CardFileModel::discardEdits()
{
    values.resize(shown.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = shown[i].text;
    copied = false;
}

// Starts afresh without saving: the sort and any unsaved edits are dropped, and the card with the
// lowest id is shown.
void CardFileModel::load()
{
    criteria.clear();
    index = 0;
    showEmpty();
    count = static_cast<std::int64_t>(cards.size());
    if (count > 0)
        display(cards.begin()->first);
}

void CardFileModel::save()
{
    if (count <= 0)
        return;
    // With no changes the command ends here, even if the card has meanwhile gone; CardGone is
    // raised only when there is something to save.
    const std::vector<std::size_t> changed = changedFields();
    if (changed.empty())
        return;
    if (!cardShown)
        throw Refused{Refused::CardGone};
    // Works on a copy, so a refused value leaves the card as it was. If the card is gone, defaults
    // stand in, so that an overflow in the values is reported before CardGone.
    std::vector<Value> after = cards.count(id) ? cards.at(id) : defaults();
    for (const std::size_t i : changed) {
        const bool asShown = i < shown.size() && shown[i].text == values[i];
        // Reached for an untouched field of a copied card. Reading the text back would not do: Inf
        // is no number to cellValue and would be stored as 0.
        if (fields[i].type == Type::Real && asShown && shown[i].real)
            after[i] = Value::real(roundTo15(*shown[i].real));
        else
            after[i] = cellValue(fields[i].type, values[i]);
    }
    if (cards.count(id) == 0)
        throw Refused{Refused::CardGone};
    cards[id] = after;
    shown.resize(values.size());
    // The typed text stays on display as it is: 007 in an INTEGER field is stored as 7 but still
    // shows 007. Fields with unchanged text keep the number behind them.
    for (const std::size_t i : changed)
        if (shown[i].text != values[i])
            shown[i] = Shown{values[i], std::nullopt};
    copied = false;
    // Under a sort the save can move the card: its position is its place now.
    if (!criteria.empty()) {
        index = positionOf(id);
        shownPosition = index + 1;
    }
    // Comes last, so that the snapshot holds the new position as well as the new values.
    written();
}

void CardFileModel::showCard()
{
    save();
    clamp();
    if (count <= 0)
        return;
    // Read after save, which may have changed the order.
    auto ids = order();
    if (index >= static_cast<std::int64_t>(ids.size())) {
        // Cards went missing behind the editor's back: count again.
        count = static_cast<std::int64_t>(ids.size());
        clamp();
        if (count <= 0) {
            showEmpty();
            return;
        }
    }
    display(ids[static_cast<std::size_t>(index)]);
}

void CardFileModel::showCardAt(std::int64_t position)
{
    // Must come before index is set: under a sort, save moves index to the saved card and would
    // overwrite the requested position. The save inside showCard then finds nothing to do.
    save();
    index = position;
    showCard();
}

void CardFileModel::navPick(std::optional<std::int64_t> number)
{
    // With no card or a single one nothing happens, not even a save.
    if (count <= 1)
        return;
    // The number counts from 1. With three cards, 0 and below lead to the first card, and 7 gives
    // index 6, which showCard brings down to 2.
    if (number)
        showCardAt(std::max<std::int64_t>(*number, 1) - 1);
    else
        showCard();
}

std::int64_t CardFileModel::insertDefaults()
{
    // Ids only grow, so the number of a removed card is not used again.
    const std::int64_t card = ++lastId;
    cards[card] = defaults();
    recount();
    written();
    return card;
}

void CardFileModel::showNewCard(std::int64_t card)
{
    if (!criteria.empty()) {
        // Edits are saved before the place is looked up, because saving can move cards under a
        // sort.
        save();
        showCardAt(positionOf(card));
    } else {
        // Without a sort the order is by id, and the new card has the highest one, so it is last.
        showCardAt(count - 1);
    }
    if (id != card)
        showCardAt(positionOf(card));
}

void CardFileModel::add()
{
    save();
    // save does nothing when there are no cards, so typed text can still be there. Left in place,
    // it would make the next save fail with CardGone once the new card is counted.
    discardEdits();
    showNewCard(insertDefaults());
}

void CardFileModel::copy()
{
    save();
    // Taken after save and before the new card is displayed, since display overwrites both lists.
    std::vector<std::string> keptValues = values;
    std::vector<Shown> keptShown = shown;
    keptShown.resize(keptValues.size());
    discardEdits();
    showNewCard(insertDefaults());
    values = keptValues;
    shown = keptShown;
    // The new card holds defaults in the file until the next save; this flag makes that save write
    // every field.
    copied = true;
}

// Does not save first: unsaved edits go with the card.
void CardFileModel::remove()
{
    if (count <= 0)
        return;
    cards.erase(id);
    // Clears the edits before showCard, whose save would otherwise try to write them to the erased
    // card. index stays, so the following card moves into view, or the new last one if the last
    // was removed.
    showNoCard();
    recount();
    written();
    showCard();
    if (count <= 0)
        showEmpty();
}

void CardFileModel::sort(const std::vector<Criterion>& by)
{
    // An empty list leaves the present sort alone; unsort is what ends it.
    if (by.empty())
        return;
    std::vector<Criterion> sorted = by;
    // Every key is looked up before anything changes, so an unknown one leaves the edits and the
    // old sort in place.
    for (Criterion& c : sorted)
        c.column = columns[fieldOf(c.key)];
    save();
    // Set after save, so that save places the card by the old order. index is kept, not the card:
    // what lies at that position in the new order is shown.
    criteria = sorted;
    showCard();
}

void CardFileModel::unsort()
{
    save();
    criteria.clear();
    showCard();
}

FindOutcome CardFileModel::find(const std::string& text, std::optional<std::size_t> field, bool backward)
{
    save();
    std::vector<std::int64_t> ids = order();
    const auto n = static_cast<std::int64_t>(ids.size());
    const std::string wanted = folded(text);
    const auto match = [&](std::int64_t card) -> std::optional<std::size_t> {
        // Searches the text as displayed, fifteen digits for a REAL, and reports the first
        // matching field. An empty search text matches every card.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if ((!field || *field == i) && folded(valueText(cards.at(card)[i])).find(wanted) != std::string::npos)
                return i;
        return std::nullopt;
    };
    // The cards after the shown one, then round from the first up to the
    // shown card itself; a card that is gone leaves its place as the boundary.
    std::int64_t shownAt = -1;
    if (cardShown)
        for (std::int64_t p = 0; p < n; ++p)
            if (ids[static_cast<std::size_t>(p)] == id)
                shownAt = p;
    const std::int64_t gap = std::max<std::int64_t>(index, 0);
    std::vector<std::pair<std::int64_t, bool>> visit; // position, wrapped
    // Backward search is a forward one over mirrored positions: of five cards, position 1 becomes
    // 3.
    const auto step = [&](std::int64_t p) { return backward ? n - 1 - p : p; };
    if (shownAt >= 0) {
        // With five cards and position 2 shown, forward visits 3, 4, then wrapped 0, 1, 2;
        // backward visits 1, 0, then wrapped 4, 3, 2.
        const std::int64_t from = backward ? n - 1 - shownAt : shownAt;
        for (std::int64_t k = from + 1; k < n; ++k)
            visit.push_back({step(k), false});
        for (std::int64_t k = 0; k <= from; ++k)
            visit.push_back({step(k), true});
    } else {
        // With no card shown, the one now at the gap counts as next. For four cards and a gap at
        // 2, forward starts with 2, 3 and backward with 1, 0; the wrapped round then takes in all
        // cards.
        const std::int64_t from = backward ? n - gap : gap;
        for (std::int64_t k = std::max<std::int64_t>(from, 0); k < n; ++k)
            visit.push_back({step(k), false});
        for (std::int64_t k = 0; k < n; ++k)
            visit.push_back({step(k), true});
    }
    for (const auto& [p, wrapped] : visit) {
        const std::int64_t card = ids[static_cast<std::size_t>(p)];
        if (const auto f = match(card)) {
            // Only a hit changes the state; a miss leaves index and the display alone. count is
            // set before display, which copies it.
            count = n;
            index = p;
            display(card);
            return {true, wrapped, *f};
        }
    }
    return {};
}

// Reads the stored cards in sort order; unsaved edits are not in the output.
std::string CardFileModel::exportText(bool csv) const
{
    const auto cell = [&](const std::string& text) {
        if (!csv || text.find_first_of(",\"\r\n") == std::string::npos)
            return text;
        std::string quoted = "\"";
        // Quotes inside are doubled: a"b becomes "a""b".
        for (const char c : text)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + "\"";
    };
    const std::string separator = csv ? "," : "\t";
    const std::string end = csv ? "\r\n" : "\n";
    std::string out;
    // Only the CSV form has a header line with the field names.
    if (csv) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? separator : "") + cell(fields[i].name);
        out += end;
    }
    for (const std::int64_t card : order()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Value& v = cards.at(card)[i];
            std::string text = valueText(v);
            if (csv && v.kind == Value::Real && std::isfinite(v.r)) {
                // Every digit: the shortest text that reads back to the same number.
                char buffer[40];
                text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, v.r).ptr);
            }
            out += (i ? separator : "") + cell(text);
        }
        out += end;
    }
    return out;
}

std::int64_t CardFileModel::import(const std::vector<std::vector<std::string>>& records, bool bad)
{
    // Edits are saved even when the import is then refused.
    save();
    if (bad)
        throw Refused{Refused::ImportBad};
    std::optional<std::int64_t> first;
    for (const auto& record : records) {
        std::vector<Value> card = defaults();
        // A record must not have more cells than there are fields. A shorter one, or an empty
        // cell, leaves the default in place.
        for (std::size_t i = 0; i < record.size(); ++i) {
            const std::string& cell = record[i];
            if (cell.empty())
                continue;
            if (fields[i].type == Type::Text)
                card[i] = Value::text(cell);
            else if (fields[i].type == Type::Integer)
                card[i] = Value::integer(std::strtoll(cell.c_str(), nullptr, 10));
            else
                card[i] = Value::real(std::strtod(cell.c_str(), nullptr)); // every digit kept
        }
        cards[++lastId] = card;
        if (!first)
            first = lastId;
    }
    // Without records nothing is logged and the display stays.
    if (!first)
        return 0;
    recount();
    written();
    // The first card added in the current order.
    std::int64_t firstShown = 0;
    // Imported cards have ids from first upwards. If 4 and 5 were added and the order is 2, 5, 1,
    // 4, card 5 is shown.
    for (const std::int64_t card : order())
        if (card >= *first) {
            firstShown = card;
            break;
        }
    showCardAt(positionOf(firstShown));
    return static_cast<std::int64_t>(records.size());
}

void CardFileModel::keepEditsAsNewCard()
{
    const std::vector<std::size_t> changed = changedFields();
    if (changed.empty()) {
        dropEdits();
        return;
    }
    // Only changed fields are carried over; the others start from the defaults. All values convert
    // before the card is added, so a refusal adds nothing.
    std::vector<Value> card = defaults();
    for (const std::size_t i : changed) {
        const bool asShown = i < shown.size() && shown[i].text == values[i];
        if (fields[i].type == Type::Real && asShown && shown[i].real)
            card[i] = Value::real(roundTo15(*shown[i].real));
        else
            card[i] = cellValue(fields[i].type, values[i]);
    }
    cards[++lastId] = card;
    shown.resize(values.size());
    for (const std::size_t i : changed)
        if (shown[i].text != values[i])
            shown[i] = Shown{values[i], std::nullopt};
    copied = false;
    discardEdits();
    cardShown = false;
    // Runs before recount, so the snapshot has the new card but still the old count.
    written();
    recount();
}

void CardFileModel::dropEdits()
{
    discardEdits();
    cardShown = false;
    recount();
}

void CardFileModel::changeFields(const std::vector<FieldChange>& changes)
{
    save();
    // The list as the changes leave it; `from` is the field a planned one
    // keeps the values of, none for an added one.
    struct Planned {
        std::optional<std::size_t> from;
        Field field;
    };
    std::vector<Planned> plan;
    for (std::size_t i = 0; i < fields.size(); ++i)
        plan.push_back({i, fields[i]});
    for (const FieldChange& change : changes) {
        // Counts in the plan as the earlier changes left it: with fields A and B, moving 0 down
        // and then renaming 0 renames B.
        const std::size_t at = change.field;
        switch (change.kind) {
        case FieldChange::Add:
            plan.push_back({std::nullopt, {change.name, change.type}});
            break;
        case FieldChange::Rename:
            plan.at(at).field.name = change.name;
            break;
        case FieldChange::Retype:
            plan.at(at).field.type = change.type;
            break;
        case FieldChange::MoveUp:
            if (at > 0)
                std::swap(plan.at(at), plan.at(at - 1));
            break;
        case FieldChange::MoveDown:
            if (at + 1 < plan.size())
                std::swap(plan.at(at), plan.at(at + 1));
            break;
        case FieldChange::Remove:
            // The last remaining field cannot be removed; the request is passed over.
            if (plan.size() > 1)
                plan.erase(plan.begin() + static_cast<long>(at));
            break;
        }
    }
    // Compares the result, not the steps: changes that cancel out, such as a move down and back
    // up, end without a log entry.
    bool same = plan.size() == fields.size();
    for (std::size_t k = 0; same && k < plan.size(); ++k)
        same = plan[k].from == k && plan[k].field.name == fields[k].name && plan[k].field.type == fields[k].type;
    if (same)
        return;

    // Every card converts, or nothing changes.
    std::map<std::int64_t, std::vector<Value>> after;
    for (const auto& [card, old] : cards) {
        std::vector<Value>& now = after[card];
        for (const Planned& planned : plan) {
            if (!planned.from) {
                now.push_back(emptyValue(planned.field.type));
                continue;
            }
            const Value& value = old[*planned.from];
            // Compares field types, not the kind of the value, so a value of another kind is
            // carried over untouched.
            if (planned.field.type == fields[*planned.from].type) {
                now.push_back(value);
            } else if (const auto converted = retypedValue(value, planned.field.type)) {
                now.push_back(*converted);
            } else {
                throw Refused{Refused::FieldChange};
            }
        }
    }
    // Added fields take the numbers after the highest column name.
    std::size_t next = 0;
    // The number follows the five letters of field. The old list is used, so columns field0 and
    // field1 with the second removed still give field2 to an added field.
    for (const std::string& column : columns)
        next = std::max<std::size_t>(next, std::stoul(column.substr(5)) + 1);
    std::vector<std::string> newColumns;
    std::vector<Field> newFields;
    for (const Planned& planned : plan) {
        newColumns.push_back(planned.from ? columns[*planned.from] : "field" + std::to_string(next++));
        newFields.push_back(planned.field);
    }
    // The sort stays while every key's field does, under its new name.
    std::vector<Criterion> sortedBy = criteria;
    for (Criterion& criterion : sortedBy) {
        const auto was =
            static_cast<std::size_t>(std::find(columns.begin(), columns.end(), criterion.column) - columns.begin());
        std::size_t k = 0;
        while (k < plan.size() && plan[k].from != was)
            ++k;
        // Losing one sort field ends the whole sort, not just that key. The loop must stop here,
        // because clear has invalidated its iterators.
        if (k == plan.size()) {
            sortedBy.clear();
            break;
        }
        criterion.key = plan[k].field.name;
    }
    // Nothing in the model was touched up to here except by save, so a refused conversion leaves
    // cards, fields and sort as they were.
    cards = std::move(after);
    fields = std::move(newFields);
    columns = std::move(newColumns);
    criteria = std::move(sortedBy);
    // Remembered first, because showNoCard clears the flag; that call in turn has to follow the
    // new fields, whose number it uses for its lists.
    const bool wasShown = cardShown;
    showNoCard();
    written();
    // Follows the card, since a new type can reorder a sort: as text 10 comes before 9, as numbers
    // after it.
    if (wasShown && cards.count(id))
        index = positionOf(id);
    showCard();
    if (count <= 0)
        showEmpty();
}

// Neither counts nor logs the card: order sees it at once, while count stays behind until
// something such as load, recount or a successful find updates it.
std::int64_t CardFileModel::insertByOther(std::vector<Value> v)
{
    cards[++lastId] = std::move(v);
    return lastId;
}

} // namespace orvane::model
