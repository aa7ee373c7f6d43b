#pragma once

// Answers the program's real modal windows from a test: each answer waits
// until a window of its type is the active modal one, then plays the user's
// part in it. Questions asked through the Prompts seam are answered by
// TestPrompts instead.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace orvane::test {

/// Plays the user's part in the modal windows a command opens, in order.
/// Each step waits until a modal window of its type is up, then acts on it.
/// Stops looking when it goes out of scope, so a window that never came
/// cannot be answered by a later test.
class ModalScript {
public:
    ModalScript()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    template <class W>
    void then(std::function<void(W*)> act)
    {
        steps_.push_back([act = std::move(act)](QWidget* modal) {
            W* window = qobject_cast<W*>(modal);
            if (window)
                act(window);
            return window != nullptr;
        });
        timer_.start();
    }

    /// The same once `ready` holds for the window too: for a window that is
    /// modal again while the command that it started still runs.
    template <class W>
    void thenWhen(std::function<bool(W*)> ready, std::function<void(W*)> act)
    {
        steps_.push_back([ready = std::move(ready), act = std::move(act)](QWidget* modal) {
            W* window = qobject_cast<W*>(modal);
            if (!window || !ready(window))
                return false;
            act(window);
            return true;
        });
        timer_.start();
    }

    int pending() const { return int(steps_.size()); }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || steps_.empty())
            return;
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (!step(modal))
            steps_.push_front(std::move(step));
        else if (steps_.empty())
            timer_.stop(); // nothing left to wait for; then() starts it again
    }

    QTimer timer_;
    std::deque<std::function<bool(QWidget*)>> steps_;
};

/// Plays the user's part in the next modal window of type W, once it is up.
/// A dialog the answer left open is rejected, so a check that failed inside
/// the answer cannot leave the test waiting on the window.
template <class W>
class WhenModal {
public:
    explicit WhenModal(std::function<void(W*)> act)
    {
        script_.then<W>([this, act = std::move(act)](W* window) {
            answered = true;
            act(window);
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
        });
    }

    bool answered = false;

private:
    ModalScript script_;
};

} // namespace orvane::test
