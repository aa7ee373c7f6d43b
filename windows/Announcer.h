#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace orvane {

/// Speaks short texts of one window, such as the card shown, through screen
/// readers. Qt 6.4 has no announcement event, and Orca 43 cannot read Qt's
/// name and description changes, so a text goes one of two ways:
/// - while the focus is in the window, as a notification in its status bar,
///   which Orca speaks as soon as it is shown, without a role name;
/// - while another window has the focus (a message box, a dialog) or before
///   the window is shown, as the description of the control the focus comes
///   to next, which Orca reads together with that control. Spoken then, it
///   is neither cut off by that control's name nor told twice; it goes
///   before the control's own description, which comes back when the focus
///   leaves.
class Announcer : public QWidget {
    Q_OBJECT

public:
    /// Lives in the status bar of its window, taking no room.
    explicit Announcer(QWidget& statusBar);
    ~Announcer() override;

    /// Speaks the text unless it is what was said last, or also then when
    /// `again` (the answer to a question asked again).
    void say(const QString& text, bool again = false);

    /// Until release(), a text waits for the focus to go to another window
    /// (the box that tells how a command came out) and come back, and goes
    /// with the control it comes back to: said at once, the box's own
    /// speech would cut it short.
    void hold();
    /// Ends hold(); a text still waiting is said as say() says it.
    void release();

signals:
    /// A text went out as a notification, at once.
    void notified(const QString& text);

private:
    void focusChanged(QWidget* old, QWidget* now);
    void lend(QWidget& control);
    void giveBack();

    QString said_;
    bool waiting_ = false;
    bool holding_ = false;
    bool away_ = false; ///< the focus left the window while a held text waited
    QPointer<QWidget> carrier_;
    QString carrierOwn_;
    QString lent_;
};

} // namespace orvane
