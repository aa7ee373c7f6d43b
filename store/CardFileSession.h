#pragma once

#include "store/CardFile.h"
#include "store/CardSearch.h"
#include "store/Exporter.h"
#include "store/FieldChanges.h"
#include "store/Importer.h"
#include "store/Rollback.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class Connection;

enum class SortDirection { Increasing, Decreasing };

/// One sort criterion: a field's user-facing name and a direction.
struct SortCriterion {
    std::string key;
    SortDirection direction = SortDirection::Increasing;

    bool operator==(const SortCriterion&) const = default;
};

/// The editor state of one open card file. The three field lists are
/// parallel, in field order.
struct EditorState {
    std::int64_t CardCount = 0;
    std::int64_t CardIndex = 0;                 ///< 0-based position in the current order
    std::string SortOrder;                      ///< ORDER BY list; empty means by id
    std::vector<SortCriterion> SortDescription; ///< the criteria SortOrder was built from
    /// The column each criterion sorts by, fixed when the sort was set: a
    /// field renamed since, even to another's name, keeps its place in it.
    std::vector<std::string> SortColumns;
    std::int64_t CardId = 0; ///< id of the card the value column shows
    std::vector<std::string> ColumnNames;
    std::vector<FieldType> ColumnTypes;
    std::vector<std::string> FieldNames;
};

enum class FindDirection { Next, Previous };

/// What Find came to: whether a card was found, whether the search went
/// round the end of the order to reach it, and which field held the text.
struct FindResult {
    FindDirection direction = FindDirection::Next;
    SearchOutcome outcome = SearchOutcome::NotFound;
    bool wrapped = false;
    std::size_t field = 0;
};

/// Which card the value column shows: its 1-based position among `count`
/// cards, or 0 of 0 when there are none.
struct ShownCard {
    std::int64_t position = 0;
    std::int64_t count = 0;

    bool operator==(const ShownCard&) const = default;
};

namespace detail {

/// Everything about an open card file that a command may change: the editor
/// state, the value column and what it was read as, and which card it shows.
/// It lives in one place so that a failed command can put all of it back.
struct SessionState {
    /// What the fetch put into one entry of the value column, and the
    /// number it was read as when the field showed a REAL.
    struct ShownValue {
        std::string text;
        std::optional<double> real;
    };

    EditorState state_;
    std::vector<std::string> values_;
    std::vector<ShownValue> shownValues_; ///< parallel to values_ as last fetched
    bool cardShown_ = false;              ///< values_ belong to a card read from the file
    bool copied_ = false;                 ///< values_ were copied onto a new card not yet saved
    ShownCard shownCard_;
};

} // namespace detail

/// One card file open in the editor: its state, the value column it shows
/// and every command on it. The state changes only through the commands,
/// which keep it consistent with the file.
///
/// Every command opens its own connection and transaction and closes both
/// before it returns, also when it throws. Failures are thrown: SQLite's own
/// errors as SQLite::Exception, the store's as StoreError (Errors.h).
///
/// A command that fails leaves everything state(), values() and shown() tell
/// as it was before the command, so the next command starts from what the
/// user still sees. The one exception is a command that has already written
/// to the file when a later step fails: what it wrote stays written, and the
/// state says so (each such command tells how).
class CardFileSession : private detail::SessionState {
public:
    explicit CardFileSession(std::string path);

    const EditorState& state() const noexcept { return state_; }
    /// The value column, one text per field.
    const std::vector<std::string>& values() const noexcept { return values_; }
    ShownCard shown() const noexcept { return shownCard_; }

    /// The user's text for one cell of the value column: the only way a
    /// value changes. A cell whose text is what was shown keeps the stored
    /// value when the card is saved. The beginning and end the text left as
    /// shown keep their bytes, also bytes that are not UTF-8 (shown as
    /// U+FFFD).
    void edit(std::size_t field, std::string_view text);
    /// The whole value column as the user left it; edit() for each cell.
    void setValues(std::vector<std::string> values);
    /// True while the value column holds what the file does not: a copy not
    /// yet saved, or a field whose text differs from what was shown. Leaving
    /// the card saves it then.
    bool CardModified() const;

    /// Reads the field list, the card count and the first card. Throws on
    /// failure, also for a field list naming a column twice, the id column,
    /// or a column the data table lacks; the session must then not be used.
    void Load();

    /// Saves pending edits, clamps CardIndex and shows the card at that
    /// position. Nothing shown changes when there are no cards. When the
    /// fetch fails after the save was written, the saved edits count as the
    /// card's values and nothing else changes.
    void ShowCard();
    /// Moves to `index` (clamped into the cards) and shows that card.
    void ShowCardAt(std::int64_t index);

    /// When a card exists, writes the fields whose text differs from what
    /// was shown (after Copy: every field) in one statement, each converted
    /// by its field's type; the other fields keep whatever the file holds.
    /// With no such field nothing is written. The update must reach exactly
    /// one card: none (the card was deleted elsewhere) or several throw. On
    /// failure nothing of the card changes, and the edits stay.
    ///
    /// A card deleted by another program while it had edits is reported as
    /// StoreError::Code::CardGone by every command that saves; the edits then
    /// stay pending until KeepEditsAsNewCard() or DropEdits() settles them.
    void SaveCard();
    /// Adds a card holding the edited fields of a card that is gone, the others
    /// at their column defaults. The value column then belongs to no card and
    /// holds nothing pending, so the command that met the gone card can run
    /// again. With no edits pending nothing is added.
    void KeepEditsAsNewCard();
    /// Forgets the edits of a card that is gone: the value column belongs to
    /// no card and holds nothing pending. Both this and KeepEditsAsNewCard()
    /// count the cards again.
    void DropEdits();

    void NavFirst();
    void NavPrev();
    void NavNext();
    void NavLast();

    /// Picking needs at least two cards.
    bool CanPick() const noexcept { return state_.CardCount > 1; }
    /// `number` is the 1-based position chosen, or nothing when cancelled;
    /// either way the card is shown again.
    void NavPick(std::optional<std::int64_t> number);

    /// Saves pending edits, then adds an empty card and shows it. A failed
    /// save adds nothing. When the card is added but cannot
    /// be shown, it stays in the file with its defaults, CardCount and the
    /// status line count it, and the card shown before stays shown.
    void DataCardAdd();
    bool CanDelete() const noexcept { return state_.CardCount > 0; }
    /// Deletes the shown card (the caller has asked the user); its pending
    /// edits go with it. When the card is deleted but the one taking its place
    /// cannot be shown, the value column is empty and belongs to no card, and
    /// the status line reads card 0 of the cards left.
    void DataCardDelete();
    /// Saves pending edits, then adds a card that is to hold the value
    /// column's texts and shows it, edited: the texts reach it when it is
    /// saved. A failed save adds nothing. When the card is added but
    /// cannot be shown, it is as after Add: the new card keeps its defaults.
    void DataCardCopy();

    /// Sorting needs two cards and two fields.
    bool CanSort() const noexcept { return state_.CardCount >= 2 && state_.FieldNames.size() >= 2; }
    bool IsSorted() const noexcept { return !state_.SortOrder.empty(); }
    /// Replaces the sort order by these criteria and shows the card at the
    /// same position; an empty list changes nothing. A key names a field by
    /// its user-facing name, letter case ignored; the first match counts.
    void Sort(const std::vector<SortCriterion>& criteria);
    void Unsort();

    /// Writes every card in the current order as tab-separated lines, or as
    /// CSV after a line of the field names (exportRows), telling `progress` how many of CardCount cards are
    /// written. Does not save pending edits. Throws on a database or write
    /// failure.
    ExportResult ExportCards(const std::string& target, const ExportProgress& progress = {},
                             ExportFormat format = ExportFormat::Tabs) const;

    /// Saves pending edits, then adds a card for every record of `source`
    /// (importCards), all or none, and shows the first card added in the
    /// current order. A failed save adds nothing; a failed or cancelled
    /// import leaves the state as it was, the saved edits aside. A window
    /// saves the edits before it reads the sample.
    ImportResult ImportCards(TextSample source, const ImportOptions& options, const ImportProgress& progress = {});
    /// The same from the file at `source`, its sample read after the save.
    ImportResult ImportCards(const std::string& source, const ImportOptions& options,
                             const ImportProgress& progress = {});

    /// Saves pending edits, then shows the next card in the current order
    /// (or the previous one) whose value text in `field` (none: in any
    /// field) contains `text`, letter case ignored; past the last card the
    /// search goes on from the first (the other way from the last), the
    /// shown card coming last. Nothing moves when no card matches, when
    /// `progress` cancels, or when the save or the search fails (the edits
    /// then stay). See searchCards.
    FindResult FindCard(const std::string& text, std::optional<std::size_t> field, FindDirection direction,
                        const ProgressListener& progress = {});

    /// Saves pending edits, then changes the card file's fields as `changes`
    /// say (applyFieldChanges), takes the new field list and shows the card
    /// shown before, by its id, with its new fields. A sort that names a
    /// deleted field is dropped. A failed save changes nothing; a failed or
    /// cancelled change leaves the state as it was, the saved edits aside.
    /// True when the change was made (or there was none to make).
    bool ChangeFields(const FieldChanges& changes, const ProgressListener& progress = {});
    /// The changes start from the field list as it is.
    FieldChanges FieldList() const;
    /// How many cards hold a value other than the empty one in field `field`.
    std::int64_t CardsHoldingValues(std::size_t field) const;

    /// The query that lists all cards in the current order.
    std::string OrderedQuery() const;

private:
    struct Card;

    using Undo = Rollback<detail::SessionState>;
    /// The guard of a command beginning: unless it commits, the state goes
    /// back as it was before the command, or as of the last write to the
    /// file it keep()s. A command run inside another belongs to the outer one.
    Undo rollback();
    /// Writes the fields of the value column whose indexes are given to card
    /// `id`, in the transaction open on `connection`.
    void writeFields(Connection& connection, std::int64_t id, const std::vector<std::size_t>& fields) const;
    /// Counts the cards again after a change to the file; the status line
    /// counts them too.
    void recount(Connection& connection);

    /// The fields a save writes: those whose text is not the one shown, or
    /// all of them while the column holds a copy.
    std::vector<std::size_t> changedFields() const;
    /// Puts the shown texts back into the value column.
    void discardEdits();
    /// Puts the shown texts back and lets the value column belong to no card.
    void forgetEdits();
    /// After a save: what the column shows of these fields is what the file holds.
    void settleEdits(const std::vector<std::size_t>& fields);
    void load();
    /// Clamps CardIndex and shows the card at that position, without saving.
    void showCardAtIndex();
    std::optional<Card> readCard(Connection& connection, const std::string& sql) const;
    void clampIndex() noexcept;
    void display(Card card);
    void showEmpty();
    /// An empty value column that belongs to no card, among CardCount cards.
    void showNoCard();
    /// Inserts a card at its defaults in the open transaction; its id.
    static std::int64_t insertRow(Connection& connection);
    /// Adds a card at its defaults and counts the cards again.
    std::int64_t insertCard();
    void showNewCard(std::int64_t id);
    std::string orderTerms() const;
    /// The columns the criteria's keys name now.
    std::vector<std::string> columnsOf(const std::vector<SortCriterion>& criteria) const;
    /// The ORDER BY list of the criteria on their columns, each direction turned when `reversed`.
    static std::string termsFor(const std::vector<std::string>& columns, const std::vector<SortCriterion>& criteria,
                                bool reversed);
    std::int64_t positionOf(std::int64_t id) const;
    /// After a change of the fields: the lists as `changes` left them, in
    /// `columns`, and the sort as far as its fields are left.
    void takeFields(const FieldChanges& changes, std::vector<std::string> columns);

    std::string path_;
    /// While a command runs: its guard, which puts the state back when it fails.
    Undo* undo_ = nullptr;
};

} // namespace orvane
