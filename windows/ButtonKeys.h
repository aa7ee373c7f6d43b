#pragma once

class QKeyEvent;
class QWidget;

namespace orvane {

/// Enter or Return on a focused push button of the window presses it, as
/// Space does, whether or not the button is a default button. True when a
/// button was pressed and the key is used up.
bool pressFocusedButton(QWidget& window, QKeyEvent& event);

} // namespace orvane
