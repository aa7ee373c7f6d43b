/*
 * Connects the import dialog's buttons to accept and reject and leaves the reading choices to a
 * TextFilePreview, which also receives the field names and is asked again on each options() call.
 */
#include "windows/importcards.h"

#include "ui_importcards.h"

#include "windows/ButtonKeys.h"
#include "windows/TextFilePreview.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvane {

// The header repeats this limit with TextFilePreview only forward-declared; the build stops if the
// two values drift apart.
static_assert(TImportCards::kPreviewCards == TextFilePreview::kPreviewCards);

TImportCards::TImportCards(const TextSample& source, std::vector<std::string> fieldNames, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TImportCards>())
{
    ui->setupUi(this);
    preview_ = new TextFilePreview(
        source, {ui->ImportPreview, ui->ImportSeparator, ui->ImportEncoding, ui->ImportFirstLineNames},
        std::move(fieldNames), this);
    connect(ui->ImportBtnImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ImportBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->ImportBtnImport->setFocus();
}

TImportCards::~TImportCards() = default;

ImportOptions TImportCards::options() const
{
    return {preview_->separator(), preview_->firstLineNames(), preview_->encoding()};
}

void TImportCards::keyPressEvent(QKeyEvent* event)
{
    // A key handled here must not reach QDialog, whose Enter handling clicks the default button.
    if (pressFocusedButton(*this, *event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace orvane
