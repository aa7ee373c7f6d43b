#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace orvane {

/// One row of the sort dialog: a field's user-facing name and a direction text.
struct SortCriterion {
    std::string key;
    std::string direction; ///< "Increasing" or "Decreasing"
};

enum class ExportOutcome {
    Written,              ///< every card written and the file closed
    CannotOpen,           ///< the target could not be created or emptied; nothing written
    IsOpenCardFile,       ///< the target is the card file itself, under any name; nothing written
    BelongsToOpenCardFile ///< the target is the card file's journal, WAL or shared-memory file; nothing written
};

/// The state of one open card file and the logic of every editor command.
/// It knows nothing of windows: the window copies its value column into
/// `Values` before a command and shows `Values` and `StatusText` after it.
///
/// Every command opens its own connection and transaction and closes both
/// before it returns, also when it throws. Failures are thrown (SQLite's own
/// text, or ConversionError); the state is then as the command left it, which
/// each command documents.
class Editor {
public:
    explicit Editor(std::string path);

    const std::string& path() const noexcept { return path_; }

    bool QuitOnClose = false;
    std::int64_t CardCount = 0;
    std::int64_t CardIndex = 0; ///< 0-based position in the current order
    std::string SortOrder;      ///< ORDER BY list; empty means by id
    std::string SortDescription;
    bool CardModified = false;
    std::int64_t CardId = 0;    ///< id of the card the value column shows
    std::vector<std::string> ColumnNames;
    std::vector<std::string> ColumnTypes;
    std::vector<std::string> FieldNames;

    /// The value column, one text per field, as the window shows it.
    std::vector<std::string> Values;
    /// The status line.
    std::string StatusText;

    /// Reads the field list, the card count and the first card. Throws on
    /// failure; the editor must then not be shown.
    void Load();

    /// Saves pending edits, clamps CardIndex and shows the card at that
    /// position. Nothing on screen changes when there are no cards or when
    /// the fetch fails.
    void ShowCard();

    /// Writes every value of the shown card in one transaction when
    /// CardModified is set and a card exists. A value still exactly as shown
    /// writes back the value it was read from (its bytes, an infinity); an
    /// edited one is converted by its field's type. Every update must reach
    /// exactly one card: none (the card was deleted elsewhere) or several
    /// throw. On failure nothing of the card changes and CardModified stays set.
    void SaveCard();

    void NavFirst();
    void NavPrev();
    void NavNext();
    void NavLast();

    /// Pick needs at least two cards; the prompt names the range.
    bool CanPick() const noexcept { return CardCount > 1; }
    std::string PickPrompt() const;
    /// `number` is the 1-based position chosen, or nothing when cancelled;
    /// either way the card is shown again.
    void NavPick(std::optional<std::int64_t> number);

    void DataCardAdd();
    bool CanDelete() const noexcept { return CardCount > 0; }
    /// Deletes the shown card (the caller has asked the user).
    void DataCardDelete();
    void DataCardCopy();

    /// Sorting needs two cards and two fields.
    bool CanSort() const noexcept { return CardCount >= 2 && FieldNames.size() >= 2; }
    bool IsSorted() const noexcept { return !SortOrder.empty(); }
    /// Replaces the sort order by these criteria and shows the card at the
    /// same position; an empty list changes nothing.
    void Sort(const std::vector<SortCriterion>& criteria);
    void Unsort();

    /// Writes every card in the current order as tab-separated lines. Does
    /// not save pending edits. Throws on a database or write failure.
    ExportOutcome ExportCards(const std::string& target) const;

    /// The query that lists all cards in the current order.
    std::string OrderedQuery() const;

private:
    /// What the fetch put into one entry of Values, and the number it was
    /// read as when the field showed a REAL.
    struct ShownValue {
        std::string text;
        std::optional<double> real;
    };

    void setEmptyView();
    void readCard(sqlite3_stmt* card);
    std::int64_t insertCardAndCount();
    void showNewCard(std::int64_t id);
    std::string orderTerms() const;
    std::int64_t positionOf(std::int64_t id) const;
    std::int64_t savedPositionOf(std::int64_t id);

    std::string path_;
    std::vector<ShownValue> shown_; ///< parallel to Values as last fetched
    bool cardShown_ = false;        ///< Values belong to a card read from the file
};

} // namespace orvane
