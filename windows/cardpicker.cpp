#include "windows/cardpicker.h"

#include "ui_cardpicker.h"

namespace orvane {

TCardPicker::TCardPicker(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TCardPicker>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    connect(ui->BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TCardPicker::~TCardPicker() = default;

void TCardPicker::setPrompt(const QString& prompt)
{
    ui->PickerLabel->setText(prompt);
}

void TCardPicker::setMaximum(int maximum)
{
    ui->PickerValue->setMaximum(maximum);
}

int TCardPicker::value() const
{
    return ui->PickerValue->value();
}

} // namespace orvane
