#pragma once

#include "store/Importer.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TImportCards;
}

namespace orvane {

class TextFilePreview;

/// Shows how a text file will become cards and asks how to read it: the
/// separator and the encoding (guessed from the file) and whether the first
/// line names the fields (ticked when it does). The preview follows every
/// choice.
class TImportCards : public QDialog {
    Q_OBJECT

public:
    /// Lines of the file the preview shows at most.
    static constexpr std::size_t kPreviewCards = 20;

    /// `source` must outlive the dialog.
    TImportCards(const TextSample& source, std::vector<std::string> fieldNames, QWidget* owner);
    ~TImportCards() override;

    ImportOptions options() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TImportCards> ui;
    TextFilePreview* preview_;
};

} // namespace orvane
