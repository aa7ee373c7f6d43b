#include "store/CardFileSession.h"

#include "store/Connection.h"
#include "store/Errors.h"
#include "store/Query.h"
#include "store/Rows.h"
#include "store/TextCase.h"
#include "store/UntouchedBytes.h"
#include "store/ValueText.h"

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <utility>

namespace orvane {

/// One card as read from the file, whole, before any of it is shown.
struct CardFileSession::Card {
    std::int64_t id = 0;
    std::vector<ShownValue> values;
};

namespace {

// `shown` is the number a REAL cell was read as, when its text is still the
// one shown: that number goes back, so an infinity stays one.
void bindCell(Query& update, int position, FieldType type, std::string_view text, std::optional<double> shown)
{
    switch (type) {
    case FieldType::Real:
        update.bind(position, shown ? roundTo15(*shown) : realFromCell(text));
        return;
    case FieldType::Integer:
        update.bind(position, integerFromCell(text));
        return;
    case FieldType::Text:
        update.bind(position, text);
        return;
    }
}

std::int64_t positionIn(Connection& connection, const std::string& terms, std::int64_t id)
{
    Query position(connection, positionStatement(terms));
    position.bind(1, id);
    if (!position.step())
        throw StoreError(StoreError::Code::NewCardNotFound, id);
    return position.int64(0);
}

} // namespace

CardFileSession::CardFileSession(std::string path) : path_(std::move(path)) {}

CardFileSession::Undo CardFileSession::rollback()
{
    // The whole state is taken, not the parts a command is thought to touch,
    // so a failure anywhere in it can never leave the position, the count or
    // the edits half changed.
    return Undo(*this, undo_);
}

void CardFileSession::recount(Connection& connection)
{
    state_.CardCount = countCards(connection);
    shownCard_.count = state_.CardCount;
}

void CardFileSession::edit(std::size_t field, std::string_view text)
{
    std::string& value = values_.at(field);
    value = keepUntouchedBytes(value, text);
}

void CardFileSession::setValues(std::vector<std::string> values)
{
    values.resize(state_.ColumnNames.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        edit(i, std::move(values[i]));
}

void CardFileSession::Load()
{
    Undo undo = rollback();
    load();
    undo.commit();
}

void CardFileSession::load()
{
    state_ = EditorState{};

    Connection connection(path_);
    {
        Query fields(connection, kSelectFields);
        const int name = resultColumn(fields.handle(), "name");
        const int fieldName = resultColumn(fields.handle(), "fieldname");
        const int fieldType = resultColumn(fields.handle(), "fieldtype");
        while (fields.step()) {
            state_.ColumnNames.push_back(columnText(fields.handle(), name));
            state_.ColumnTypes.push_back(fieldTypeFromText(columnText(fields.handle(), fieldType)));
            state_.FieldNames.push_back(columnText(fields.handle(), fieldName));
        }
    }
    checkFieldColumns(connection, state_.ColumnNames);
    showEmpty();
    state_.CardCount = countCards(connection);
    if (state_.CardCount < 1)
        return;
    if (std::optional<Card> card = readCard(connection, kFirstCard))
        display(std::move(*card));
}

std::optional<CardFileSession::Card> CardFileSession::readCard(Connection& connection, const std::string& sql) const
{
    Query query(connection, sql);
    if (!query.step())
        return std::nullopt;
    const ResultColumns columns(query.handle(), state_.ColumnNames);
    Card card;
    card.id = cardIdOf(query, query.column("id"));
    card.values.resize(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns.appendText(card.values[i].text, query.handle(), i);
        card.values[i].real = columns.real(query.handle(), i);
    }
    return card;
}

void CardFileSession::display(Card card)
{
    state_.CardId = card.id;
    values_.clear();
    for (const ShownValue& value : card.values)
        values_.push_back(value.text);
    shownValues_ = std::move(card.values);
    cardShown_ = true;
    copied_ = false;
    shownCard_ = {state_.CardIndex + 1, state_.CardCount};
}

void CardFileSession::clampIndex() noexcept
{
    state_.CardIndex = std::clamp<std::int64_t>(state_.CardIndex, 0, std::max<std::int64_t>(state_.CardCount - 1, -1));
}

void CardFileSession::ShowCard()
{
    Undo undo = rollback();
    SaveCard();
    showCardAtIndex();
    undo.commit();
}

void CardFileSession::showCardAtIndex()
{
    clampIndex();
    if (state_.CardCount <= 0)
        return;
    Connection connection(path_);
    // Read the whole card before showing any of it, so a failure never
    // leaves the value column mixing two cards.
    std::optional<Card> card = readCard(connection, cardAtStatement(orderTerms(), state_.CardIndex));
    if (!card) {
        // The file lost cards behind our back: count them again, within
        // one read, and show the card now at the nearest position.
        SQLite::Transaction snapshot(connection.db());
        state_.CardCount = countCards(connection);
        clampIndex();
        if (state_.CardCount > 0)
            card = readCard(connection, cardAtStatement(orderTerms(), state_.CardIndex));
        if (!card) {
            showEmpty();
            return;
        }
    }
    display(std::move(*card));
}

void CardFileSession::ShowCardAt(std::int64_t index)
{
    Undo undo = rollback();
    // The pending edits go first, so a failed save leaves the position
    // with the card still on screen: the next move starts from there.
    SaveCard();
    state_.CardIndex = index;
    ShowCard();
    undo.commit();
}

bool CardFileSession::CardModified() const
{
    return !changedFields().empty();
}

std::vector<std::size_t> CardFileSession::changedFields() const
{
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (copied_ || i >= shownValues_.size() || values_[i] != shownValues_[i].text)
            fields.push_back(i);
    return fields;
}

void CardFileSession::writeFields(Connection& connection, std::int64_t id, const std::vector<std::size_t>& fields) const
{
    std::vector<std::string_view> columns;
    columns.reserve(fields.size());
    for (const std::size_t i : fields)
        columns.push_back(state_.ColumnNames[i]);

    // One statement for the whole card: the cost of a save does not grow
    // with the fields left as they were, and the card changes all at once.
    Query update(connection, updateCardStatement(columns));
    int position = 1;
    for (const std::size_t i : fields) {
        // A value left as it was shown (a copied one) writes back what it
        // was read from, so an infinity stays one and text keeps bytes
        // that are not UTF-8.
        const bool asShown = i < shownValues_.size() && shownValues_[i].text == values_[i];
        bindCell(update, position++, state_.ColumnTypes[i], values_[i], asShown ? shownValues_[i].real : std::nullopt);
    }
    update.bind(position, id);
    update.run();
    refuseSharedId(connection, id, StoreError::Code::SharedIdOnSave);
}

void CardFileSession::SaveCard()
{
    // Ids are 64-bit and may be negative in files from elsewhere, so any id names a card.
    if (state_.CardCount <= 0)
        return;
    // Every cell as shown writes nothing: writing would only turn what
    // other programs stored (NULL, blobs, full-precision numbers) into
    // the shown text.
    const std::vector<std::size_t> fields = changedFields();
    if (fields.empty())
        return;
    // The value column belongs to no card (its card was deleted while the
    // column was being edited): the edits stay, and the user is asked.
    if (!cardShown_)
        throw StoreError(StoreError::Code::CardGone, state_.CardId);

    Undo undo = rollback();
    Connection connection(path_);
    std::optional<std::int64_t> moved;
    {
        SQLite::Transaction transaction(connection.db());
        writeFields(connection, state_.CardId, fields);
        refuseNoCard(connection, state_.CardId);
        // Under a sort the save can move the card: the position shown is its place now.
        if (IsSorted())
            moved = positionIn(connection, state_.SortOrder, state_.CardId);
        transaction.commit();
    }
    settleEdits(fields);
    if (moved)
        shownCard_.position = (state_.CardIndex = *moved) + 1;
    // The edits are in the file: the command that saved them first keeps
    // them saved when a later step of it fails.
    undo.keep();
    undo.commit();
}

void CardFileSession::settleEdits(const std::vector<std::size_t>& fields)
{
    // What the column shows is now what was written.
    shownValues_.resize(values_.size());
    for (const std::size_t i : fields)
        if (shownValues_[i].text != values_[i])
            shownValues_[i] = ShownValue{values_[i], std::nullopt};
    copied_ = false;
}

void CardFileSession::KeepEditsAsNewCard()
{
    const std::vector<std::size_t> fields = changedFields();
    if (fields.empty()) {
        DropEdits();
        return;
    }
    Undo undo = rollback();
    Connection connection(path_);
    {
        SQLite::Transaction transaction(connection.db());
        const std::int64_t id = insertRow(connection);
        writeFields(connection, id, fields);
        transaction.commit();
    }
    settleEdits(fields);
    forgetEdits();
    // The edits are a card of their own now: a failed count must not bring them back.
    undo.keep();
    recount(connection);
    undo.commit();
}

void CardFileSession::DropEdits()
{
    Undo undo = rollback();
    forgetEdits();
    // The card is gone, so the count is one too many.
    Connection connection(path_);
    recount(connection);
    undo.commit();
}

void CardFileSession::forgetEdits()
{
    discardEdits();
    cardShown_ = false;
}

void CardFileSession::discardEdits()
{
    values_.resize(shownValues_.size());
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] = shownValues_[i].text;
    copied_ = false;
}

void CardFileSession::NavFirst()
{
    ShowCardAt(0);
}

void CardFileSession::NavPrev()
{
    ShowCardAt(state_.CardIndex - 1);
}

void CardFileSession::NavNext()
{
    // A column that shows no card shows one deleted from its position:
    // the card that followed it stands there now, and is the next one.
    ShowCardAt(cardShown_ ? state_.CardIndex + 1 : state_.CardIndex);
}

void CardFileSession::NavLast()
{
    ShowCardAt(state_.CardCount - 1);
}

void CardFileSession::NavPick(std::optional<std::int64_t> number)
{
    if (!CanPick())
        return;
    if (number)
        ShowCardAt(std::max<std::int64_t>(*number, 1) - 1);
    else
        ShowCard();
}

std::int64_t CardFileSession::insertRow(Connection& connection)
{
    // The id of the row inserted: in a file from elsewhere the id column
    // need not be the rowid, and the last rowid names another card.
    Query insert(connection, kInsertCard);
    if (!insert.step() || !insert.holdsInteger(0))
        throw StoreError(StoreError::Code::NewCardWithoutId);
    const std::int64_t id = insert.int64(0);
    insert.run();
    return id;
}

std::int64_t CardFileSession::insertCard()
{
    Undo undo = rollback();
    Connection connection(path_);
    std::int64_t id = 0;
    {
        SQLite::Transaction transaction(connection.db());
        id = insertRow(connection);
        transaction.commit();
    }
    // The card is in the file: a later failure of the command leaves it
    // there, counted, with the card shown before still shown.
    recount(connection);
    undo.keep();
    undo.commit();
    return id;
}

std::int64_t CardFileSession::positionOf(std::int64_t id) const
{
    Connection connection(path_);
    return positionIn(connection, orderTerms(), id);
}

void CardFileSession::showNewCard(std::int64_t id)
{
    if (IsSorted()) {
        // Under a sort the new card need not be last; find it, so that what
        // the user types next lands on the new card and never on another.
        // The pending edits of the shown card can move it past the new card
        // in the order, so they are written before the position is taken.
        SaveCard();
        ShowCardAt(positionOf(id));
    } else {
        ShowCardAt(state_.CardCount - 1);
    }
    if (state_.CardId == id)
        return;
    // Ids in a file from elsewhere need not grow, so by id it need not be last either.
    ShowCardAt(positionOf(id));
    if (state_.CardId != id)
        throw StoreError(StoreError::Code::NewCardNotShown, id);
}

std::string CardFileSession::orderTerms() const
{
    return state_.SortOrder.empty() ? std::string(kOrderById) : state_.SortOrder;
}

void CardFileSession::DataCardAdd()
{
    Undo undo = rollback();
    // The pending edits go first: when they cannot be written, no card is
    // added and they stay on screen.
    SaveCard();
    // What is left was typed where no card is shown; a new card starts empty.
    discardEdits();
    showNewCard(insertCard());
    undo.commit();
}

void CardFileSession::DataCardCopy()
{
    Undo undo = rollback();
    SaveCard();
    // What the copied texts were read from goes with them, so values left
    // as shown reach the copy as they are stored in the original.
    std::vector<std::string> copied = values_;
    std::vector<ShownValue> copiedShown = shownValues_;
    copiedShown.resize(copied.size());
    discardEdits();
    showNewCard(insertCard());
    values_ = std::move(copied);
    shownValues_ = std::move(copiedShown);
    copied_ = true;
    undo.commit();
}

void CardFileSession::DataCardDelete()
{
    if (!CanDelete())
        return;
    Undo undo = rollback();
    {
        Connection connection(path_);
        {
            SQLite::Transaction transaction(connection.db());
            Query remove(connection, kDeleteCard);
            remove.bind(1, state_.CardId);
            remove.run();
            refuseSharedId(connection, state_.CardId, StoreError::Code::SharedIdOnDelete);
            transaction.commit();
        }
        // Pending edits of the deleted card go with it, and until another
        // card is read the column shows none: a failed count must not show
        // the deleted card again.
        showNoCard();
        undo.keep();
        // A failed fetch of the card taking its place leaves the cards left counted.
        recount(connection);
        undo.keep();
    }
    ShowCard();
    if (state_.CardCount <= 0)
        showEmpty();
    undo.commit();
}

std::vector<std::string> CardFileSession::columnsOf(const std::vector<SortCriterion>& criteria) const
{
    std::vector<std::string> columns;
    for (const SortCriterion& criterion : criteria) {
        const auto field = std::find_if(state_.FieldNames.begin(), state_.FieldNames.end(),
                                        [&](const std::string& name) { return sameName(name, criterion.key); });
        if (field == state_.FieldNames.end())
            throw StoreError(StoreError::Code::UnknownField, criterion.key);
        columns.push_back(state_.ColumnNames[static_cast<std::size_t>(field - state_.FieldNames.begin())]);
    }
    return columns;
}

std::string CardFileSession::termsFor(const std::vector<std::string>& columns,
                                      const std::vector<SortCriterion>& criteria, bool reversed)
{
    std::string order;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        order += quoteIdentifier(columns[i]);
        order += (criteria[i].direction == SortDirection::Decreasing) != reversed ? " DESC, " : " ASC, ";
    }
    order += reversed ? "id DESC" : "id ASC";
    return order;
}

void CardFileSession::Sort(const std::vector<SortCriterion>& criteria)
{
    if (criteria.empty())
        return;
    std::vector<std::string> columns = columnsOf(criteria);
    std::string order = termsFor(columns, criteria, false);
    Undo undo = rollback();
    SaveCard();
    state_.SortOrder = std::move(order);
    state_.SortDescription = criteria;
    state_.SortColumns = std::move(columns);
    ShowCard();
    undo.commit();
}

void CardFileSession::Unsort()
{
    Undo undo = rollback();
    SaveCard();
    state_.SortOrder.clear();
    state_.SortDescription.clear();
    state_.SortColumns.clear();
    ShowCard();
    undo.commit();
}

FindResult CardFileSession::FindCard(const std::string& text, std::optional<std::size_t> field, FindDirection direction,
                                     const ProgressListener& progress)
{
    FindResult outcome;
    outcome.direction = direction;
    Undo undo = rollback();
    // The search reads the file, so the pending edits go there first;
    // when they cannot, nothing moves and they stay.
    SaveCard();
    CardSearch search;
    search.text = text;
    search.field = field;
    search.backward = direction == FindDirection::Previous;
    // The reverse of the order, every key turned, id last, so Find
    // Previous also stops at its first match instead of reading to the end.
    search.terms = IsSorted() ? termsFor(state_.SortColumns, state_.SortDescription, search.backward)
                              : std::string(search.backward ? kOrderByIdReversed : kOrderById);
    if (cardShown_)
        search.shownId = state_.CardId;
    search.shownIndex = std::max<std::int64_t>(state_.CardIndex, 0);
    SearchResult result = searchCards(path_, state_.ColumnNames, search, progress);
    outcome.outcome = result.outcome;
    if (result.outcome == SearchOutcome::Found) {
        FoundCard& found = *result.card;
        Card card;
        card.id = found.id;
        card.values.resize(found.texts.size());
        for (std::size_t i = 0; i < found.texts.size(); ++i)
            card.values[i] = ShownValue{std::move(found.texts[i]), found.reals[i]};
        state_.CardCount = result.count;
        state_.CardIndex = found.position;
        display(std::move(card));
        outcome.wrapped = found.wrapped;
        outcome.field = found.field;
    }
    undo.commit();
    return outcome;
}

FieldChanges CardFileSession::FieldList() const
{
    return FieldChanges(state_.ColumnNames, state_.ColumnTypes, state_.FieldNames);
}

std::int64_t CardFileSession::CardsHoldingValues(std::size_t field) const
{
    return cardsHoldingValues(path_, state_.ColumnNames.at(field), state_.ColumnTypes.at(field));
}

bool CardFileSession::ChangeFields(const FieldChanges& changes, const ProgressListener& progress)
{
    Undo undo = rollback();
    // The pending edits go first: when they cannot be written, nothing
    // changes and they stay on screen.
    SaveCard();
    if (!changes.changesAnything()) {
        undo.commit();
        return true;
    }
    FieldChangeResult result = applyFieldChanges(path_, changes, progress);
    if (result.cancelled) {
        undo.commit();
        return false;
    }
    const bool wasShown = cardShown_;
    takeFields(changes, std::move(result.columns));
    // The value column is empty now and belongs to no card; the file holds
    // the new fields, so a failure from here on keeps them.
    showNoCard();
    undo.keep();
    if (wasShown) {
        try {
            state_.CardIndex = positionOf(state_.CardId);
        } catch (const StoreError& gone) {
            // Deleted by another program meanwhile: the card now at its
            // position is shown instead.
            if (gone.code() != StoreError::Code::NewCardNotFound)
                throw;
        }
    }
    ShowCard();
    if (state_.CardCount <= 0)
        showEmpty();
    undo.commit();
    return true;
}

void CardFileSession::takeFields(const FieldChanges& changes, std::vector<std::string> columns)
{
    // The sort goes by columns, which keep their names; its criteria name
    // fields, which the change may have renamed or deleted.
    std::vector<SortCriterion> criteria = state_.SortDescription;
    bool sortKept = true;
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        const auto now = std::find(columns.begin(), columns.end(), state_.SortColumns[i]);
        if (now == columns.end()) {
            sortKept = false;
            break;
        }
        criteria[i].key = changes.fields()[static_cast<std::size_t>(now - columns.begin())].name;
    }
    state_.ColumnNames = std::move(columns);
    state_.ColumnTypes.clear();
    state_.FieldNames.clear();
    for (const PlannedField& field : changes.fields()) {
        state_.ColumnTypes.push_back(field.type);
        state_.FieldNames.push_back(field.name);
    }
    if (sortKept) {
        state_.SortDescription = std::move(criteria);
    } else {
        state_.SortOrder.clear();
        state_.SortDescription.clear();
        state_.SortColumns.clear();
    }
}

std::string CardFileSession::OrderedQuery() const
{
    return orderedCardsStatement(orderTerms());
}

ExportResult CardFileSession::ExportCards(const std::string& target, const ExportProgress& progress,
                                          ExportFormat format) const
{
    return exportRows(path_, OrderedQuery(), state_.ColumnNames, target, progress, state_.CardCount, format,
                      state_.FieldNames);
}

ImportResult CardFileSession::ImportCards(const std::string& source, const ImportOptions& options,
                                          const ImportProgress& progress)
{
    SaveCard();
    try {
        return ImportCards(TextSample(source, progress), options, progress);
    } catch (const Cancelled&) {
        return ImportResult{true, 0, {}};
    }
}

ImportResult CardFileSession::ImportCards(TextSample source, const ImportOptions& options,
                                          const ImportProgress& progress)
{
    Undo undo = rollback();
    // The pending edits go first: when they cannot be written, nothing
    // is imported and they stay on screen.
    SaveCard();
    ImportResult result = importCards(path_, {state_.ColumnNames, state_.ColumnTypes, state_.FieldNames},
                                      std::move(source), options, progress);
    if (result.cancelled || result.added == 0) {
        undo.commit();
        return result;
    }
    std::int64_t first = result.ids.front().first;
    {
        Connection connection(path_);
        recount(connection);
        // The cards are in the file: a failure to show one leaves them counted.
        undo.keep();
        // The first of the cards added in the order shown: under a sort it
        // need not have the smallest id, and ids need not grow.
        execute(connection, kCreateIdRuns);
        {
            Query run(connection, kInsertIdRun);
            for (const IdRun& ids : result.ids) {
                run.bind(1, ids.first);
                run.bind(2, ids.last);
                run.run();
                run.reset();
            }
        }
        Query firstAdded(connection, firstOfIdsStatement(orderTerms()));
        firstAdded.bind(1, result.ids.front().first);
        firstAdded.bind(2, result.ids.back().last);
        if (firstAdded.step() && firstAdded.holdsInteger(0))
            first = firstAdded.int64(0);
    }
    ShowCardAt(positionOf(first));
    undo.commit();
    return result;
}

void CardFileSession::showEmpty()
{
    state_.CardId = 0;
    showNoCard();
    shownCard_ = ShownCard{};
}

void CardFileSession::showNoCard()
{
    values_.assign(state_.ColumnNames.size(), std::string());
    shownValues_.assign(state_.ColumnNames.size(), ShownValue{});
    cardShown_ = false;
    copied_ = false;
    shownCard_ = {0, state_.CardCount};
}

} // namespace orvane
