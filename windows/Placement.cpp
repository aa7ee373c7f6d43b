/*
 * Sets window positions from screen and window geometry: centred on a screen or over an owner, or
 * beside another window where there is room.
 */
#include "windows/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvane {
namespace {

void centreInside(QWidget& window, const QRect& area)
{
    // The size stays and only the position changes: a 450 by 360 window in an area of 1920 by 1040
    // at the origin lands at (735, 340).
    QRect box(QPoint(), window.size());
    box.moveCenter(area.center());
    window.setGeometry(box);
}

} // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreInside(window, screen->availableGeometry());
}

void centreOverOwner(QWidget& dialog)
{
    if (const QWidget* owner = dialog.parentWidget())
        centreInside(dialog, owner->window()->geometry());
}

void placeBeside(QWidget& window, const QWidget& other, std::initializer_list<Side> sides)
{
    window.adjustSize();
    const QScreen* screen = other.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = other.frameGeometry();
    const QSize size = window.frameSize().expandedTo(window.sizeHint());
    for (const Side side : sides) {
        // QRect::right() is the last pixel inside: a frame at x 100, 450 wide, ends at 549, so the
        // window starts at 557 with 7 pixels free between them.
        const QPoint place =
            side == Side::Right ? QPoint(frame.right() + 8, frame.top()) : QPoint(frame.left(), frame.bottom() + 8);
        // The first side that fits whole wins; if none does, the window is not moved.
        if (room.contains(QRect(place, size))) {
            window.move(place);
            return;
        }
    }
}

} // namespace orvane
