#pragma once

// The card picker: a dialog that asks for a card's number, and the number
// box it asks with.

#include <QDialog>
#include <QSpinBox>

#include <memory>

namespace Ui {
class TCardPicker;
}

namespace orvane {

/// A number box that takes any whole number typed, however far outside its
/// range, and stands for the nearest end of the range: a number past either
/// end means that end, never the number shown before.
class CardNumberBox : public QSpinBox {
    Q_OBJECT

public:
    explicit CardNumberBox(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

/// Asks for a card number. It has no behaviour of its own: the opener sets
/// the prompt and the range and reads the number after OK.
class TCardPicker : public QDialog {
    Q_OBJECT

public:
    explicit TCardPicker(QWidget* owner);
    ~TCardPicker() override;

    void setPrompt(const QString& prompt);
    void setMaximum(int maximum);
    int value() const;

private:
    std::unique_ptr<Ui::TCardPicker> ui;
};

} // namespace orvane
