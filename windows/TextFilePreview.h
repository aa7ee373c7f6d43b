#pragma once

#include "store/TextRecords.h"

#include <QObject>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QTableWidget;

namespace orvane {

/// How a text file is to be read, chosen in a window's own controls, and a
/// preview that follows every choice: the encoding box is filled with the
/// encodings offered, the encoding, separator and header are guessed from
/// the file's sample, and the preview shows the first records as the
/// choices read them, each cell cut as the editor's grid cuts it. Every
/// window that reads a text file wires its controls through it.
class TextFilePreview : public QObject {
    Q_OBJECT

public:
    /// Records the preview shows at most.
    static constexpr std::size_t kPreviewCards = 20;

    struct Controls {
        QTableWidget* preview = nullptr;
        QComboBox* separator = nullptr; ///< Tab, Comma, Semicolon in this order
        QComboBox* encoding = nullptr;  ///< filled here
        QCheckBox* firstLineNames = nullptr;
    };

    /// `sample` must outlive this. `fieldNames` head the preview's columns
    /// and are what the first line is matched against; without them the
    /// columns are numbered, or named by the first line when it holds names,
    /// which is guessed by how the line reads (looksLikeFieldNames).
    TextFilePreview(const TextSample& sample, Controls controls, std::vector<std::string> fieldNames, QObject* parent);

    Separator separator() const;
    /// The chosen encoding's ICU name.
    std::string encoding() const;
    bool firstLineNames() const;
    /// The sample's first records as the choices read them now.
    std::vector<std::vector<std::string>> records(std::size_t limit) const;

signals:
    /// A choice has changed and the preview shows it.
    void changed();

private:
    void guessHeader();
    void showPreview();

    const TextSample& sample_;
    Controls controls_;
    std::vector<std::string> fieldNames_;
};

/// The encodings offered, by ICU name, with the name the user sees.
struct OfferedEncoding {
    const char* name;
    QString label;
};
std::vector<OfferedEncoding> offeredEncodings();

} // namespace orvane
