#pragma once

#include <initializer_list>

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

/// Puts a window that works beside another (Find, the card list) next to
/// it rather than over it, so what it shows stays in view: in the first of
/// `sides` with room on the screen, else where Qt puts it.
enum class Side { Right, Below };
void placeBeside(QWidget& window, const QWidget& other, std::initializer_list<Side> sides);

} // namespace orvane
