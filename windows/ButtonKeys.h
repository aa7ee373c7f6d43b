#pragma once

class QKeyEvent;
class QWidget;

namespace orvane {

/// Enter or Return on a focused push button of the window presses it, as
/// Space does, whether or not the button is a default button. True when a
/// button was pressed and the key is used up.
bool pressFocusedButton(QWidget& window, QKeyEvent& event);

/// Makes Enter and Return press the focused push button everywhere in
/// `window` from now on, through an event filter on the window: a button
/// that takes no Enter itself passes the key up to its window, where the
/// filter sees it before the window's own handling. One call per window;
/// calling again changes nothing.
void pressFocusedButtonsOnEnter(QWidget& window);

} // namespace orvane
