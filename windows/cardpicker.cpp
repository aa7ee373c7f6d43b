#include "windows/cardpicker.h"

#include "ui_cardpicker.h"

#include "windows/ButtonKeys.h"

#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace orvane {

CardNumberBox::CardNumberBox(QWidget* parent) : QSpinBox(parent) {}

QValidator::State CardNumberBox::validate(QString& input, int&) const
{
    // Qt's own check refuses a number above the maximum as it is typed and
    // puts back the previous number for one below the minimum.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = input.trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
        return QValidator::Intermediate;
    return wholeNumber.match(text).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

int CardNumberBox::valueFromText(const QString& text) const
{
    const QString number = text.trimmed();
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    if (!ok) // too many digits for any count: past the end on its side
        return number.startsWith(QLatin1Char('-')) ? minimum() : maximum();
    return static_cast<int>(std::clamp<qlonglong>(value, minimum(), maximum()));
}

TCardPicker::TCardPicker(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TCardPicker>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->PickerLabel->setTextFormat(Qt::PlainText);
    connect(ui->BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Neither button is the default, so Enter alone picks nothing.
    pressFocusedButtonsOnEnter(*this);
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
