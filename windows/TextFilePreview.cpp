/*
 * Fills the caller's encoding box, guesses how a sampled text file should be read, and redraws a
 * table of its first records after each choice. The controls themselves hold the current choices,
 * and the accessors read them afresh, so nothing is cached beside them. Guessing runs in a fixed
 * order, encoding, separator, header, since each guess reads the sample with the choices before
 * it. A change of encoding or separator guesses the header again and redraws, while the header box
 * alone only redraws.
 */
#include "windows/TextFilePreview.h"

#include "store/FieldsFromText.h"
#include "store/Importer.h"
#include "windows/CardText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

namespace orvane {
namespace {

// The entries of the separator box, in its order.
constexpr Separator kSeparators[] = {Separator::Tab, Separator::Comma, Separator::Semicolon};

// Unicode first, then the single-byte encodings by region, then East Asia:
// what spreadsheets and editors offer, under the names they give them.
constexpr struct {
    // Stored as the combo item's data and compared exactly with the guessed encoding, so a
    // differently spelled name would not be preselected.
    const char* name;
    // Only marked for translation here; offeredEncodings() looks the translation up.
    const char* label;
} kEncodings[] = {
    {"UTF-8", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Unicode (UTF-8)")},
    {"UTF-16", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Unicode (UTF-16)")},
    {"UTF-16LE", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Unicode (UTF-16LE)")},
    {"UTF-16BE", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Unicode (UTF-16BE)")},
    {"windows-1252", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Western Europe (Windows-1252/Latin-1)")},
    {"ISO-8859-15", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Western Europe (ISO-8859-15/Latin-9)")},
    {"macintosh", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Western Europe (Mac Roman)")},
    {"ibm-850", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Western Europe (DOS/IBM850)")},
    {"windows-1250", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Central Europe (Windows-1250)")},
    {"ISO-8859-2", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Central Europe (ISO-8859-2/Latin-2)")},
    {"windows-1257", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Baltic (Windows-1257)")},
    {"ISO-8859-13", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Baltic (ISO-8859-13)")},
    {"windows-1251", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Cyrillic (Windows-1251)")},
    {"KOI8-R", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Cyrillic (KOI8-R)")},
    {"KOI8-U", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Cyrillic (KOI8-U)")},
    {"ISO-8859-5", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Cyrillic (ISO-8859-5)")},
    {"ibm-866", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Cyrillic (DOS/IBM866)")},
    {"windows-1253", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Greek (Windows-1253)")},
    {"ISO-8859-7", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Greek (ISO-8859-7)")},
    {"windows-1254", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Turkish (Windows-1254)")},
    {"ISO-8859-9", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Turkish (ISO-8859-9/Latin-5)")},
    {"windows-1255", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Hebrew (Windows-1255)")},
    {"ISO-8859-8", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Hebrew (ISO-8859-8)")},
    {"windows-1256", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Arabic (Windows-1256)")},
    {"ISO-8859-6", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Arabic (ISO-8859-6)")},
    {"windows-1258", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Vietnamese (Windows-1258)")},
    {"windows-874", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Thai (Windows-874)")},
    {"Shift_JIS", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Japanese (Shift_JIS)")},
    {"EUC-JP", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Japanese (EUC-JP)")},
    {"ISO-2022-JP", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Japanese (ISO-2022-JP)")},
    {"GB18030", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Chinese, Simplified (GB18030/GBK)")},
    {"Big5", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Chinese, Traditional (Big5)")},
    {"Big5-HKSCS", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Chinese, Traditional (Big5-HKSCS)")},
    {"EUC-KR", QT_TRANSLATE_NOOP("orvane::TextFilePreview", "Korean (EUC-KR)")},
};

} // namespace

// Translates the labels on each call, so they follow the translators installed at that moment. The
// name pointers refer to string literals and stay valid for the whole run.
std::vector<OfferedEncoding> offeredEncodings()
{
    std::vector<OfferedEncoding> offered;
    for (const auto& encoding : kEncodings)
        offered.push_back({encoding.name, QCoreApplication::translate("orvane::TextFilePreview", encoding.label)});
    return offered;
}

// The boxes are filled and guessed first and connected last, so setting them up does not run the
// handlers below.
TextFilePreview::TextFilePreview(const TextSample& sample, Controls controls, std::vector<std::string> fieldNames,
                                 QObject* parent)
    : QObject(parent), sample_(sample), controls_(controls), fieldNames_(std::move(fieldNames))
{
    const std::string guessedEncoding = guessEncoding(sample_);
    {
        // Blocked so that whatever else listens to the box does not see the passing states while
        // it is cleared and filled.
        const QSignalBlocker quiet(controls_.encoding);
        controls_.encoding->clear();
        // The first item added to the empty box becomes current, so a guess that matches no entry
        // leaves UTF-8 chosen.
        for (const OfferedEncoding& encoding : offeredEncodings()) {
            controls_.encoding->addItem(encoding.label, QString::fromLatin1(encoding.name));
            if (guessedEncoding == encoding.name)
                controls_.encoding->setCurrentIndex(controls_.encoding->count() - 1);
        }
    }
    // encoding() reads the box just filled, so this has to come after the encoding is selected.
    const Separator guessed = guessSeparator(sample_, encoding());
    {
        const QSignalBlocker quiet(controls_.separator);
        for (int i = 0; i < static_cast<int>(std::size(kSeparators)); ++i)
            if (kSeparators[i] == guessed)
                controls_.separator->setCurrentIndex(i);
    }
    guessHeader();
    showPreview();

    // Read another way, the first line may now name the fields.
    const auto reread = [this] {
        guessHeader();
        showPreview();
    };
    // With this object as the context, the connections end when it is destroyed, even if the
    // controls live on.
    connect(controls_.separator, &QComboBox::currentIndexChanged, this, reread);
    connect(controls_.encoding, &QComboBox::currentIndexChanged, this, reread);
    // No new guess here: it would overwrite the tick the user has just set or removed.
    connect(controls_.firstLineNames, &QCheckBox::toggled, this, [this] { showPreview(); });
}

Separator TextFilePreview::separator() const
{
    // A box with nothing selected has index -1, which the clamp turns into 0, Tab; an index past
    // the table gives the last entry, Semicolon.
    return kSeparators[std::clamp(controls_.separator->currentIndex(), 0,
                                  static_cast<int>(std::size(kSeparators)) - 1)];
}

std::string TextFilePreview::encoding() const
{
    const QString name = controls_.encoding->currentData().toString();
    return name.isEmpty() ? std::string(kUtf8) : name.toStdString();
}

bool TextFilePreview::firstLineNames() const
{
    return controls_.firstLineNames->isChecked();
}

// Parses the sample again on every call, with whatever the controls say at that moment.
std::vector<std::vector<std::string>> TextFilePreview::records(std::size_t limit) const
{
    return firstRecords(sample_, separator(), encoding(), limit);
}

// Replaces any tick the user made by hand. A sample without records leaves the box unticked.
void TextFilePreview::guessHeader()
{
    const auto first = records(1);
    // Without this the toggle would already redraw the preview, and the callers, which call
    // showPreview() next, would draw it twice.
    const QSignalBlocker quiet(controls_.firstLineNames);
    // Without fields to match, the line is taken by how it reads.
    controls_.firstLineNames->setChecked(
        !first.empty()
        && (fieldNames_.empty() ? looksLikeFieldNames(first.front()) : holdsFieldNames(first.front(), fieldNames_)));
}

void TextFilePreview::showPreview()
{
    const bool header = firstLineNames();
    // One more record is read when the first is a header, 21 instead of 20, so that a full preview
    // remains once it is removed. The "this->" is needed because the local variable hides the
    // method of the same name.
    auto records = this->records(kPreviewCards + (header ? 1 : 0));
    QStringList titles;
    for (const std::string& name : fieldNames_)
        titles << boundedBeginning(name);
    // The widest record sets the column count, header included. With the header "Name, City" and a
    // record of three cells, the titles are Name, City and 3.
    if (fieldNames_.empty()) {
        std::size_t columns = 0;
        for (const auto& record : records)
            columns = std::max(columns, record.size());
        for (std::size_t i = 0; i < columns; ++i)
            titles << (header && !records.empty() && i < records.front().size() ? boundedBeginning(records.front()[i])
                                                                                : QString::number(i + 1));
    }
    // Removed only now, since the titles above are taken from this record.
    if (header && !records.empty())
        records.erase(records.begin());
    QTableWidget* preview = controls_.preview;
    preview->clear();
    preview->setColumnCount(static_cast<int>(titles.size()));
    preview->setHorizontalHeaderLabels(titles);
    preview->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        const auto& cells = records[static_cast<std::size_t>(row)];
        // The titles decide the columns: a short record is padded with empty cells, and cells
        // beyond the last title are not shown.
        for (int column = 0; column < preview->columnCount(); ++column) {
            const auto i = static_cast<std::size_t>(column);
            // Cells are shown on one line and cut, as the grid shows long values.
            QString text = i < cells.size() ? boundedBeginning(cells[i]) : QString();
            text.replace(QLatin1Char('\n'), QChar(0x21B5));
            auto* item = new QTableWidgetItem(text);
            // Enabled only, so the cells can be neither selected nor edited.
            item->setFlags(Qt::ItemIsEnabled);
            // The table takes ownership of the item, and clear() deletes it on the next redraw.
            preview->setItem(row, column, item);
        }
    }
    preview->resizeColumnsToContents();
    // Also emitted during construction, before a caller can connect, so the first state has to be
    // read through the accessors.
    emit changed();
}

} // namespace orvane
