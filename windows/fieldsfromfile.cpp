/*
 * Builds the dialog around a TextFilePreview that is handed the controls, so options() asks that
 * preview for the choices and must be called while the dialog still exists.
 */
#include "windows/fieldsfromfile.h"

#include "ui_fieldsfromfile.h"

#include "windows/ButtonKeys.h"
#include "windows/TextFilePreview.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvane {

TFieldsFromFile::TFieldsFromFile(const TextSample& source, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFieldsFromFile>())
{
    ui->setupUi(this);
    // No card file yet: the columns are numbered, or named by the first line.
    preview_ = new TextFilePreview(
        source, {ui->FromFilePreview, ui->FromFileSeparator, ui->FromFileEncoding, ui->FromFileFirstLineNames}, {},
        this);
    connect(ui->FromFileBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->FromFileBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // With the focus here, Enter accepts the guessed choices straight away.
    ui->FromFileBtnOK->setFocus();
}

// Defined here because unique_ptr needs the complete Ui type, which the header only
// forward-declares.
TFieldsFromFile::~TFieldsFromFile() = default;

ImportOptions TFieldsFromFile::options() const
{
    return {preview_->separator(), preview_->firstLineNames(), preview_->encoding()};
}

void TFieldsFromFile::keyPressEvent(QKeyEvent* event)
{
    if (pressFocusedButton(*this, *event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace orvane
