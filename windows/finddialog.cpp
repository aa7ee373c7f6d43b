#include "windows/finddialog.h"

#include "ui_finddialog.h"

#include "windows/Announcer.h"
#include "windows/ButtonKeys.h"
#include "windows/CardText.h"

#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QTimer>

namespace orvane {

TFindDialog::TFindDialog(const std::vector<std::string>& fields, QWidget* editor)
    : QDialog(editor), ui(std::make_unique<Ui::TFindDialog>())
{
    ui->setupUi(this);
    // The note repeats what the user typed; a text that looks like markup is none.
    ui->FindNote->setTextFormat(Qt::PlainText);
    ui->FindField->addItem(tr("Any field"));
    for (const std::string& name : fields)
        ui->FindField->addItem(uiText(name));
    // The outcome is spoken from within the dialog, where the focus stays.
    announcer_ = new Announcer(*this);
    connect(ui->FindWhat, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(ui->FindBtnNext, &QPushButton::clicked, this, [this] { emit findRequested(FindDirection::Next); });
    connect(ui->FindBtnPrevious, &QPushButton::clicked, this, [this] { emit findRequested(FindDirection::Previous); });
    connect(ui->FindBtnClose, &QPushButton::clicked, this, &QDialog::close);
    updateButtons();
}

TFindDialog::~TFindDialog() = default;

void TFindDialog::placeBeside(const QWidget& editor)
{
    // Beside the editor rather than over it, so the card found stays in
    // view; below it when the right has no room, else where Qt puts it.
    adjustSize();
    const QScreen* screen = editor.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = editor.frameGeometry();
    const QSize size = frameSize().expandedTo(sizeHint());
    const QPoint right(frame.right() + 8, frame.top());
    const QPoint below(frame.left(), frame.bottom() + 8);
    for (const QPoint& place : {right, below}) {
        if (room.contains(QRect(place, size))) {
            move(place);
            return;
        }
    }
}

void TFindDialog::present()
{
    if (!placed_) {
        placed_ = true;
        placeBeside(*parentWidget());
    }
    show();
    raise();
    activateWindow();
    ui->FindWhat->setFocus(Qt::OtherFocusReason);
    ui->FindWhat->selectAll();
    // Coming back from the button that closed the dialog, the text loses its
    // selection to a change the line edit posts to itself; selected again
    // after that, typing replaces it.
    QTimer::singleShot(0, ui->FindWhat, &QLineEdit::selectAll);
}

std::string TFindDialog::text() const
{
    return ui->FindWhat->text().toStdString();
}

std::optional<std::size_t> TFindDialog::field() const
{
    const int chosen = ui->FindField->currentIndex();
    if (chosen <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(chosen - 1);
}

void TFindDialog::updateButtons()
{
    const bool something = !ui->FindWhat->text().isEmpty();
    ui->FindBtnNext->setEnabled(something);
    ui->FindBtnPrevious->setEnabled(something);
}

void TFindDialog::showOutcome(const FindResult& result, const QString& position)
{
    QString note;
    switch (result.outcome) {
    case SearchOutcome::Found:
        if (result.wrapped)
            note = result.direction == FindDirection::Next ? tr("Continued from the first card.")
                                                           : tr("Continued from the last card.");
        break;
    case SearchOutcome::NotFound:
        note = tr("No card holds \"%1\".").arg(ui->FindWhat->text());
        break;
    case SearchOutcome::Cancelled:
        break;
    }
    ui->FindNote->setText(note);
    // A long search text, or a long translation, wraps the note: the dialog
    // grows to show all of it rather than cut its lines off.
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
    // Every press is answered, also when the answer is the one before.
    if (result.outcome == SearchOutcome::Found)
        announcer_->say(note.isEmpty() ? position : tr("%1. %2").arg(position, note), true);
    else if (!note.isEmpty())
        announcer_->say(note, true);
}

void TFindDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter on Find Previous or Close presses that button, not the default.
    if (pressFocusedButton(*this, *event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace orvane
