#pragma once

#include "windows/Prompts.h"

#include <exception>
#include <utility>

namespace orvane {

/// The words the user reads for a failure: the store's own failures worded
/// here, SQLite's and the system's texts as they come.
QString failureText(const std::exception& failure);
/// The words for a failure that carries none.
QString unknownFailureText();

/// Shows a failure in the general error box; Cancel there ends the program.
void showFailure(QWidget* parent, Prompts& prompts, const QString& text) noexcept;

/// Runs a handler's body so that no exception crosses Qt's event dispatch:
/// a failure ends the body and reaches the general error box. True when the
/// body ran to its end.
template <class Body>
bool guarded(QWidget* parent, Prompts& prompts, Body&& body) noexcept
{
    QString text;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& failure) {
        try {
            text = failureText(failure);
        } catch (...) {
        }
    } catch (...) {
    }
    showFailure(parent, prompts, text.isEmpty() ? unknownFailureText() : text);
    return false;
}

} // namespace orvane
