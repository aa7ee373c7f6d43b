#include "windows/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

namespace orvane {
namespace {

QAccessibleInterface* announcerAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("orvane::Announcer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget& statusBar) : QWidget(&statusBar)
{
    static const bool installed = (QAccessible::installFactory(announcerAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("Announcer"));
    // Hidden, so that showing the window does not speak the last text again.
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
    connect(qApp, &QApplication::focusChanged, this, &Announcer::focusChanged);
}

Announcer::~Announcer()
{
    giveBack();
}

void Announcer::say(const QString& text, bool again)
{
    if (text == said_ && !again)
        return;
    said_ = text;
    giveBack();
    const QWidget* focus = QApplication::focusWidget();
    if (holding_ || !focus || focus->window() != window() || !window()->isActiveWindow()) {
        waiting_ = true;
        return;
    }
    waiting_ = false;
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit notified(text);
}

void Announcer::hold()
{
    holding_ = true;
    away_ = false;
}

void Announcer::release()
{
    if (!holding_)
        return;
    holding_ = false;
    if (waiting_) {
        // No other window took the focus: said now, or with the next focus.
        const QString text = said_;
        said_.clear();
        say(text);
    }
}

void Announcer::focusChanged(QWidget* old, QWidget* now)
{
    if (old && old == carrier_)
        giveBack();
    const bool here = now && now->window() == window();
    if (holding_ && waiting_ && !here)
        away_ = true;
    // Qt reports the new focus to screen readers only after this signal, so
    // they read the lent text with the control.
    if (waiting_ && here && (!holding_ || away_)) {
        waiting_ = false;
        holding_ = false;
        lend(*now);
    }
}

void Announcer::lend(QWidget& control)
{
    carrier_ = &control;
    carrierOwn_ = control.accessibleDescription();
    lent_ = carrierOwn_.isEmpty() ? said_ : tr("%1. %2").arg(said_, carrierOwn_);
    control.setAccessibleDescription(lent_);
}

void Announcer::giveBack()
{
    // A control that has since described itself anew keeps that.
    if (carrier_ && carrier_->accessibleDescription() == lent_)
        carrier_->setAccessibleDescription(carrierOwn_);
    carrier_ = nullptr;
    carrierOwn_.clear();
    lent_.clear();
}

} // namespace orvane
