#include "windows/ButtonKeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvane {

bool pressFocusedButton(QWidget& window, QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(window.focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    event.accept();
    button->click();
    return true;
}

} // namespace orvane
