#pragma once

class QWidget;

namespace orvane {

/// Centres a top-level window on the available area of its screen.
void centreOnScreen(QWidget& window);

/// Centres a dialog's inside over its owner window's inside. Qt's own
/// placement subtracts a guessed title bar from a position that the window
/// system then takes as the inside's, which left dialogs about a title bar
/// too high; both frames come from the same window manager, so centring the
/// insides centres the frames as well.
void centreOverOwner(QWidget& dialog);

} // namespace orvane
