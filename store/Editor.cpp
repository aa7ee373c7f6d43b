#include "store/Editor.h"

#include "store/CardFile.h"
#include "store/Connection.h"
#include "store/Exporter.h"
#include "store/Query.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Transaction.h>

#include <cwctype>
#include <set>
#include <stdexcept>
#include <utility>

namespace orvane {
namespace {

std::string statusLine(std::int64_t position, std::int64_t count)
{
    return "Card " + std::to_string(position) + " of " + std::to_string(count);
}

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Decodes one UTF-8 sequence. A byte that begins no valid sequence stands
// for a lone surrogate, which no valid text holds, so a name that is not
// UTF-8 matches only itself and never a letter that looks alike.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (extra > 0 && lead <= 0xF4 && pos + extra <= text.size()) {
        char32_t cp = lead & (0x3F >> extra);
        std::size_t i = 0;
        for (; i < extra && (static_cast<unsigned char>(text[pos + i]) & 0xC0) == 0x80; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
        if (i == extra && cp >= kLeast[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            pos += extra;
            return cp;
        }
    }
    return 0xDC00 | lead;
}

// Letter case ignored as the user's locale folds it.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = std::towlower(static_cast<std::wint_t>(nextCodePoint(a, i)));
        const auto y = std::towlower(static_cast<std::wint_t>(nextCodePoint(b, j)));
        if (x != y)
            return false;
    }
    return i == a.size() && j == b.size();
}

// Cards are saved and deleted by id; in a file from elsewhere an id that is
// no integer would be cut to one and name another card, or none.
std::int64_t cardIdOf(sqlite3_stmt* statement)
{
    const int column = resultColumn(statement, "id");
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER)
        throw std::runtime_error("The card's id is not an integer, so the card cannot be shown.");
    return sqlite3_column_int64(statement, column);
}

// Commands re-read the count from the file instead of adjusting it, so it
// always matches what the file holds.
std::int64_t countCards(Connection& connection)
{
    Query count(connection, kCountCards);
    count.step();
    return sqlite3_column_int64(count.handle(), resultColumn(count.handle(), "cardcount"));
}

// In a file from elsewhere the id column need not be unique; a change meant
// for the card on screen must then not reach the others that share its id.
void refuseSharedId(Connection& connection, std::int64_t id, const char* verb)
{
    if (sqlite3_changes64(connection.handle()) > 1)
        throw std::runtime_error("Several cards have the id " + std::to_string(id) +
                                 ", so none of them was " + verb + ".");
}

// An update that reaches no card stored nothing: the card was deleted by
// another program, or a trigger of the file ignored the change. Reporting
// that as a save would drop the edits without a word.
void refuseNoCard(Connection& connection, std::int64_t id)
{
    if (sqlite3_changes64(connection.handle()) != 0)
        return;
    Query card(connection, "SELECT 1 FROM data WHERE id=?");
    card.bind(1, id);
    const std::string number = std::to_string(id);
    throw std::runtime_error(card.step() ? "The card file ignored the change to the card with id " + number +
                                               ", so it was not saved."
                                         : "The card with id " + number + " no longer exists, so it was not saved.");
}

// A column named twice would let one field's save write the old value over
// another's edit, and the id column would move the card to another id.
void refuseAmbiguousColumns(const std::vector<std::string>& columns)
{
    std::set<std::string> seen;
    for (const std::string& column : columns) {
        // Column names match with ASCII letter case ignored, as SQLite matches them.
        const std::string key = upperAscii(column);
        if (key == "ID")
            throw std::runtime_error("The field list names the column " + column +
                                     ", which holds the card ids, so the card file cannot be opened.");
        if (!seen.insert(key).second)
            throw std::runtime_error("The field list names the column " + column +
                                     " twice, so the card file cannot be opened.");
    }
}

} // namespace

Editor::Editor(std::string path) : path_(std::move(path)) {}

void Editor::Load()
{
    QuitOnClose = false;
    CardIndex = 0;
    SortOrder.clear();
    SortDescription.clear();
    CardModified = false;
    CardId = 0;
    ColumnNames.clear();
    ColumnTypes.clear();
    FieldNames.clear();

    Connection connection(path_);
    {
        Query fields(connection, kSelectFields);
        const int name = resultColumn(fields.handle(), "name");
        const int fieldName = resultColumn(fields.handle(), "fieldname");
        const int fieldType = resultColumn(fields.handle(), "fieldtype");
        while (fields.step()) {
            ColumnNames.push_back(columnText(fields.handle(), name));
            ColumnTypes.push_back(upperAscii(columnText(fields.handle(), fieldType)));
            FieldNames.push_back(columnText(fields.handle(), fieldName));
        }
    }
    refuseAmbiguousColumns(ColumnNames);
    setEmptyView();
    CardCount = countCards(connection);
    if (CardCount < 1)
        return;
    Query first(connection, kFirstCard);
    if (first.step())
        readCard(first.handle());
    StatusText = statusLine(1, CardCount);
}

void Editor::ShowCard()
{
    if (CardModified)
        SaveCard();
    if (CardIndex < 0)
        CardIndex = 0;
    if (CardIndex >= CardCount)
        CardIndex = CardCount - 1;
    if (CardCount <= 0)
        return;

    Connection connection(path_);
    Query card(connection, OrderedQuery() + " LIMIT 1 OFFSET " + std::to_string(CardIndex));
    if (!card.step())
        return; // the file lost cards behind our back; keep what is shown
    readCard(card.handle());
    StatusText = statusLine(CardIndex + 1, CardCount);
}

void Editor::readCard(sqlite3_stmt* card)
{
    const ResultColumns columns(card, ColumnNames);
    const std::int64_t id = cardIdOf(card);
    // Read the whole card before showing any of it, so a failure never leaves
    // the value column mixing two cards.
    std::vector<std::string> values(columns.size());
    std::vector<ShownValue> shown(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns.appendText(values[i], card, i);
        shown[i] = {values[i], columns.real(card, i)};
    }
    CardId = id;
    Values = std::move(values);
    shown_ = std::move(shown);
    cardShown_ = true;
}

void Editor::SaveCard()
{
    // Ids are 64-bit and may be negative in files from elsewhere, so any id names a card.
    if (CardCount <= 0 || !CardModified)
        return;
    if (!cardShown_) {
        // The value column belongs to no card (its card was deleted, or the
        // file had none): there is nothing to write the edits to.
        CardModified = false;
        return;
    }
    Connection connection(path_);
    SQLite::Transaction transaction(connection.db());
    for (std::size_t i = 0; i < ColumnNames.size(); ++i) {
        const std::string& text = i < Values.size() ? Values[i] : std::string();
        // A value left as it was shown writes back what it was read from, so
        // an infinity stays one and text keeps bytes that are not UTF-8.
        const bool unchanged = i < shown_.size() && shown_[i].text == text;
        Query update(connection, "UPDATE data SET " + quoteIdentifier(ColumnNames[i]) + "=? WHERE id=?");
        if (ColumnTypes[i] == "REAL")
            update.bind(1, unchanged && shown_[i].real ? roundTo15(*shown_[i].real) : realFromCell(text));
        else if (ColumnTypes[i] == "INTEGER")
            update.bind(1, integerFromCell(text));
        else
            update.bind(1, std::string_view(text));
        update.bind(2, CardId);
        update.run();
        refuseSharedId(connection, CardId, "saved");
        refuseNoCard(connection, CardId);
    }
    transaction.commit();
    CardModified = false;
}

void Editor::NavFirst()
{
    CardIndex = 0;
    ShowCard();
}

void Editor::NavPrev()
{
    CardIndex -= 1;
    if (CardIndex < 0)
        CardIndex = 0;
    ShowCard();
}

void Editor::NavNext()
{
    CardIndex += 1;
    if (CardIndex >= CardCount)
        CardIndex = CardCount - 1;
    ShowCard();
}

void Editor::NavLast()
{
    CardIndex = CardCount - 1;
    ShowCard();
}

std::string Editor::PickPrompt() const
{
    return "Choose a number from 1 to " + std::to_string(CardCount);
}

void Editor::NavPick(std::optional<std::int64_t> number)
{
    if (!CanPick())
        return;
    if (number) {
        std::int64_t index = *number - 1;
        if (index >= CardCount)
            index = CardCount - 1;
        if (index < 0)
            index = 0;
        CardIndex = index;
    }
    ShowCard();
}

std::int64_t Editor::insertCardAndCount()
{
    Connection connection(path_);
    std::int64_t id = 0;
    {
        SQLite::Transaction transaction(connection.db());
        {
            // The id of the row inserted: in a file from elsewhere the id
            // column need not be the rowid, and the last rowid names another card.
            Query insert(connection, kInsertCard);
            if (!insert.step() || sqlite3_column_type(insert.handle(), 0) != SQLITE_INTEGER)
                throw std::runtime_error("The card file gives a new card no id, so no card was added.");
            id = sqlite3_column_int64(insert.handle(), 0);
            insert.run();
        }
        transaction.commit();
    }
    CardCount = countCards(connection);
    return id;
}

void Editor::showNewCard(std::int64_t id)
{
    // Under a sort the new card need not be last; find it, so that what the
    // user types next lands on the new card and never on another.
    CardIndex = IsSorted() ? savedPositionOf(id) : CardCount - 1;
    ShowCard();
    if (CardId == id)
        return;
    // Ids in a file from elsewhere need not grow, so by id it need not be last either.
    CardIndex = positionOf(id);
    ShowCard();
    if (CardId != id)
        throw std::runtime_error("The new card with id " + std::to_string(id) + " could not be shown.");
}

std::string Editor::orderTerms() const
{
    return SortOrder.empty() ? std::string("id") : SortOrder;
}

std::int64_t Editor::positionOf(std::int64_t id) const
{
    Connection connection(path_);
    Query position(connection, "SELECT position FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY " +
                                   orderTerms() + ") - 1 AS position FROM data) WHERE id=?");
    position.bind(1, id);
    if (!position.step())
        throw std::runtime_error("The new card could not be found.");
    return sqlite3_column_int64(position.handle(), 0);
}

std::int64_t Editor::savedPositionOf(std::int64_t id)
{
    // The pending edits of the shown card can move it past the new card in
    // the order, so they are written before the position is taken.
    SaveCard();
    return positionOf(id);
}

void Editor::DataCardAdd()
{
    showNewCard(insertCardAndCount());
    CardModified = true;
}

void Editor::DataCardDelete()
{
    if (!CanDelete())
        return;
    {
        Connection connection(path_);
        {
            SQLite::Transaction transaction(connection.db());
            Query(connection, "DELETE FROM data WHERE id=" + std::to_string(CardId)).run();
            refuseSharedId(connection, CardId, "deleted");
            transaction.commit();
        }
        // Pending edits of the deleted card go with it.
        cardShown_ = false;
        CardCount = countCards(connection);
    }
    if (CardIndex >= CardCount)
        CardIndex = CardCount - 1;
    ShowCard();
    if (CardCount <= 0)
        setEmptyView();
}

void Editor::DataCardCopy()
{
    std::vector<std::string> copied = Values;
    copied.resize(ColumnNames.size());
    // What the copied texts were read from, so values left as shown reach the
    // copy as they are stored in the original.
    std::vector<ShownValue> copiedShown = shown_;
    copiedShown.resize(ColumnNames.size());
    showNewCard(insertCardAndCount());
    Values = std::move(copied);
    shown_ = std::move(copiedShown);
    CardModified = true;
}

void Editor::Sort(const std::vector<SortCriterion>& criteria)
{
    if (criteria.empty())
        return;
    std::string order;
    std::string description;
    for (const SortCriterion& criterion : criteria) {
        description += criterion.key + " : " + criterion.direction + "\n";
        std::size_t field = 0;
        while (field < FieldNames.size() && !sameIgnoringCase(FieldNames[field], criterion.key))
            ++field;
        if (field == FieldNames.size())
            throw std::invalid_argument("No field is named " + criterion.key);
        order += quoteIdentifier(ColumnNames[field]);
        order += criterion.direction == "Decreasing" ? " DESC, " : " ASC, ";
    }
    order += "id ASC";
    SortOrder = std::move(order);
    SortDescription = std::move(description);
    ShowCard();
}

void Editor::Unsort()
{
    SortOrder.clear();
    SortDescription.clear();
    ShowCard();
}

std::string Editor::OrderedQuery() const
{
    return "SELECT * FROM data ORDER BY " + orderTerms();
}

ExportOutcome Editor::ExportCards(const std::string& target) const
{
    return exportRows(path_, OrderedQuery(), ColumnNames, target);
}

void Editor::setEmptyView()
{
    CardId = 0;
    Values.assign(ColumnNames.size(), std::string());
    shown_.assign(ColumnNames.size(), ShownValue{});
    cardShown_ = false;
    StatusText = statusLine(0, 0);
}

} // namespace orvane
