#include "windows/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvane {
namespace {

void centreInside(QWidget& window, const QRect& area)
{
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

} // namespace orvane
