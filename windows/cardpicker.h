#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TCardPicker;
}

namespace orvane {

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
