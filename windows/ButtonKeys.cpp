/*
 * Turns a plain Enter or Return into a click on the push button that has the focus. The filter is
 * a child of the window it watches, so it lives as long as that window, and its object name is how
 * a second installation is noticed.
 */
#include "windows/ButtonKeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvane {
namespace {

class EnterPressesButton final : public QObject {
public:
    static constexpr const char* kName = "EnterPressesButton";

    explicit EnterPressesButton(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QLatin1String(kName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::KeyPress)
            return pressFocusedButton(window_, *static_cast<QKeyEvent*>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

} // namespace

bool pressFocusedButton(QWidget& window, QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that one is let through; with Ctrl,
    // Shift or Alt the key goes its usual way.
    if (!enter || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(window.focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    event.accept();
    button->click();
    return true;
}

void pressFocusedButtonsOnEnter(QWidget& window)
{
    // Direct children only: a filter on a window nested in this one must not count as this
    // window's own.
    if (window.findChild<QObject*>(QLatin1String(EnterPressesButton::kName), Qt::FindDirectChildrenOnly))
        return;
    window.installEventFilter(new EnterPressesButton(window));
}

} // namespace orvane
